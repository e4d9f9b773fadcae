// The ini file beside the program that names the three plugins.
#include "shell/options/Zorvan_config.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <glib.h>

#include <iniparser.h>

#include "ee/recompiler/recompiler.h"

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
    RecompilerEnabled = iniparser_getint(ini, "Core:Recompiler", 1) != 0;
    iniparser_freedict(ini);
    return 1;
}

int ZorvanLoadConfig() { return ZorvanLoadConfigFrom(ZORVAN_INI_FILE); }

// Read from the environment each time, not GLib's copy made at its first
// use, so that a test can point it elsewhere.
std::string ZorvanSettingsPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string folder = configHome && configHome[0] == '/' ? std::string(configHome)
                                                             : std::string(g_get_home_dir()) + "/.config";
    return folder + "/zorvan/Zorvan.ini";
}
