/*
 * Writes the message to standard error first, and also shows an SDL error box only when a desktop
 * is present.
 */
#include "plugins/platform/message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "plugins/platform/desktop_present.h"

void PlatformMessageBox(const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
    if (DesktopPresent()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}
