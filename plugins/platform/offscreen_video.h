// Headless runs draw offscreen: the choice of the plugins' video driver.
#pragma once

#include <cstdlib>

// The plugins' windows then stay invisible and Mesa renders in software,
// unless the user chose a video driver in the environment. Call before any
// plugin starts its video: the driver is fixed when video starts.
inline void ChooseOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
