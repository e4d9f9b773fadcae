// Each run's own log file under the user's state folder, latest.log beside it, old ones pruned.
#include "shell/run/run_log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <unistd.h>

#include <glib.h>

#include "base/print.h"

namespace {

constexpr const char* kFolderName = "zorvan";
constexpr const char* kPrefix = "zorvan-";
constexpr const char* kSuffix = ".log";
// Only the owner reads what a program printed.
constexpr int kFolderMode = 0700;

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (!directory) return names;
    while (dirent* entry = readdir(directory)) names.emplace_back(entry->d_name);
    closedir(directory);
    return names;
}

// The link is made under a name of this process and renamed over the old
// one, so that another run never sees latest.log missing or half made.
void pointLatestAt(const std::string& folder, const std::string& name) {
    const std::string latest = folder + "/" + RUN_LOG_LATEST_NAME;
    const std::string staging = latest + "." + std::to_string(long(getpid())) + ".tmp";
    unlink(staging.c_str());
    if (symlink(name.c_str(), staging.c_str()) != 0 || rename(staging.c_str(), latest.c_str()) != 0) {
        std::fprintf(stderr, "zorvan: cannot point %s at %s: %s\n", latest.c_str(), name.c_str(), std::strerror(errno));
        unlink(staging.c_str());
    }
}

// Another run may prune at the same time: a file already gone is no fault.
void pruneOldLogs(const std::string& folder) {
    for (const std::string& name : RunLogsToPrune(filesIn(folder), RUN_LOGS_KEPT + 1)) {
        unlink((folder + "/" + name).c_str());
    }
}

bool openOutput(const std::string& path) {
    if (OpenOutputFile(path.c_str())) return true;
    std::fprintf(stderr, "zorvan: cannot write the log file '%s': %s\n", path.c_str(), std::strerror(errno));
    return false;
}

}  // namespace

std::string RunLogFolderFor(const char* xdgStateHome, const char* home) {
    if (xdgStateHome && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/" + kFolderName;
    std::string base = home && home[0] ? home : "";
    return base + "/.local/state/" + kFolderName;
}

std::string RunLogName(std::time_t when, long pid) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%s%04d%02d%02d-%02d%02d%02d-%ld%s", kPrefix, local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, pid, kSuffix);
    return text;
}

bool IsRunLogName(const std::string& name) {
    const std::size_t prefix = std::strlen(kPrefix), suffix = std::strlen(kSuffix);
    if (name.size() <= prefix + suffix) return false;
    if (name.compare(0, prefix, kPrefix) != 0 || name.compare(name.size() - suffix, suffix, kSuffix) != 0) return false;
    // Date, time and pid: digits and the two dashes between them.
    const std::string middle = name.substr(prefix, name.size() - prefix - suffix);
    int dashes = 0;
    for (char c : middle) {
        if (c == '-') {
            ++dashes;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dashes == 2 && middle.size() > std::strlen("YYYYMMDD-HHMMSS-");
}

std::vector<std::string> RunLogsToPrune(std::vector<std::string> names, std::size_t keep) {
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !IsRunLogName(n); }),
                names.end());
    std::sort(names.begin(), names.end());
    if (names.size() <= keep) return {};
    names.resize(names.size() - keep);
    return names;
}

bool OpenRunLog(const char* chosen) {
    if (chosen) return openOutput(chosen);
    const std::string folder = RunLogFolderFor(std::getenv("XDG_STATE_HOME"), g_get_home_dir());
    if (g_mkdir_with_parents(folder.c_str(), kFolderMode) != 0) {
        std::fprintf(stderr, "zorvan: cannot make the log folder '%s': %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    const std::string name = RunLogName(std::time(nullptr), long(getpid()));
    if (!openOutput(folder + "/" + name)) return false;
    pointLatestAt(folder, name);
    pruneOldLogs(folder);
    return true;
}
