// The console's digital pad: its sixteen buttons, where each sits in the two
// button bytes of a poll reply, and the keys they start on.
#pragma once

#include <cstdint>

constexpr int PAD_BUTTON_COUNT = 16;

// Bit i of a button mask is bit i of the reply's button word: bits 0-7 the
// first button byte, bits 8-15 the second. The order is the pad's own.
enum PadButton : int {
    PAD_SELECT, PAD_L3, PAD_R3, PAD_START, PAD_UP, PAD_RIGHT, PAD_DOWN, PAD_LEFT,
    PAD_L2, PAD_R2, PAD_L1, PAD_R1, PAD_TRIANGLE, PAD_CIRCLE, PAD_CROSS, PAD_SQUARE,
};

constexpr std::uint16_t PadButtonBit(int button) { return std::uint16_t(1u << button); }

// "Select", "L3", ... "Square": the button's label and its key-file name.
const char* PadButtonName(int button);
// The virtual-key code the button answers to before any configuration.
std::uint32_t PadButtonDefaultKey(int button);
