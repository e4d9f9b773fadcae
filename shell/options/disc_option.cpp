// Taking --cdvd IMAGE from the command line and opening that disc at start.
#include "shell/options/disc_option.h"

#include <climits>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "shell/plugin_host/Zorvan_pluggins.h"

namespace {

std::string absolutePath(const char* path) {
    if (path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

}  // namespace

void UseDiscImage(const char* image) {
    setenv(DISC_IMAGE_VARIABLE, absolutePath(image).c_str(), 1);
    SifOpenDiscAtStart = true;
}
