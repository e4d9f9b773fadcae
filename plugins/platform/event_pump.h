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

// What concerns one window reaches its watch the moment SDL receives it,
// pumped by anyone: the machine can be paused, and then nobody drains the
// queue, yet F6 and Escape in the video window must still arrive, a close
// request (its close box, Alt+F4, or an application quit notice) must still
// act, and an uncovered window must still be repainted. One watch at a time;
// a pump whose handlers name no key or close function leaves those to it.
struct WindowWatch {
    unsigned windowId;
    void (*key)(std::uint32_t virtualKey, std::uint32_t eventType);  // KEYPRESS or KEYRELEASE
    void (*closed)();
    void (*exposed)();  // part of the window needs drawing again
    void (*tick)();     // time passes: at every gathering of events (by anyone), also while paused
};
void WatchWindow(const WindowWatch& watch);
void StopWatchingWindow();
// Lets SDL gather the window system's pending events (running the key watch)
// without taking anything off the queue; at most every few milliseconds, as
// the caller may ask once per run-loop turn.
void GatherPendingEvents();
// Queues an application quit notice; the next pump hands it to closeRequested.
void PostQuitEvent();
