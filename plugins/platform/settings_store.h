// Named 32-bit settings kept in a key file (GLib's ini-like format) under the
// user's configuration folder: $XDG_CONFIG_HOME/zorvan/ or ~/.config/zorvan/.
#pragma once

#include <cstdint>
#include <string>

struct SettingsEntry {
    const char* name;
    std::uint32_t* value;
    bool found;  // set by SettingsStoreRead: the key existed and held an integer
};

// The full path of fileName in our configuration folder. The result is owned
// by the caller and released with SettingsStoreFreePath.
char* SettingsStorePath(const char* fileName);
void SettingsStoreFreePath(char* path);

// Reads every entry of group from the file. Entries that are missing or not
// integers (or negative) keep their value and read found = false. Returns
// false when the file does not exist or cannot be parsed at all.
bool SettingsStoreRead(const char* fileName, const char* group, SettingsEntry* entries, int count);

// Writes the entries of group, in the order given, creating the folder and
// file when missing and keeping any other groups of the file. False when the
// file cannot be written.
bool SettingsStoreWrite(const char* fileName, const char* group, const SettingsEntry* entries, int count);

// One text setting (a file path, say). Empty when the file, group or key is missing.
std::string SettingsStoreReadText(const char* fileName, const char* group, const char* name);
// Writes one text setting, keeping everything else of the file. False when it cannot be written.
bool SettingsStoreWriteText(const char* fileName, const char* group, const char* name, const std::string& text);
