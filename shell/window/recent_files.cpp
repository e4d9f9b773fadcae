// The recent-files list, the kinds of files handed to the window, and the dropped uri-list.
#include "shell/window/recent_files.h"

#include <algorithm>
#include <cstring>

#include <glib.h>
#include <strings.h>

#include "shell/options/Zorvan_config.h"

namespace {

// The list lives as a string list under this group and key of the settings key file, which
// ReadRecentFiles and WriteRecentFiles both use.
constexpr const char* kGroup = "Recent";
constexpr const char* kKey = "Files";

// Compares only the last strlen(suffix) bytes, ignoring case, so "GAME.ISO" matches ".iso"; a text
// shorter than the suffix never matches.
bool endsWithNoCase(const std::string& text, const char* suffix) {
    const std::size_t length = std::strlen(suffix);
    return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
}

}  // namespace

// Every earlier copy of path is removed before it goes first, so it appears once. With 8 entries
// and a new path the list reaches 9 and the oldest is dropped; with the path already 5th it
// shrinks to 7, grows back to 8, and nothing is dropped.
void RecentFilesAdd(std::vector<std::string>& list, const std::string& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    list.insert(list.begin(), path);
    if (list.size() > RECENT_FILES_MAX) list.resize(RECENT_FILES_MAX);
}

// Only the name's ending decides; the file is not opened.
FileKind KindOfFile(const std::string& path) {
    if (endsWithNoCase(path, ".iso") || endsWithNoCase(path, ".bin")) return FileKind::DiscImage;
    return FileKind::Program;
}

std::vector<std::string> LocalFilesOfUriList(const char* uriList) {
    std::vector<std::string> files;
    if (!uriList) return files;
    // Lines are split on LF only; g_strstrip then removes the CR left by CR LF, along with any
    // other surrounding blanks.
    gchar** lines = g_strsplit(uriList, "\n", -1);
    for (gchar** line = lines; *line; ++line) {
        g_strstrip(*line);
        if ((*line)[0] == '\0' || (*line)[0] == '#') continue;
        // g_filename_from_uri returns null for a URI that is not a local file, so such lines add
        // nothing.
        if (gchar* file = g_filename_from_uri(*line, nullptr, nullptr)) {
            files.emplace_back(file);
            g_free(file);
        }
    }
    g_strfreev(lines);
    return files;
}

// A missing or unreadable settings file, or one without the key, gives an empty list; empty
// entries are skipped and reading stops at RECENT_FILES_MAX.
std::vector<std::string> ReadRecentFiles() {
    std::vector<std::string> list;
    GKeyFile* file = g_key_file_new();
    const std::string path = ZorvanSettingsPath();
    if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr)) {
        gsize count = 0;
        if (gchar** names = g_key_file_get_string_list(file, kGroup, kKey, &count, nullptr)) {
            for (gsize i = 0; i < count && list.size() < RECENT_FILES_MAX; ++i) {
                if (names[i][0] != '\0') list.emplace_back(names[i]);
            }
            g_strfreev(names);
        }
    }
    g_key_file_free(file);
    return list;
}

// The folder is created first so that saving into a new settings path can succeed. A load that
// fails is ignored, and the file then holds only this group. The result is the save's alone.
bool WriteRecentFiles(const std::vector<std::string>& list) {
    const std::string path = ZorvanSettingsPath();
    gchar* folder = g_path_get_dirname(path.c_str());
    g_mkdir_with_parents(folder, 0700);
    g_free(folder);
    GKeyFile* file = g_key_file_new();
    // Other groups of the file stay as they were.
    g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
    std::vector<const gchar*> names;
    for (const std::string& name : list) names.push_back(name.c_str());
    // names points into the strings of list, which outlive this call.
    g_key_file_set_string_list(file, kGroup, kKey, names.data(), names.size());
    const bool saved = g_key_file_save_to_file(file, path.c_str(), nullptr);
    g_key_file_free(file);
    return saved;
}
