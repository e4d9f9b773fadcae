// GDK key values as Windows virtual-key codes, for the key-capture dialog.
#include "plugins/platform/gdk_virtual_keys.h"

#include <gdk/gdk.h>

#include "plugins/platform/vk_codes.h"

namespace {

// One row of kNamedKeys: a GDK key value and the virtual-key code it reads as.
struct KeyPair {
    unsigned gdk;
    std::uint32_t virtualKey;
};

// Keys that are not letters, digits or function keys; punctuation by its
// US-layout position, as Windows names it.
const KeyPair kNamedKeys[] = {
    {GDK_KEY_BackSpace, vk::BACK},     {GDK_KEY_Tab, vk::TAB},          {GDK_KEY_ISO_Left_Tab, vk::TAB},
    {GDK_KEY_Clear, vk::CLEAR},        {GDK_KEY_Return, vk::RETURN},    {GDK_KEY_KP_Enter, vk::RETURN},
    {GDK_KEY_Shift_L, vk::SHIFT},      {GDK_KEY_Shift_R, vk::SHIFT},    {GDK_KEY_Control_L, vk::CONTROL},
    {GDK_KEY_Control_R, vk::CONTROL},  {GDK_KEY_Alt_L, vk::MENU},       {GDK_KEY_Alt_R, vk::MENU},
    {GDK_KEY_Pause, vk::PAUSE},        {GDK_KEY_Caps_Lock, vk::CAPITAL}, {GDK_KEY_Escape, vk::ESCAPE},
    {GDK_KEY_space, vk::SPACE},        {GDK_KEY_Page_Up, vk::PRIOR},    {GDK_KEY_Page_Down, vk::NEXT},
    {GDK_KEY_End, vk::END},            {GDK_KEY_Home, vk::HOME},        {GDK_KEY_Left, vk::LEFT},
    {GDK_KEY_Up, vk::UP},              {GDK_KEY_Right, vk::RIGHT},      {GDK_KEY_Down, vk::DOWN},
    {GDK_KEY_Select, vk::SELECT},      {GDK_KEY_Execute, vk::EXECUTE},  {GDK_KEY_Print, vk::SNAPSHOT},
    {GDK_KEY_Insert, vk::INSERT},      {GDK_KEY_Delete, vk::DELETE_KEY}, {GDK_KEY_Help, vk::HELP},
    {GDK_KEY_Super_L, vk::LWIN},       {GDK_KEY_Super_R, vk::RWIN},     {GDK_KEY_Menu, vk::APPS},
    {GDK_KEY_KP_Multiply, vk::MULTIPLY}, {GDK_KEY_KP_Add, vk::ADD},     {GDK_KEY_KP_Separator, vk::SEPARATOR},
    {GDK_KEY_KP_Subtract, vk::SUBTRACT}, {GDK_KEY_KP_Decimal, vk::DECIMAL}, {GDK_KEY_KP_Divide, vk::DIVIDE},
    {GDK_KEY_Num_Lock, vk::NUMLOCK},   {GDK_KEY_Scroll_Lock, vk::SCROLL}, {GDK_KEY_semicolon, vk::OEM_1},
    {GDK_KEY_colon, vk::OEM_1},        {GDK_KEY_equal, vk::OEM_PLUS},   {GDK_KEY_plus, vk::OEM_PLUS},
    {GDK_KEY_comma, vk::OEM_COMMA},    {GDK_KEY_less, vk::OEM_COMMA},   {GDK_KEY_minus, vk::OEM_MINUS},
    {GDK_KEY_underscore, vk::OEM_MINUS}, {GDK_KEY_period, vk::OEM_PERIOD}, {GDK_KEY_greater, vk::OEM_PERIOD},
    {GDK_KEY_slash, vk::OEM_2},        {GDK_KEY_question, vk::OEM_2},   {GDK_KEY_grave, vk::OEM_3},
    {GDK_KEY_asciitilde, vk::OEM_3},   {GDK_KEY_bracketleft, vk::OEM_4}, {GDK_KEY_braceleft, vk::OEM_4},
    {GDK_KEY_backslash, vk::OEM_5},    {GDK_KEY_bar, vk::OEM_5},        {GDK_KEY_bracketright, vk::OEM_6},
    {GDK_KEY_braceright, vk::OEM_6},   {GDK_KEY_apostrophe, vk::OEM_7}, {GDK_KEY_quotedbl, vk::OEM_7},
};

// Inclusive at both ends.
bool inRange(unsigned value, unsigned first, unsigned last) { return value >= first && value <= last; }

}  // namespace

std::uint32_t VirtualKeyFromGdkKeyval(unsigned keyval) {
    // Letters fold to upper case, so a letter key gives one code with or without Shift. For
    // example, GDK_KEY_c becomes GDK_KEY_C, which is vk::KEY_A + 2. This relies on the letter
    // codes following one another from KEY_A.
    unsigned upper = gdk_keyval_to_upper(keyval);
    if (inRange(upper, GDK_KEY_A, GDK_KEY_Z)) return vk::KEY_A + (upper - GDK_KEY_A);
    // Top-row digits are taken unfolded: GDK_KEY_7 gives vk::KEY_0 + 7.
    if (inRange(keyval, GDK_KEY_0, GDK_KEY_9)) return vk::KEY_0 + (keyval - GDK_KEY_0);
    // Keypad digits count from NUMPAD0: GDK_KEY_KP_3 gives vk::NUMPAD0 + 3.
    if (inRange(keyval, GDK_KEY_KP_0, GDK_KEY_KP_9)) return vk::NUMPAD0 + (keyval - GDK_KEY_KP_0);
    // Function keys count from F1: GDK_KEY_F10 gives vk::F1 + 9.
    if (inRange(keyval, GDK_KEY_F1, GDK_KEY_F24)) return vk::F1 + (keyval - GDK_KEY_F1);
    // A linear search that returns the first match. Several key values share one code, such as
    // Shift_L and Shift_R, or comma and less, so a shifted punctuation character reads as its key.
    for (const KeyPair& pair : kNamedKeys) {
        if (pair.gdk == keyval) return pair.virtualKey;
    }
    // 0 means the key has no virtual-key code, and the caller treats it so.
    return 0;
}
