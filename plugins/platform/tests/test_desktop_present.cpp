// The one check every plugin asks before a dialog: SDL's offscreen and dummy
// drivers, and a missing display, mean nobody is there to answer it. SDL's
// video is never started here, so the environment decides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "plugins/platform/desktop_present.h"

namespace {

constexpr const char* kVariables[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};

// Sets (or, for null, removes) each variable; puts the old values back at the end.
class Environment {
public:
    explicit Environment(const char* const (&values)[3]) {
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(kVariables[i]);
            had_[i] = old != nullptr;
            if (old) old_[i] = old;
            if (values[i])
                setenv(kVariables[i], values[i], 1);
            else
                unsetenv(kVariables[i]);
        }
    }
    ~Environment() {
        for (int i = 0; i < 3; ++i) {
            if (had_[i])
                setenv(kVariables[i], old_[i].c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }

private:
    bool had_[3] = {};
    std::string old_[3];
};

}  // namespace

TEST(DesktopPresent, OnlyARealDisplayWithARealDriverCounts) {
    const struct {
        const char* what;
        const char* values[3];  // SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY
        bool present;
    } cases[] = {
        {"an X display", {nullptr, ":0", nullptr}, true},
        {"a Wayland display", {nullptr, nullptr, "wayland-0"}, true},
        {"no display", {nullptr, nullptr, nullptr}, false},
        {"the offscreen driver", {"offscreen", ":0", nullptr}, false},
        {"the dummy driver", {"dummy", nullptr, "wayland-0"}, false},
        {"the X driver named, no display", {"x11", nullptr, nullptr}, false},
        {"the X driver and a display", {"x11", ":0", nullptr}, true},
    };
    for (const auto& c : cases) {
        Environment environment(c.values);
        EXPECT_EQ(DesktopPresent(), c.present) << c.what;
    }
}
