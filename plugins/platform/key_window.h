// The key window shared by our plugins: the GS plugin creates it at GSopen,
// stores its handle in the host's window-handle slot and posts its window's
// key presses and releases into it; the input plugin, handed the same slot at
// PADopen, takes them out. One writer, one reader, same thread.
#pragma once

#include <cstdint>

#include "plugins/ps2e_types.h"

struct KeyWindow;

KeyWindow* KeyWindowCreate();
void KeyWindowDestroy(KeyWindow* window);
// Queues a key event (Windows virtual-key code, KEYPRESS or KEYRELEASE); the
// oldest events are dropped when the queue is full.
void KeyWindowPost(KeyWindow* window, std::uint32_t virtualKey, std::uint32_t eventType);
// Takes the oldest queued event; false when there is none.
bool KeyWindowTake(KeyWindow* window, keyEvent* event);
// Whether a key is held down now (for pad state); by virtual-key code.
bool KeyWindowIsDown(const KeyWindow* window, std::uint32_t virtualKey);
