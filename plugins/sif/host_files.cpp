// Safe host paths and the guest's descriptor table. Guest paths never reach
// the host file system as text: they are cut into components, checked, and
// opened relative to a folder with the kernel refusing any escape.
#include "plugins/sif/host_files.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

std::string hostRoot = ".";
bool walkComponentsOnly = false;
int hostFds[HOST_FD_LIMIT];  // host descriptor + 1 per guest descriptor; 0 = free

std::vector<std::string> splitComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Folds "." and ".." lexically; false when ".." would climb out of the folder.
bool cleanRelative(const std::string& path, std::string& clean) {
    std::vector<std::string> kept;
    for (const std::string& part : splitComponents(path)) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (kept.empty()) return false;
            kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    clean.clear();
    for (const std::string& part : kept) clean += (clean.empty() ? "" : "/") + part;
    return true;
}

// Where the kernel has no openat2: walk the components without following any
// symbolic link (the path is already free of "..").
int openWithoutLinks(int folderFd, const std::string& relative, int flags, int permissions) {
    std::vector<std::string> parts = splitComponents(relative);
    int dirFd = dup(folderFd);
    for (size_t i = 0; dirFd >= 0 && i + 1 < parts.size(); ++i) {
        int next = openat(dirFd, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int saved = errno;
        close(dirFd);
        errno = saved;
        dirFd = next;
    }
    if (dirFd < 0) return -1;
    int fd = openat(dirFd, parts.back().c_str(), flags | O_NOFOLLOW, permissions);
    int saved = errno;
    close(dirFd);
    errno = saved;
    return fd;
}

int openBeneath(int folderFd, const std::string& relative, int flags, int permissions) {
    if (walkComponentsOnly) return openWithoutLinks(folderFd, relative, flags, permissions);
    open_how how = {};
    how.flags = u64(flags);
    how.mode = (flags & O_CREAT) ? u64(permissions) : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd = syscall(SYS_openat2, folderFd, relative.c_str(), &how, sizeof how);
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) return openWithoutLinks(folderFd, relative, flags, permissions);
    return int(fd);
}

}  // namespace

void HostFilesSetRoot(const char* dir) { hostRoot = (dir && *dir) ? dir : "."; }
const std::string& HostFilesRoot() { return hostRoot; }
void HostFilesWalkComponentsOnly(bool on) { walkComponentsOnly = on; }

HostPath HostPathFromGuest(const std::string& device, const std::string& filePath) {
    HostPath path{"", "", nullptr};
    std::string file = filePath;
    for (char& c : file)
        if (c == '\\') c = '/';
    if (file.size() >= 3 && file[1] == ':' && file[2] == '/') {
        path.refusal = "drive prefixes are not served";
        return path;
    }
    bool absolute = !file.empty() && file[0] == '/';
    // The absolute form is served from the device's own folder beside host/.
    path.folder = absolute ? device : "host";
    if (path.folder.find_first_of("/\\") != std::string::npos || path.folder.find('\0') != std::string::npos) {
        path.refusal = "the device name is not a folder name";
        return path;
    }
    if (file.find('\0') != std::string::npos || !cleanRelative(file, path.relative)) {
        path.refusal = "the path leaves the host folder";
        return path;
    }
    if (path.relative.empty()) path.refusal = "the path names no file";
    return path;
}

std::string HostPathText(const HostPath& path) { return path.folder + "/" + path.relative; }

int HostPathOpen(const HostPath& path, int flags, int permissions) {
    if (path.refusal) {
        errno = EACCES;
        return -1;
    }
    int rootFd = open(hostRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) return -1;
    // The folders themselves are the user's choice (host/ may be a link to a
    // game's folder); only what lies inside them is the guest's.
    int folderFd = openat(rootFd, path.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int saved = errno;
    close(rootFd);
    if (folderFd < 0) {
        errno = saved;
        return -1;
    }
    // Non-blocking only while opening, so that a FIFO cannot hang the emulator.
    int fd = openBeneath(folderFd, path.relative, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, permissions);
    saved = errno;
    close(folderFd);
    if (fd < 0) {
        errno = saved;
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

s32 HostFdAdopt(int hostFd) {
    for (s32 guestFd = HOST_FD_FIRST; guestFd < HOST_FD_LIMIT; ++guestFd) {
        if (hostFds[guestFd] == 0) {
            hostFds[guestFd] = hostFd + 1;
            return guestFd;
        }
    }
    close(hostFd);
    return -1;
}

bool HostFdAdoptAt(s32 guestFd, int hostFd) {
    if (guestFd < HOST_FD_FIRST || guestFd >= HOST_FD_LIMIT || hostFds[guestFd] != 0) {
        close(hostFd);
        return false;
    }
    hostFds[guestFd] = hostFd + 1;
    return true;
}

int HostFdLookup(s32 guestFd) {
    if (guestFd < HOST_FD_FIRST || guestFd >= HOST_FD_LIMIT) return -1;
    return hostFds[guestFd] - 1;
}

int HostFdClose(s32 guestFd) {
    int hostFd = HostFdLookup(guestFd);
    if (hostFd < 0) return -1;
    hostFds[guestFd] = 0;
    return close(hostFd);
}

void HostFilesCloseAll() {
    for (s32 guestFd = HOST_FD_FIRST; guestFd < HOST_FD_LIMIT; ++guestFd) HostFdClose(guestFd);
}
