// The shared platform layer: key mapping and the key window.
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include "base/types.h"
#include "plugins/platform/key_window.h"
#include "plugins/platform/vk_codes.h"

TEST(PlatformKeys, SdlKeysMapToWindowsVirtualKeys) {
    struct Case {
        SDL_Keycode sdl;
        u32 vk;
    };
    // Both Shift keys give 0x10, keypad 5 gives 0x65, and SDL keys without a code give 0.
    const Case cases[] = {
        {SDLK_a, 0x41},       {SDLK_z, 0x5A},        {SDLK_0, 0x30},        {SDLK_9, 0x39},
        {SDLK_F1, 0x70},      {SDLK_F8, 0x77},       {SDLK_F12, 0x7B},      {SDLK_F13, 0x7C},
        {SDLK_ESCAPE, 0x1B},  {SDLK_RETURN, 0x0D},   {SDLK_SPACE, 0x20},    {SDLK_HOME, 0x24},
        {SDLK_INSERT, 0x2D},  {SDLK_DELETE, 0x2E},   {SDLK_LEFT, 0x25},     {SDLK_DOWN, 0x28},
        {SDLK_LSHIFT, 0x10},  {SDLK_RSHIFT, 0x10},   {SDLK_RCTRL, 0x11},    {SDLK_LALT, 0x12},
        {SDLK_KP_5, 0x65},    {SDLK_KP_PLUS, 0x6B},  {SDLK_SEMICOLON, 0xBA}, {SDLK_BACKQUOTE, 0xC0},
        {SDLK_PAGEDOWN, 0x22}, {SDLK_UNKNOWN, 0},    {SDLK_AUDIOPLAY, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSdlKeycode(c.sdl), c.vk) << "SDL key " << c.sdl;
    EXPECT_STREQ(VirtualKeyName(0x41), "A");
    EXPECT_STREQ(VirtualKeyName(0x77), "F8");
    EXPECT_STREQ(VirtualKeyName(0x65), "Numpad 5");
    EXPECT_STREQ(VirtualKeyName(0x24), "Home");
    // 0xFF has no name and gives an empty string.
    EXPECT_STREQ(VirtualKeyName(0xFF), "");
}

TEST(PlatformKeyWindow, EventsComeOutInOrderAndTheOldestAreDropped) {
    KeyWindow* window = KeyWindowCreate();
    KeyWindowPost(window, 0x41, KEYPRESS);
    KeyWindowPost(window, 0x41, KEYRELEASE);
    keyEvent event;
    ASSERT_TRUE(KeyWindowTake(window, &event));
    EXPECT_EQ(event.key, 0x41u);
    EXPECT_EQ(event.event, KEYPRESS);
    ASSERT_TRUE(KeyWindowTake(window, &event));
    EXPECT_EQ(event.event, KEYRELEASE);
    EXPECT_FALSE(KeyWindowTake(window, &event));
    // 100 presses cycle through 0x30..0x39; keeping the newest 64 drops presses 0 to 35, so the
    // oldest left is press 36, key 0x30 + 6.
    for (u32 i = 0; i < 100; ++i) KeyWindowPost(window, 0x30 + (i % 10), KEYPRESS);
    ASSERT_TRUE(KeyWindowTake(window, &event));
    EXPECT_EQ(event.key, 0x30u + (100 - 64) % 10) << "the queue keeps the newest 64";
    KeyWindowPost(window, 0x25, KEYPRESS);
    // Whether a key is down follows the last press or release posted for it, apart from what is
    // waiting in the queue.
    EXPECT_TRUE(KeyWindowIsDown(window, 0x25));
    KeyWindowPost(window, 0x25, KEYRELEASE);
    EXPECT_FALSE(KeyWindowIsDown(window, 0x25));
    // A key code this large simply reads as not down.
    EXPECT_FALSE(KeyWindowIsDown(window, 0x12345));
    // An unknown event type must be taken without harm.
    KeyWindowPost(window, 0x41, 7);  // not an event type
    KeyWindowDestroy(window);
}

TEST(PlatformKeyWindow, ADestroyedWindowStaysReadableAndEmpty) {
    KeyWindow* window = KeyWindowCreate();
    KeyWindowPost(window, 0x41, KEYPRESS);
    // The handle stays usable after destroy: Take and IsDown report nothing, Post is ignored, and
    // a second destroy and a null handle are accepted.
    KeyWindowDestroy(window);
    keyEvent event;
    EXPECT_FALSE(KeyWindowTake(window, &event));
    EXPECT_FALSE(KeyWindowIsDown(window, 0x41));
    KeyWindowPost(window, 0x42, KEYPRESS);
    EXPECT_FALSE(KeyWindowTake(window, &event));
    KeyWindowDestroy(window);
    EXPECT_FALSE(KeyWindowTake(nullptr, &event));
    // A window created after a destroy may reuse the old slot, and must start with an empty queue.
    KeyWindow* next = KeyWindowCreate();
    EXPECT_NE(next, nullptr);
    EXPECT_FALSE(KeyWindowTake(next, &event)) << "a reused slot starts empty";
    KeyWindowDestroy(next);
}
