// Game controllers through SDL2, read as state: the first attached
// controller drives pad 1. Controllers may come and go at any time; each
// read notices it. SDL's event queue is left to the GS plugin's pump.
#pragma once

#include <cstdint>

// Starts SDL's controller support (false when it is unavailable: the
// keyboard still works).
bool PadControllersStart();
void PadControllersStop();
// The pad buttons held on the current controller, as a mask of PadButtonBit.
std::uint16_t PadControllersPressed();
// The current controller's name, or null when none is attached.
const char* PadControllerName();
