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
