#include "plugins/platform/key_window.h"

#include <cstddef>

namespace {

constexpr std::size_t kQueueLength = 64;
constexpr std::size_t kVirtualKeys = 256;
// Key windows live in a small fixed pool and are never freed: the host keeps
// the pointer in its window-handle slot and the input plugin may still hold it
// after GSclose, so a destroyed key window must stay readable memory. It reads
// as empty until a later KeyWindowCreate hands its slot out again (the slot
// destroyed longest ago is reused first).
constexpr std::size_t kPoolSize = 8;

}  // namespace

struct KeyWindow {
    bool alive;
    unsigned long destroyedAt;  // pool clock value of the last destruction
    keyEvent queue[kQueueLength];
    std::size_t head;   // oldest queued event
    std::size_t count;  // queued events
    bool down[kVirtualKeys];
};

namespace {

KeyWindow pool[kPoolSize];
unsigned long poolClock = 0;

void clearWindow(KeyWindow* window) {
    window->head = 0;
    window->count = 0;
    for (bool& key : window->down) key = false;
}

KeyWindow* slotToReuse() {
    KeyWindow* chosen = nullptr;
    for (KeyWindow& window : pool) {
        if (window.alive) continue;
        if (!chosen || window.destroyedAt < chosen->destroyedAt) chosen = &window;
    }
    if (chosen) return chosen;
    // Every slot is in use: the oldest destroyed is not available, so take the
    // first slot. A host that never destroys its key windows only loses events.
    return &pool[0];
}

}  // namespace

KeyWindow* KeyWindowCreate() {
    KeyWindow* window = slotToReuse();
    clearWindow(window);
    window->alive = true;
    return window;
}

void KeyWindowDestroy(KeyWindow* window) {
    if (!window || !window->alive) return;
    clearWindow(window);
    window->alive = false;
    window->destroyedAt = ++poolClock;
}

void KeyWindowPost(KeyWindow* window, std::uint32_t virtualKey, std::uint32_t eventType) {
    if (!window || !window->alive) return;
    if (eventType != KEYPRESS && eventType != KEYRELEASE) return;
    if (virtualKey < kVirtualKeys) window->down[virtualKey] = (eventType == KEYPRESS);
    if (window->count == kQueueLength) {
        window->head = (window->head + 1) % kQueueLength;
        --window->count;
    }
    window->queue[(window->head + window->count) % kQueueLength] = {virtualKey, eventType};
    ++window->count;
}

bool KeyWindowTake(KeyWindow* window, keyEvent* event) {
    if (!window || !window->alive || window->count == 0) return false;
    if (event) *event = window->queue[window->head];
    window->head = (window->head + 1) % kQueueLength;
    --window->count;
    return true;
}

bool KeyWindowIsDown(const KeyWindow* window, std::uint32_t virtualKey) {
    if (!window || !window->alive || virtualKey >= kVirtualKeys) return false;
    return window->down[virtualKey];
}
