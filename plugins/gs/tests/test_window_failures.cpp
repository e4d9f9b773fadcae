// The window system failing under GSopen: the fixed message box text, then
// the system's own reason, told once; GSopen still answers 0. Each case runs
// in a fresh process (SDL's video starts once per process), with a video
// setting SDL cannot honour.
#include <cstdlib>
#include <string>

#include "gs_test_support.h"
#include "plugins/gs/gs_exports.h"

namespace {

struct WindowFailureCase {
    const char* what;
    const char* variable;  // set for the child only
    const char* value;
    const char* expected;  // the whole line pair on standard error
};

// In the child: opens the plugin and ends with 0 only when the failure was
// told exactly once and GSopen answered 0; what it printed goes on to the
// parent's check.
[[noreturn]] void openAndReport(const WindowFailureCase& c) {
    setenv(c.variable, c.value, 1);
    testing::internal::CaptureStderr();
    void* slot = nullptr;
    const bool opened = GSinit() == 0 && GSopen(&slot, "Video Output") == 0;
    const std::string printed = testing::internal::GetCapturedStderr();
    std::fputs(printed.c_str(), stderr);
    size_t told = 0;
    for (size_t at = printed.find("Error: "); at != std::string::npos; at = printed.find("Error: ", at + 1)) ++told;
    std::_Exit(opened && told == 1 && printed.find(c.expected) != std::string::npos ? 0 : 1);
}

}  // namespace

TEST(GsWindowFailures, EachSaysWhatFailedAndTheWindowSystemsReasonOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const WindowFailureCase cases[] = {
        {"no video driver", "SDL_VIDEODRIVER", "no-such-driver",
         "Error: GetDC on main window failed\nno-such-driver not available\n"},
        {"no OpenGL for the window", "SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so.1",
         "Error: ChoosePixelFormat failed\nCould not load EGL library\n"},
    };
    for (const WindowFailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(openAndReport(c), testing::ExitedWithCode(0), "");
    }
}
