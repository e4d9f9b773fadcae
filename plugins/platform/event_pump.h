// The message pump of the plugins' windows: takes every pending event off
// SDL's queue and hands the ones that concern a window to its handlers. Only
// the GS plugin pumps; the input plugin reads keys from the key window.
#pragma once

#include <cstdint>

struct WindowEventHandlers {
    unsigned windowId;                                                  // window whose events are wanted
    void (*resized)(int clientWidth, int clientHeight);                // new client size
    void (*closeRequested)();                                          // close box, or the application quits
    void (*key)(std::uint32_t virtualKey, std::uint32_t eventType);  // KEYPRESS or KEYRELEASE
};

void PumpWindowEvents(const WindowEventHandlers& handlers);
// Queues an application quit notice; the next pump hands it to closeRequested.
void PostQuitEvent();
