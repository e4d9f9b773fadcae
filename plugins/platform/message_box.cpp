#include "plugins/platform/message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

namespace {

// The offscreen and dummy drivers have nobody to show a dialog to; a dialog
// there would only fail or, worse, wait for a click that never comes.
bool desktopAvailable() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
    if (!driver) return SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

void PlatformMessageBox(const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
    if (desktopAvailable()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}
