// The dialog's key mapping (GDK) agrees with the video window's (SDL): a key
// assigned in the dialog is the key the window reports.
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <SDL2/SDL_keycode.h>

#include <cstdint>

#include "plugins/platform/gdk_virtual_keys.h"
#include "plugins/platform/vk_codes.h"

// Each pair names one physical key in GDK and in SDL; both converters must give the same virtual
// key, and a nonzero one, so a key that neither side maps cannot pass as a match.
TEST(GdkVirtualKeys, SameCodesAsTheVideoWindow) {
    struct Case {
        unsigned gdk;
        SDL_Keycode sdl;
    };
    // Covers both ends of the letter, digit, F1 to F24 and keypad ranges, both Shift keys, cursor
    // and editing keys, and the punctuation keys.
    const Case cases[] = {
        {GDK_KEY_a, SDLK_a},           {GDK_KEY_z, SDLK_z},           {GDK_KEY_0, SDLK_0},
        {GDK_KEY_9, SDLK_9},           {GDK_KEY_F1, SDLK_F1},         {GDK_KEY_F12, SDLK_F12},
        {GDK_KEY_F13, SDLK_F13},       {GDK_KEY_F24, SDLK_F24},       {GDK_KEY_KP_0, SDLK_KP_0},
        {GDK_KEY_KP_9, SDLK_KP_9},     {GDK_KEY_Return, SDLK_RETURN}, {GDK_KEY_KP_Enter, SDLK_KP_ENTER},
        {GDK_KEY_BackSpace, SDLK_BACKSPACE}, {GDK_KEY_Escape, SDLK_ESCAPE}, {GDK_KEY_space, SDLK_SPACE},
        {GDK_KEY_Shift_L, SDLK_LSHIFT}, {GDK_KEY_Shift_R, SDLK_RSHIFT}, {GDK_KEY_Control_R, SDLK_RCTRL},
        {GDK_KEY_Alt_L, SDLK_LALT},    {GDK_KEY_Left, SDLK_LEFT},     {GDK_KEY_Down, SDLK_DOWN},
        {GDK_KEY_Home, SDLK_HOME},     {GDK_KEY_Insert, SDLK_INSERT}, {GDK_KEY_Delete, SDLK_DELETE},
        {GDK_KEY_Page_Up, SDLK_PAGEUP}, {GDK_KEY_KP_Add, SDLK_KP_PLUS}, {GDK_KEY_KP_Divide, SDLK_KP_DIVIDE},
        {GDK_KEY_semicolon, SDLK_SEMICOLON}, {GDK_KEY_equal, SDLK_EQUALS}, {GDK_KEY_comma, SDLK_COMMA},
        {GDK_KEY_minus, SDLK_MINUS},   {GDK_KEY_slash, SDLK_SLASH},   {GDK_KEY_grave, SDLK_BACKQUOTE},
        {GDK_KEY_bracketleft, SDLK_LEFTBRACKET}, {GDK_KEY_backslash, SDLK_BACKSLASH},
        {GDK_KEY_apostrophe, SDLK_QUOTE},
    };
    for (const Case& c : cases) {
        std::uint32_t fromDialog = VirtualKeyFromGdkKeyval(c.gdk);
        EXPECT_NE(fromDialog, 0u) << gdk_keyval_name(c.gdk);
        EXPECT_EQ(fromDialog, VirtualKeyFromSdlKeycode(c.sdl)) << gdk_keyval_name(c.gdk);
    }
}

// GDK gives shifted symbols keyvals of their own; each must give the code of its unshifted key,
// e.g. Q gives KEY_A + 16, colon gives the semicolon key's OEM_1, and ISO_Left_Tab (Shift+Tab)
// gives TAB.
TEST(GdkVirtualKeys, ShiftedKeysGiveTheKeysCode) {
    struct Case {
        unsigned gdk;
        std::uint32_t virtualKey;
    };
    const Case cases[] = {{GDK_KEY_A, vk::KEY_A},       {GDK_KEY_Q, vk::KEY_A + ('Q' - 'A')},
                          {GDK_KEY_colon, vk::OEM_1},   {GDK_KEY_plus, vk::OEM_PLUS},
                          {GDK_KEY_question, vk::OEM_2}, {GDK_KEY_braceright, vk::OEM_6},
                          {GDK_KEY_quotedbl, vk::OEM_7}, {GDK_KEY_ISO_Left_Tab, vk::TAB}};
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromGdkKeyval(c.gdk), c.virtualKey) << gdk_keyval_name(c.gdk);
}

TEST(GdkVirtualKeys, KeysWithoutACodeGiveZero) {
    // Dead keys, the Compose key, VoidSymbol and 0 have no key code and must give 0.
    for (unsigned key : {unsigned(GDK_KEY_VoidSymbol), unsigned(GDK_KEY_dead_acute), unsigned(GDK_KEY_Multi_key), 0u}) {
        EXPECT_EQ(VirtualKeyFromGdkKeyval(key), 0u) << key;
    }
}
