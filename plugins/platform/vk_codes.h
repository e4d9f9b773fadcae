// Windows virtual-key codes, the key numbers of the PS2E key event, and their
// mapping from SDL key codes. Both our plugins speak these codes: the GS
// plugin posts them into the key window, the input plugin reads them out.
// No SDL header here: SDL key codes travel as plain 32-bit integers.
#pragma once

#include <cstdint>

namespace vk {
constexpr std::uint32_t BACK = 0x08;
constexpr std::uint32_t TAB = 0x09;
constexpr std::uint32_t CLEAR = 0x0C;
constexpr std::uint32_t RETURN = 0x0D;
constexpr std::uint32_t SHIFT = 0x10;
constexpr std::uint32_t CONTROL = 0x11;
constexpr std::uint32_t MENU = 0x12;  // Alt
constexpr std::uint32_t PAUSE = 0x13;
constexpr std::uint32_t CAPITAL = 0x14;  // Caps Lock
constexpr std::uint32_t ESCAPE = 0x1B;
constexpr std::uint32_t SPACE = 0x20;
constexpr std::uint32_t PRIOR = 0x21;  // Page Up
constexpr std::uint32_t NEXT = 0x22;   // Page Down
constexpr std::uint32_t END = 0x23;
constexpr std::uint32_t HOME = 0x24;
constexpr std::uint32_t LEFT = 0x25;
constexpr std::uint32_t UP = 0x26;
constexpr std::uint32_t RIGHT = 0x27;
constexpr std::uint32_t DOWN = 0x28;
constexpr std::uint32_t SELECT = 0x29;
constexpr std::uint32_t EXECUTE = 0x2B;
constexpr std::uint32_t SNAPSHOT = 0x2C;  // Print Screen
constexpr std::uint32_t INSERT = 0x2D;
constexpr std::uint32_t DELETE_KEY = 0x2E;  // DELETE clashes with a common macro
constexpr std::uint32_t HELP = 0x2F;
constexpr std::uint32_t KEY_0 = 0x30;  // '0'..'9' are 0x30..0x39
constexpr std::uint32_t KEY_A = 0x41;  // 'A'..'Z' are 0x41..0x5A
constexpr std::uint32_t LWIN = 0x5B;
constexpr std::uint32_t RWIN = 0x5C;
constexpr std::uint32_t APPS = 0x5D;
constexpr std::uint32_t NUMPAD0 = 0x60;  // keypad digits 0x60..0x69
constexpr std::uint32_t MULTIPLY = 0x6A;
constexpr std::uint32_t ADD = 0x6B;
constexpr std::uint32_t SEPARATOR = 0x6C;
constexpr std::uint32_t SUBTRACT = 0x6D;
constexpr std::uint32_t DECIMAL = 0x6E;
constexpr std::uint32_t DIVIDE = 0x6F;
constexpr std::uint32_t F1 = 0x70;  // F1..F24 are 0x70..0x87
constexpr std::uint32_t F2 = 0x71;
constexpr std::uint32_t F3 = 0x72;
constexpr std::uint32_t F6 = 0x75;
constexpr std::uint32_t F7 = 0x76;
constexpr std::uint32_t F8 = 0x77;
constexpr std::uint32_t F24 = 0x87;
constexpr std::uint32_t NUMLOCK = 0x90;
constexpr std::uint32_t SCROLL = 0x91;
constexpr std::uint32_t OEM_1 = 0xBA;       // ;:
constexpr std::uint32_t OEM_PLUS = 0xBB;    // =+
constexpr std::uint32_t OEM_COMMA = 0xBC;   // ,<
constexpr std::uint32_t OEM_MINUS = 0xBD;   // -_
constexpr std::uint32_t OEM_PERIOD = 0xBE;  // .>
constexpr std::uint32_t OEM_2 = 0xBF;       // /?
constexpr std::uint32_t OEM_3 = 0xC0;       // `~
constexpr std::uint32_t OEM_4 = 0xDB;       // [{
constexpr std::uint32_t OEM_5 = 0xDC;       // \|
constexpr std::uint32_t OEM_6 = 0xDD;       // ]}
constexpr std::uint32_t OEM_7 = 0xDE;       // '"
constexpr std::uint32_t OEM_102 = 0xE2;     // the extra key of ISO keyboards
}  // namespace vk

// The virtual-key code of an SDL key code (SDL_Keycode), as Windows reports
// the key in its key-down and key-up messages: left and right Shift, Control
// and Alt share one code, keypad keys have their own. 0 when the key has no
// virtual-key code.
std::uint32_t VirtualKeyFromSdlKeycode(std::int32_t sdlKeycode);

// A short English name for a virtual-key code ("A", "F8", "Left", "Numpad 4"),
// for configuration dialogs; "" for a code with no name.
const char* VirtualKeyName(std::uint32_t virtualKey);
