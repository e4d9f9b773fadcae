// Every test runs without a display, without touching the user's settings and
// without the caller's --no-audio: SDL's offscreen driver, a private
// configuration folder and a clean environment are set before anything reads them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plugins/sif/sjpcm_stream.h"
#include "sif_test_support.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", sif_test::MakeTempFolder().c_str(), 1);
    unsetenv(NO_AUDIO_VARIABLE);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
