#include "plugins/platform/desktop_present.h"

#include <SDL2/SDL.h>

#include <cstring>

bool DesktopPresent() {
    // The driver SDL runs with once video started, else the one it would choose.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
    return SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
}
