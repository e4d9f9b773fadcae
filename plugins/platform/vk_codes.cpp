/*
 * Translates SDL key codes into Windows virtual-key codes and turns virtual-key codes into short
 * English names. Letters, digits and function keys map by arithmetic on a contiguous range. Keypad
 * digits and all other keys are found by a linear search of the fixed tables below. The tables
 * only feed the two lookups: every nonzero code VirtualKeyFromSdlKeycode can return has an entry
 * in VirtualKeyName, so a captured key can always be shown by name. Nothing here changes after
 * start-up, and no call depends on an earlier one.
 */
#include "plugins/platform/vk_codes.h"

#include <SDL2/SDL_keycode.h>


namespace {

// One row of the SDL-to-virtual-key table. Several SDL codes may share one virtual key (both Shift
// keys give SHIFT), so the mapping cannot be run backwards.
struct KeyPair {
    SDL_Keycode sdl;
    std::uint32_t virtualKey;
};

// Keys whose SDL code is not a printable character, and the punctuation keys
// of a US layout (Windows names those by their US position too).
const KeyPair kNamedKeys[] = {
    {SDLK_BACKSPACE, vk::BACK},     {SDLK_TAB, vk::TAB},
    {SDLK_CLEAR, vk::CLEAR},        {SDLK_RETURN, vk::RETURN},
    {SDLK_RETURN2, vk::RETURN},     {SDLK_KP_ENTER, vk::RETURN},
    {SDLK_LSHIFT, vk::SHIFT},       {SDLK_RSHIFT, vk::SHIFT},
    {SDLK_LCTRL, vk::CONTROL},      {SDLK_RCTRL, vk::CONTROL},
    {SDLK_LALT, vk::MENU},          {SDLK_RALT, vk::MENU},
    {SDLK_PAUSE, vk::PAUSE},        {SDLK_CAPSLOCK, vk::CAPITAL},
    {SDLK_ESCAPE, vk::ESCAPE},      {SDLK_SPACE, vk::SPACE},
    {SDLK_PAGEUP, vk::PRIOR},       {SDLK_PAGEDOWN, vk::NEXT},
    {SDLK_END, vk::END},            {SDLK_HOME, vk::HOME},
    {SDLK_LEFT, vk::LEFT},          {SDLK_UP, vk::UP},
    {SDLK_RIGHT, vk::RIGHT},        {SDLK_DOWN, vk::DOWN},
    {SDLK_SELECT, vk::SELECT},      {SDLK_EXECUTE, vk::EXECUTE},
    {SDLK_PRINTSCREEN, vk::SNAPSHOT}, {SDLK_INSERT, vk::INSERT},
    {SDLK_DELETE, vk::DELETE_KEY},  {SDLK_HELP, vk::HELP},
    {SDLK_LGUI, vk::LWIN},          {SDLK_RGUI, vk::RWIN},
    {SDLK_APPLICATION, vk::APPS},   {SDLK_KP_MULTIPLY, vk::MULTIPLY},
    {SDLK_KP_PLUS, vk::ADD},        {SDLK_KP_COMMA, vk::SEPARATOR},
    {SDLK_KP_MINUS, vk::SUBTRACT},  {SDLK_KP_PERIOD, vk::DECIMAL},
    {SDLK_KP_DIVIDE, vk::DIVIDE},   {SDLK_NUMLOCKCLEAR, vk::NUMLOCK},
    {SDLK_SCROLLLOCK, vk::SCROLL},  {SDLK_SEMICOLON, vk::OEM_1},
    {SDLK_EQUALS, vk::OEM_PLUS},    {SDLK_COMMA, vk::OEM_COMMA},
    {SDLK_MINUS, vk::OEM_MINUS},    {SDLK_PERIOD, vk::OEM_PERIOD},
    {SDLK_SLASH, vk::OEM_2},        {SDLK_BACKQUOTE, vk::OEM_3},
    {SDLK_LEFTBRACKET, vk::OEM_4},  {SDLK_BACKSLASH, vk::OEM_5},
    {SDLK_RIGHTBRACKET, vk::OEM_6}, {SDLK_QUOTE, vk::OEM_7},
    {SDLK_LESS, vk::OEM_102},
};

// Listed by digit, so the index of a match is the digit itself and the result is NUMPAD0 plus that
// index, whatever order SDL numbers these codes in.
const SDL_Keycode kKeypadDigits[10] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                       SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};

// A name row; name points at a string literal, so a returned name stays valid for the life of the
// process.
struct KeyName {
    std::uint32_t virtualKey;
    const char* name;
};

