// The ini file beside the program that names the three plugins.
#pragma once

constexpr int PLUGIN_PATH_SIZE = 1024;

extern char GSPlugginToUse[PLUGIN_PATH_SIZE];
extern char InputPlugginToUse[PLUGIN_PATH_SIZE];
extern char SifPlugginToUse[PLUGIN_PATH_SIZE];

constexpr const char* ZORVAN_INI_FILE = "./zorvan.ini";

#include <string>

// The user's own settings (the recent files), a key file beside the plugins'
// settings: $XDG_CONFIG_HOME/zorvan/Zorvan.ini, by default ~/.config/zorvan/.
// The ini above belongs to the installation and names its plugins.
std::string ZorvanSettingsPath();

// Reads the ini file: 1 on success, -1 when it cannot be parsed (the paths
// are then empty and one line goes to standard error).
int ZorvanLoadConfig();
// The same for a named file (tests).
int ZorvanLoadConfigFrom(const char* fileName);
