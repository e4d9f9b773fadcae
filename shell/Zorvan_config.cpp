// The ini file beside the program that names the three plugins.
#include "shell/Zorvan_config.h"

#include <cstdio>
#include <cstring>

#include <iniparser.h>

char GSPlugginToUse[PLUGIN_PATH_SIZE];
char InputPlugginToUse[PLUGIN_PATH_SIZE];
char SifPlugginToUse[PLUGIN_PATH_SIZE];

namespace {

// Copies a value whole, cutting it at the buffer's 1023 characters.
void copyKey(dictionary* ini, const char* key, char* destination) {
    const char* value = iniparser_getstring(ini, key, nullptr);
    std::snprintf(destination, PLUGIN_PATH_SIZE, "%s", value ? value : "");
}

}  // namespace

int ZorvanLoadConfigFrom(const char* fileName) {
    GSPlugginToUse[0] = InputPlugginToUse[0] = SifPlugginToUse[0] = '\0';
    dictionary* ini = iniparser_load(fileName);
    if (!ini) {
        std::fprintf(stderr, "cannot parse file [%s]", fileName);
        return -1;
    }
    copyKey(ini, "Video:Pluggin", GSPlugginToUse);
    copyKey(ini, "Input:Pluggin", InputPlugginToUse);
    copyKey(ini, "SIF:Pluggin", SifPlugginToUse);
    iniparser_freedict(ini);
    return 1;
}

int ZorvanLoadConfig() { return ZorvanLoadConfigFrom(ZORVAN_INI_FILE); }
