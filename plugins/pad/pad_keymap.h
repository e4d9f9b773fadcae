// Which keyboard key holds each pad button, kept in the key file
// "Tessel.ini" (group "Keyboard", one virtual-key code per button name) in
// the user's configuration folder.
#pragma once

#include <cstdint>

#include "plugins/pad/pad_buttons.h"
#include "plugins/platform/key_window.h"

struct PadKeyMap {
    std::uint32_t key[PAD_BUTTON_COUNT];  // virtual-key code per PadButton
};

extern PadKeyMap TesselKeyMap;

constexpr const char* PAD_KEY_FILE = "Tessel.ini";
constexpr const char* PAD_KEY_GROUP = "Keyboard";

PadKeyMap PadKeyMapDefaults();
// Keys the emulator and the GS plugin act on (Escape, F1, F2, F3, F6, F7, F8, Home,
// Insert, Delete): a button on one of them would also stop, pause or
// snapshot the machine, or save or load a state.
bool PadKeyIsReserved(std::uint32_t virtualKey);
// A key a button may hold: a virtual-key code below 256, not reserved.
bool PadKeyIsAssignable(std::uint32_t virtualKey);
// The defaults, overridden by every assignable key of the key file.
PadKeyMap PadKeyMapLoad();
bool PadKeyMapSave(const PadKeyMap& map);
// The buttons whose keys are held down in the key window, as a mask of
// PadButtonBit; none without a window.
std::uint16_t PadKeyMapPressed(const PadKeyMap& map, const KeyWindow* window);
