// Taking --cdvd IMAGE from the command line and opening that disc at start.
#include "shell/disc_option.h"

#include <climits>
#include <string>

#include <unistd.h>

#include "shell/Zorvan_pluggins.h"

namespace {

std::string givenImage;

std::string absolutePath(const char* path) {
    if (path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

}  // namespace

void UseDiscImage(const char* image) { givenImage = image ? absolutePath(image) : std::string(); }

const char* GivenDiscImage() { return givenImage.c_str(); }

void OpenGivenDisc() {
    if (givenImage.empty() || !SIFRun_DVD) return;
    if (GiveSifDiscImage(givenImage.c_str())) SIFRun_DVD();
}
