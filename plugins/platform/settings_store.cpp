/*
 * Keeps plugin settings in a GLib key file under the user's configuration folder. Each call builds
 * the path, opens a fresh GKeyFile and frees both before returning, so no state is shared between
 * calls and they can come in any order. Writers load the existing file first, change only their
 * own keys and save the whole file back. Readers set their outputs to "not found" or empty before
 * touching the file. Integers are written as 64-bit and read back only within the unsigned 32-bit
 * range.
 */
#include "plugins/platform/settings_store.h"

#include <glib.h>

namespace {

// The folder under the user's configuration directory that holds every settings file.
constexpr const char* kFolderName = "zorvan";

}  // namespace

char* SettingsStorePath(const char* fileName) {
    // g_get_user_config_dir follows XDG_CONFIG_HOME; the trailing nullptr ends g_build_filename's
    // argument list, and the GLib-allocated result must go back through g_free.
    return g_build_filename(g_get_user_config_dir(), kFolderName, fileName, nullptr);
}

void SettingsStoreFreePath(char* path) { g_free(path); }

bool SettingsStoreRead(const char* fileName, const char* group, SettingsEntry* entries, int count) {
    // Cleared before loading, so a missing or unreadable file still leaves every entry reporting
    // found = false.
    for (int i = 0; i < count; ++i) entries[i].found = false;
    char* path = SettingsStorePath(fileName);
    GKeyFile* file = g_key_file_new();
    // The error is discarded: a missing file and an unparsable one both just give loaded = false.
    bool loaded = g_key_file_load_from_file(file, path, G_KEY_FILE_NONE, nullptr);
    if (loaded) {
        for (int i = 0; i < count; ++i) {
            GError* error = nullptr;
            // A missing group or key, or text that is not an integer, sets error and leaves the
            // entry untouched.
            gint64 value = g_key_file_get_int64(file, group, entries[i].name, &error);
            if (error) {
                g_error_free(error);
                continue;
            }
            // Values outside 0..4294967295 are skipped, so -1 or 4294967296 keep the caller's
            // value and read found = false.
            if (value < 0 || value > gint64(UINT32_MAX)) continue;
            *entries[i].value = std::uint32_t(value);
            entries[i].found = true;
        }
    }
    g_key_file_free(file);
    g_free(path);
    // Reports only whether the file loaded; a loaded file with none of the keys still returns
    // true.
    return loaded;
}

bool SettingsStoreWrite(const char* fileName, const char* group, const SettingsEntry* entries, int count) {
    char* path = SettingsStorePath(fileName);
    char* folder = g_path_get_dirname(path);
    // 0700 keeps the folder private to the user; if creating it fails, the save below fails and
    // returns false.
    g_mkdir_with_parents(folder, 0700);
    GKeyFile* file = g_key_file_new();
    // Failure is ignored: a missing file leaves an empty key file, so the save creates a file
    // holding only this group.
    g_key_file_load_from_file(file, path, G_KEY_FILE_KEEP_COMMENTS, nullptr);
    // Widening to int64 keeps every uint32 value non-negative on disk, so it passes the range
    // check in SettingsStoreRead.
    for (int i = 0; i < count; ++i) g_key_file_set_int64(file, group, entries[i].name, *entries[i].value);
    bool saved = g_key_file_save_to_file(file, path, nullptr);
    g_key_file_free(file);
    g_free(folder);
    g_free(path);
    return saved;
}

// An empty result cannot tell a missing key apart from one stored as an empty string.
std::string SettingsStoreReadText(const char* fileName, const char* group, const char* name) {
    char* path = SettingsStorePath(fileName);
    GKeyFile* file = g_key_file_new();
    std::string text;
    if (g_key_file_load_from_file(file, path, G_KEY_FILE_NONE, nullptr)) {
        // g_key_file_get_string returns a new copy, or null when the group or key is missing, and
        // that copy is freed once it has been copied into text.
        if (gchar* value = g_key_file_get_string(file, group, name, nullptr)) {
            text = value;
            g_free(value);
        }
    }
    g_key_file_free(file);
    g_free(path);
    return text;
}

bool SettingsStoreWriteText(const char* fileName, const char* group, const char* name, const std::string& text) {
    char* path = SettingsStorePath(fileName);
    char* folder = g_path_get_dirname(path);
    g_mkdir_with_parents(folder, 0700);
    GKeyFile* file = g_key_file_new();
    // Loading the existing file first keeps its other groups and keys, with their comments, in the
    // saved file.
    g_key_file_load_from_file(file, path, G_KEY_FILE_KEEP_COMMENTS, nullptr);
    g_key_file_set_string(file, group, name, text.c_str());
    bool saved = g_key_file_save_to_file(file, path, nullptr);
    g_key_file_free(file);
    g_free(folder);
    g_free(path);
    return saved;
}
