#include "plugins/platform/event_pump.h"

#include <SDL2/SDL.h>

#include "plugins/platform/vk_codes.h"
#include "plugins/ps2e_types.h"

namespace {

void handleWindowEvent(const SDL_WindowEvent& event, const WindowEventHandlers& handlers) {
    if (event.windowID != handlers.windowId) return;
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (handlers.resized) handlers.resized(event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (handlers.closeRequested) handlers.closeRequested();
        break;
    default:
        break;
    }
}

void handleKeyEvent(const SDL_KeyboardEvent& event, const WindowEventHandlers& handlers) {
    if (event.windowID != handlers.windowId || !handlers.key) return;
    std::uint32_t virtualKey = VirtualKeyFromSdlKeycode(event.keysym.sym);
    if (virtualKey == 0) return;
    // Held keys repeat as further presses, as key-down messages do.
    handlers.key(virtualKey, event.type == SDL_KEYDOWN ? KEYPRESS : KEYRELEASE);
}

WindowWatch keyWatch;
bool watchInstalled = false;

// Each plugin links its own copy of this layer, so the watch may live in
// another plugin than the one gathering events (the input plugin gathers, the
// video plugin watches). Time passing reaches it as this event, pushed through
// SDL, which runs every watch at once, and taken off the queue again.
constexpr Uint32 kTimePassesEvent = SDL_USEREVENT;

// Gathering events costs a window-system round trip: often enough for keys.
constexpr Uint32 kGatherIntervalMs = 10;
Uint32 lastGatherTicks = 0;

bool closesWatchedWindow(const SDL_Event& event) {
    if (event.type == SDL_QUIT) return true;
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
           event.window.windowID == keyWatch.windowId;
}

bool exposesWatchedWindow(const SDL_Event& event) {
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED &&
           event.window.windowID == keyWatch.windowId;
}

int watchKeys(void*, SDL_Event* event) {
    if (event->type == kTimePassesEvent) {
        if (keyWatch.tick) keyWatch.tick();
        return 1;
    }
    if (closesWatchedWindow(*event)) {
        if (keyWatch.closed) keyWatch.closed();
        return 1;
    }
    if (exposesWatchedWindow(*event)) {
        if (keyWatch.exposed) keyWatch.exposed();
        return 1;
    }
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP) return 1;
    if (!keyWatch.key || event->key.windowID != keyWatch.windowId) return 1;
    std::uint32_t virtualKey = VirtualKeyFromSdlKeycode(event->key.keysym.sym);
    if (virtualKey != 0) keyWatch.key(virtualKey, event->type == SDL_KEYDOWN ? KEYPRESS : KEYRELEASE);
    return 1;
}

}  // namespace

void WatchWindow(const WindowWatch& watch) {
    keyWatch = watch;
    if (!watchInstalled) SDL_AddEventWatch(watchKeys, nullptr);
    watchInstalled = true;
}

void StopWatchingWindow() {
    if (watchInstalled) SDL_DelEventWatch(watchKeys, nullptr);
    watchInstalled = false;
    keyWatch = {};
}

void GatherPendingEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    Uint32 now = SDL_GetTicks();
    if (now - lastGatherTicks < kGatherIntervalMs) return;
    lastGatherTicks = now;
    SDL_PumpEvents();
    SDL_Event timePasses;
    SDL_zero(timePasses);
    timePasses.type = kTimePassesEvent;
    SDL_PushEvent(&timePasses);
    SDL_FlushEvent(kTimePassesEvent);
}

void PumpWindowEvents(const WindowEventHandlers& handlers) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window, handlers);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKeyEvent(event.key, handlers);
            break;
        case SDL_QUIT:
            if (handlers.closeRequested) handlers.closeRequested();
            break;
        default:
            break;
        }
    }
}

void PostQuitEvent() {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}
