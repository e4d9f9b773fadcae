// Nimbrel's part of a save state: the disc drive, the IOP modules the program
// loaded, the SjPCM stream and the host files the program holds open, each by
// its path below the host root, its open mode and its position, reopened on
// load. A file gone since the save is named and the load refused.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "plugins/ps2e_types.h"
#include "plugins/sif/disc_files.h"
#include "plugins/sif/disc_state.h"
#include "plugins/sif/host_files.h"
#include "plugins/sif/iop_modules.h"
#include "plugins/sif/rom_files.h"
#include "plugins/sif/sjpcm_stream.h"

#define NIMBREL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Raised whenever a record below changes its layout.
constexpr u32 kStateMagic = 0x5453424E;  // "NBST"
constexpr u32 kStateVersion = 1;
// A host path kept in a state: the guest's own paths are bounded well below it.
constexpr u32 kPathLimit = PATH_MAX;
// Only these open flags are kept: the file exists, so no create nor truncate.
constexpr int kReopenFlags = O_ACCMODE | O_APPEND;

struct OpenHostFile {
    s32 guestFd;
    s32 flags;
    s64 position;
    std::string path;  // below the host root, as HostPath's folder/relative
};

struct Writer {
    std::vector<u8>& bytes;
    template <typename T>
    void put(const T& value) {
        const u8* p = reinterpret_cast<const u8*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
    }
};

struct Reader {
    const u8* data;
    u64 size;
    u64 at = 0;
    bool ok = true;
    template <typename T>
    T get() {
        T value{};
        if (!ok || size - at < sizeof value) {
            ok = false;
            return value;
        }
        std::memcpy(&value, data + at, sizeof value);
        at += sizeof value;
        return value;
    }
};

std::int64_t refuse(PluginStateMessageFn message, const std::string& text) {
    if (message) message(text.c_str());
    return -1;
}

// Files of the disc (sjdata's included, which read through it) and of rom0:
// are not kept in a state yet: saving while one is open refuses, rather
// than losing the file on load.
bool otherFilesOpen(std::string& problem) {
    for (s32 fd = 0; fd < DISC_FILE_SLOTS; ++fd) {
        if (DiscFileIsOpen(fd)) {
            problem = "a disc file is open (slot " + std::to_string(fd) + "); states cannot hold disc files yet";
            return true;
        }
    }
    for (s32 fd = 0; fd < ROM_FILE_SLOTS; ++fd) {
        if (RomFileIsOpen(fd)) {
            problem = "a rom0: file is open (slot " + std::to_string(fd) + "); states cannot hold rom0: files yet";
            return true;
        }
    }
    return false;
}

// The open host files, by the path the descriptor names now; false when one
// cannot be named below the root (its reason in problem).
bool collectHostFiles(std::vector<OpenHostFile>& files, std::string& problem) {
    char rootBuffer[PATH_MAX];
    if (!realpath(HostFilesRoot().c_str(), rootBuffer)) {
        problem = "the host folder cannot be resolved";
        return false;
    }
    const std::string root = std::string(rootBuffer) + "/";
    for (s32 guestFd = HOST_FD_FIRST; guestFd < HOST_FD_LIMIT; ++guestFd) {
        const int hostFd = HostFdLookup(guestFd);
        if (hostFd < 0) continue;
        char link[64], target[PATH_MAX];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", hostFd);
        const ssize_t length = readlink(link, target, sizeof target - 1);
        if (length <= 0) {
            problem = "host file " + std::to_string(guestFd) + " cannot be named: " + std::strerror(errno);
            return false;
        }
        target[length] = '\0';
        if (std::strncmp(target, root.c_str(), root.size()) != 0) {
            problem = std::string("host file ") + target + " lies outside the host folder";
            return false;
        }
        OpenHostFile file{guestFd, fcntl(hostFd, F_GETFL) & kReopenFlags, lseek(hostFd, 0, SEEK_CUR),
                          std::string(target + root.size())};
        if (file.position < 0) file.position = 0;
        files.push_back(std::move(file));
    }
    return true;
}

std::vector<u8> saveBytes(const std::vector<OpenHostFile>& files) {
    std::vector<u8> bytes;
    Writer out{bytes};
    out.put(kStateMagic);
    out.put(kStateVersion);
    out.put(Disc);
    out.put(IopModules);
    out.put(SjpcmStream);
    out.put(u32(files.size()));
    for (const OpenHostFile& file : files) {
        out.put(file.guestFd);
        out.put(file.flags);
        out.put(file.position);
        out.put(u32(file.path.size()));
        bytes.insert(bytes.end(), file.path.begin(), file.path.end());
    }
    return bytes;
}

struct LoadedState {
    DiscState disc;
    IopModuleState modules;
    std::vector<OpenHostFile> files;
};

