// Taking --cdvd IMAGE from the command line and opening that disc at start.
#include "shell/options/disc_option.h"

#include <string>

#include "shell/options/absolute_path.h"
#include "shell/plugin_host/Zorvan_pluggins.h"

namespace {

std::string givenImage;

}  // namespace

void UseDiscImage(const char* image) {
    givenImage = image ? AbsolutePath(image) : std::string();
    SifDiscAtStart = givenImage;
}

const char* GivenDiscImage() { return givenImage.c_str(); }
