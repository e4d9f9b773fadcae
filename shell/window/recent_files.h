// The File menu's recent programs and disc images, most recent first, kept in
// the settings key file; and what a drop of files on the main window holds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// As many as a menu shows at a glance.
constexpr std::size_t RECENT_FILES_MAX = 8;

// Puts path first, once, and keeps the newest RECENT_FILES_MAX.
void RecentFilesAdd(std::vector<std::string>& list, const std::string& path);

// What a file handed over (dropped, chosen from the list) is taken for.
enum class FileKind {
    Program,    // started as a program (refused with the reason when it is no runnable ELF)
    DiscImage,  // .iso or .bin: put in the drive
};
FileKind KindOfFile(const std::string& path);

// The local files of a text/uri-list (what a file manager drops): one URI a
// line, CR LF or LF, '#' lines are comments; URIs that name no local file
// are skipped.
std::vector<std::string> LocalFilesOfUriList(const char* uriList);

// The list in the settings key file, in order; empty when it has none.
std::vector<std::string> ReadRecentFiles();
// False when the settings file cannot be written.
bool WriteRecentFiles(const std::vector<std::string>& list);