// SjpcmStream is 100 KB and more: read straight into its place only on load.
bool parse(const u8* data, u64 size, LoadedState& state, SjpcmStreamRecord* stream, std::string& problem) {
    Reader in{data, size};
    if (in.get<u32>() != kStateMagic || in.get<u32>() != kStateVersion) {
        problem = "not a state of this SIF plugin's version";
        return false;
    }
    state.disc = in.get<DiscState>();
    state.modules = in.get<IopModuleState>();
    if (!in.ok || size - in.at < sizeof(SjpcmStreamRecord)) {
        problem = "the SIF section is cut short";
        return false;
    }
    // The ring's counters decide where it reads and writes: bounded here.
    const u8* ring = data + in.at + offsetof(SjpcmStreamRecord, ring);
    for (size_t offset : {offsetof(PcmRing, readFrame), offsetof(PcmRing, frameCount), offsetof(PcmRing, firstBlock),
                          offsetof(PcmRing, blockCount), offsetof(PcmRing, firstBlockLeft)}) {
        u32 counter = 0;
        std::memcpy(&counter, ring + offset, sizeof counter);
        if (counter > PCM_RING_FRAMES || (counter == PCM_RING_FRAMES && offset != offsetof(PcmRing, frameCount) &&
                                          offset != offsetof(PcmRing, blockCount) &&
                                          offset != offsetof(PcmRing, firstBlockLeft))) {
            problem = "the SjPCM ring's counters are beyond the ring";
            return false;
        }
    }
    if (stream) std::memcpy(static_cast<void*>(stream), data + in.at, sizeof(SjpcmStreamRecord));
    in.at += sizeof(SjpcmStreamRecord);
    const u32 count = in.get<u32>();
    if (!in.ok || count > u32(HOST_FD_LIMIT - HOST_FD_FIRST)) {
        problem = "the SIF section names more host files than can be open";
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        OpenHostFile file;
        file.guestFd = in.get<s32>();
        file.flags = in.get<s32>();
        file.position = in.get<s64>();
        const u32 length = in.get<u32>();
        if (!in.ok || length == 0 || length > kPathLimit || size - in.at < length || file.position < 0 ||
            file.guestFd < HOST_FD_FIRST || file.guestFd >= HOST_FD_LIMIT || (file.flags & ~kReopenFlags) != 0) {
            problem = "a host file of the SIF section is malformed";
            return false;
        }
        file.path.assign(reinterpret_cast<const char*>(data + in.at), length);
        in.at += length;
        if (file.path.find('\0') != std::string::npos) {
            problem = "a host file path of the SIF section is malformed";
            return false;
        }
        state.files.push_back(std::move(file));
    }
    if (in.at != size) {
        problem = "the SIF section has bytes past its end";
        return false;
    }
    return true;
}

// Opens a saved file through the same checks as a guest open.
int reopen(const OpenHostFile& file, std::string& problem) {
    const size_t slash = file.path.find('/');
    HostPath path{slash == std::string::npos ? file.path : file.path.substr(0, slash),
                  slash == std::string::npos ? "" : file.path.substr(slash + 1), nullptr};
    const int hostFd = HostPathOpen(path, file.flags, 0);
    if (hostFd < 0) {
        problem = "the host file " + file.path + " cannot be reopened: " + std::strerror(errno);
        return -1;
    }
    if (lseek(hostFd, file.position, SEEK_SET) < 0) {
        problem = "the host file " + file.path + " cannot be positioned: " + std::strerror(errno);
        close(hostFd);
        return -1;
    }
    return hostFd;
}

}  // namespace

// Host, when a state is saved or loaded (see PluginFreezeStateFn).
NIMBREL_EXPORT std::int64_t NimbrelFreezeState(std::int32_t mode, std::uint8_t* data, std::uint64_t size,
                                              PluginStateMessageFn message) {
    std::string problem;
    if (mode == PLUGIN_STATE_SIZE || mode == PLUGIN_STATE_SAVE) {
        std::vector<OpenHostFile> files;
        if (otherFilesOpen(problem) || !collectHostFiles(files, problem)) return refuse(message, problem);
        const std::vector<u8> bytes = saveBytes(files);
        if (mode == PLUGIN_STATE_SIZE) return std::int64_t(bytes.size());
        if (size != bytes.size() || data == nullptr) return refuse(message, "the host files changed while saving");
        std::memcpy(data, bytes.data(), bytes.size());
        return 0;
    }
    if (mode != PLUGIN_STATE_CHECK && mode != PLUGIN_STATE_LOAD) return refuse(message, "unknown freeze mode");
    LoadedState state;
    if (!parse(data, size, state, nullptr, problem)) return refuse(message, problem);
    if (mode == PLUGIN_STATE_CHECK) {
        for (const OpenHostFile& file : state.files) {
            const int hostFd = reopen(file, problem);
            if (hostFd < 0) return refuse(message, problem);
            close(hostFd);
        }
        return 0;
    }
    // The device this process opened (or not) stays: only the stream's own
    // bookkeeping comes from the state.
    const bool audible = SjpcmStream.audible;
    const float gain = SjpcmStream.settingsGain;
    parse(data, size, state, &SjpcmStream, problem);
    SjpcmStream.audible = audible;
    SjpcmStream.settingsGain = gain;
    Disc = state.disc;
    IopModules = state.modules;
    HostFilesCloseAll();
    for (const OpenHostFile& file : state.files) {
        const int hostFd = reopen(file, problem);
        if (hostFd >= 0) HostFdAdoptAt(file.guestFd, hostFd);
    }
    return 0;
}
