// Game controllers as the console's pad: the first attached controller
// drives pad 1, its inputs mapped to pad buttons by position. The platform
// layer reads the controller.
#pragma once

#include <cstdint>

// Starts controller support (false when it is unavailable: the keyboard
// still works).
bool PadControllersStart();
void PadControllersStop();
// The pad buttons held on the current controller, as a mask of PadButtonBit.
std::uint16_t PadControllersPressed();
// The current controller's name, or null when none is attached.
const char* PadControllerName();
// The pad buttons that controller inputs (a mask of ControllerInputBit) hold.
std::uint16_t PadButtonsFromController(std::uint32_t heldInputs);
