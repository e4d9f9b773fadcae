// The window uncovered while nothing presents: the last picture is shown
// again and the frame being drawn in the back buffer is left as it was.
#include <SDL2/SDL.h>

#include "gs_test_support.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_present.h"
#include "plugins/gs/gs_shown_frame.h"
#include "plugins/platform/event_pump.h"
#include "plugins/platform/gl_window.h"
#include "plugins/platform/hires_counter.h"

using namespace gs_test;

TEST_F(GsGlTest, ExposeLeavesTheFrameBeingDrawnAsItWas) {
    FillRect(0, 0, 64, 64, 0xFF, 0, 0);
    GsPresent();
    // Presents stop: the picture on screen is kept.
    GsShownFrameTick(MillisecondsNow() + 1000);
    // Half of the next frame drawn when the machine pauses.
    FillRect(0, 0, 32, 32, 0, 0xFF, 0);
    const int points[][2] = {{8, 8}, {48, 48}, {200, 200}};
    Rgba before[3];
    for (int i = 0; i < 3; ++i) before[i] = Pixel(points[i][0], points[i][1]);

    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = GlWindowId(GsPlugin.window);
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&event);
    GatherPendingEvents();

    EXPECT_EQ(before[0].g, 0xFF);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Rgba after = Pixel(points[i][0], points[i][1]);
        EXPECT_EQ(after.r, before[i].r);
        EXPECT_EQ(after.g, before[i].g);
        EXPECT_EQ(after.b, before[i].b);
    }
}
