// Which modules the program loaded, by the file name of their path.
#include "plugins/sif/iop_modules.h"

#include <cctype>

IopModuleState IopModules;

namespace {

// The file name without its device and folders: what follows the last ':', '/' or '\'.
std::string fileName(const std::string& path) {
    size_t cut = path.find_last_of(":/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

void IopModuleLoaded(const std::string& path) {
    // SJPCM.IRX, sjpcm.irx, SJPCM.IRX;1: the module, whatever the extension or version.
    if (startsWithNoCase(fileName(path), "SJPCM.")) IopModules.sjpcmLoaded = true;
}

void IopModulesReset() { IopModules = {}; }
