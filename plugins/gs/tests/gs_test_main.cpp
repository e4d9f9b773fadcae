// Every test runs without a display and without touching the user's
// settings: SDL's offscreen driver and a private configuration folder are set
// before anything reads them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gs_test_support.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", gs_test::ConfigHome().c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
