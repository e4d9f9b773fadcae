// Keys of the video window reach the key window as SDL receives them, also
// while the machine is paused and nobody calls GSvsync to pump the queue.
#include <SDL2/SDL.h>

#include "gs_test_support.h"
#include "plugins/gs/gs_exports.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/platform/event_pump.h"
#include "plugins/platform/gl_window.h"
#include "plugins/platform/key_window.h"
#include "plugins/ps2e_types.h"

using namespace gs_test;

namespace {

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.key.windowID = GlWindowId(GsPlugin.window);
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

}  // namespace

TEST_F(GsGlTest, KeysReachTheKeyWindowWithoutAPump) {
    auto* keys = static_cast<KeyWindow*>(slot_);
    ASSERT_NE(keys, nullptr);
    // F6 a hot key; Tab, held, runs the machine unpaced: its release counts too.
    const struct {
        SDL_Keycode sdl;
        std::uint32_t code;
    } cases[] = {{SDLK_F6, VK_F6_CODE}, {SDLK_TAB, VK_TAB_CODE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        pushKey(SDL_KEYDOWN, c.sdl);
        pushKey(SDL_KEYUP, c.sdl);
        GatherPendingEvents();

        keyEvent event{};
        ASSERT_TRUE(KeyWindowTake(keys, &event));
        EXPECT_EQ(event.key, c.code);
        EXPECT_EQ(event.event, KEYPRESS);
        ASSERT_TRUE(KeyWindowTake(keys, &event));
        EXPECT_EQ(event.key, c.code);
        EXPECT_EQ(event.event, KEYRELEASE);

        // The pump that runs at the vertical blank must not deliver them twice.
        GSvsync();
        EXPECT_FALSE(KeyWindowTake(keys, &event));
    }
}

// Closing the video window (its close box or Alt+F4, or a quit notice) stops
// the program as Escape does: an Escape press reaches the key window, once,
// without a pump; another window's close request is not ours.
TEST_F(GsGlTest, CloseRequestsReachTheKeyWindowAsEscape) {
    auto* keys = static_cast<KeyWindow*>(slot_);
    ASSERT_NE(keys, nullptr);
    const Uint32 ours = GlWindowId(GsPlugin.window);
    const struct {
        const char* what;
        Uint32 type;
        Uint32 windowId;
        bool stops;
    } cases[] = {
        {"close box of the video window", SDL_WINDOWEVENT, ours, true},
        {"quit notice", SDL_QUIT, 0, true},
        {"close box of another window", SDL_WINDOWEVENT, ours + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Event event;
        SDL_zero(event);
        event.type = c.type;
        event.window.windowID = c.windowId;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&event);
        GatherPendingEvents();

        keyEvent taken{};
        ASSERT_EQ(KeyWindowTake(keys, &taken), c.stops);
        if (c.stops) {
            EXPECT_EQ(taken.key, VK_ESCAPE_CODE);
            EXPECT_EQ(taken.event, KEYPRESS);
        }
        GSvsync();
        EXPECT_FALSE(KeyWindowTake(keys, &taken));
        // The key window still takes keys until the host stops the machine.
        KeyWindowPost(keys, VK_F6_CODE, KEYPRESS);
        EXPECT_TRUE(KeyWindowTake(keys, &taken));
    }
}
