/*
 * Spawns xdg-open on the path, looked up on PATH with output discarded, and returns whether the
 * spawn started; null or empty paths spawn nothing.
 */
#include "plugins/platform/desktop_open.h"

#include <glib.h>

bool DesktopOpen(const char* path) {
    if (!path || !path[0]) return false;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(path), nullptr};
    return g_spawn_async(nullptr, argv, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                               G_SPAWN_STDERR_TO_DEV_NULL),
                         nullptr, nullptr, nullptr, nullptr);
}
