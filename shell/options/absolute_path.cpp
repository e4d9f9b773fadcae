// Making the command line's paths absolute.
#include "shell/options/absolute_path.h"

#include <glib.h>

std::string AbsolutePath(const char* path) {
    gchar* absolute = g_canonicalize_filename(path, nullptr);
    std::string result = absolute;
    g_free(absolute);
    return result;
}
