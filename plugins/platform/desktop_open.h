// Opens a file or folder with the desktop's preferred application
// (xdg-open), without waiting for it.
#pragma once

bool DesktopOpen(const char* path);