// Holds a row for each virtual key that kNamedKeys can produce; codes reached by arithmetic
// (letters, digits, keypad digits, F-keys) are named by the ranges in VirtualKeyName instead.
const KeyName kKeyNames[] = {
    {vk::BACK, "Backspace"},   {vk::TAB, "Tab"},          {vk::CLEAR, "Clear"},
    {vk::RETURN, "Enter"},     {vk::SHIFT, "Shift"},      {vk::CONTROL, "Ctrl"},
    {vk::MENU, "Alt"},         {vk::PAUSE, "Pause"},      {vk::CAPITAL, "Caps Lock"},
    {vk::ESCAPE, "Esc"},       {vk::SPACE, "Space"},      {vk::PRIOR, "Page Up"},
    {vk::NEXT, "Page Down"},   {vk::END, "End"},          {vk::HOME, "Home"},
    {vk::LEFT, "Left"},        {vk::UP, "Up"},            {vk::RIGHT, "Right"},
    {vk::DOWN, "Down"},        {vk::SELECT, "Select"},    {vk::EXECUTE, "Execute"},
    {vk::SNAPSHOT, "Print Screen"}, {vk::INSERT, "Insert"}, {vk::DELETE_KEY, "Delete"},
    {vk::HELP, "Help"},        {vk::LWIN, "Left Windows"}, {vk::RWIN, "Right Windows"},
    {vk::APPS, "Menu"},        {vk::MULTIPLY, "Numpad *"}, {vk::ADD, "Numpad +"},
    {vk::SEPARATOR, "Numpad ,"}, {vk::SUBTRACT, "Numpad -"}, {vk::DECIMAL, "Numpad ."},
    {vk::DIVIDE, "Numpad /"},  {vk::NUMLOCK, "Num Lock"}, {vk::SCROLL, "Scroll Lock"},
    {vk::OEM_1, ";"},          {vk::OEM_PLUS, "="},       {vk::OEM_COMMA, ","},
    {vk::OEM_MINUS, "-"},      {vk::OEM_PERIOD, "."},     {vk::OEM_2, "/"},
    {vk::OEM_3, "`"},          {vk::OEM_4, "["},          {vk::OEM_5, "\\"},
    {vk::OEM_6, "]"},          {vk::OEM_7, "'"},          {vk::OEM_102, "<"},
};

}  // namespace

// Tries the arithmetic ranges first, then the keypad digits, then the named table, and answers 0
// for anything else. For example, SDLK_c is two past SDLK_a, so it gives KEY_A + 2 = 0x43.
std::uint32_t VirtualKeyFromSdlKeycode(std::int32_t sdlKeycode) {
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return vk::KEY_A + std::uint32_t(sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return vk::KEY_0 + std::uint32_t(sdlKeycode - SDLK_0);
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return vk::F1 + std::uint32_t(sdlKeycode - SDLK_F1);
    // SDL's codes for F13 and up do not follow on from F12, so they need their own range, placed
    // at offset 12. SDLK_F13 gives F1 + 12 = 0x7C, and SDLK_F24 gives 0x87, which is vk::F24.
    if (sdlKeycode >= SDLK_F13 && sdlKeycode <= SDLK_F24) return vk::F1 + 12 + std::uint32_t(sdlKeycode - SDLK_F13);
    for (int digit = 0; digit < 10; ++digit) {
        if (sdlKeycode == kKeypadDigits[digit]) return vk::NUMPAD0 + std::uint32_t(digit);
    }
    // The first match wins. Enter, the second Return and keypad Enter all give RETURN, so a caller
    // cannot tell them apart.
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.sdl == sdlKeycode) return pair.virtualKey;
    }
    return 0;
}

// Checks the ranges in turn and then searches kKeyNames. The ranges do not overlap, so their order
// does not matter. For example, 0x64 lies four past NUMPAD0 and gives "Numpad 4".
const char* VirtualKeyName(std::uint32_t virtualKey) {
    // Letters, digits and function keys are named from fixed tables of strings
    // so that the result stays valid for the life of the process.
    static const char* const kLetters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                             "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const kDigits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const kKeypad[10] = {"Numpad 0", "Numpad 1", "Numpad 2", "Numpad 3", "Numpad 4",
                                            "Numpad 5", "Numpad 6", "Numpad 7", "Numpad 8", "Numpad 9"};
    static const char* const kFunction[24] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                              "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                              "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
    if (virtualKey >= vk::KEY_A && virtualKey < vk::KEY_A + 26) return kLetters[virtualKey - vk::KEY_A];
    if (virtualKey >= vk::KEY_0 && virtualKey < vk::KEY_0 + 10) return kDigits[virtualKey - vk::KEY_0];
    if (virtualKey >= vk::NUMPAD0 && virtualKey < vk::NUMPAD0 + 10) return kKeypad[virtualKey - vk::NUMPAD0];
    // Inclusive range: 0x77 is seven past F1 and gives kFunction[7], "F8".
    if (virtualKey >= vk::F1 && virtualKey <= vk::F24) return kFunction[virtualKey - vk::F1];
    for (const KeyName& entry : kKeyNames) {
        if (entry.virtualKey == virtualKey) return entry.name;
    }
    // Also the answer for 0, the code an unmapped SDL key produces.
    return "";
}
