// Taking --cdvd IMAGE from the command line and opening that disc at start.
#include "shell/disc_option.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "shell/Zorvan_pluggins.h"

namespace {

bool discGiven = false;

std::string absolutePath(const char* path) {
    if (path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

}  // namespace

bool TakeDiscOption(int argc, char** argv, int& i, bool& ok) {
    if (std::strcmp(argv[i], "--cdvd") != 0) return false;
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        std::fprintf(stderr, "zorvan: --cdvd takes a disc image (.iso or .bin)\n");
        ok = false;
        return true;
    }
    setenv(DISC_IMAGE_VARIABLE, absolutePath(argv[++i]).c_str(), 1);
    discGiven = true;
    return true;
}

void OpenGivenDisc() {
    if (discGiven && SIFRun_DVD) SIFRun_DVD();
}
