// The file service's driver table: what each driver does for open, close,
// read, write and lseek on its own slots, host files below the root folder
// included.
#include "plugins/sif/file_drivers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "plugins/sif/disc_files.h"
#include "plugins/sif/host_files.h"
#include "plugins/sif/rom_files.h"
#include "plugins/sif/sjdata_files.h"

namespace {

// Every driver's slots must fit below the driver bits.
static_assert(HOST_FD_LIMIT <= FD_SLOT_LIMIT);
static_assert(DISC_FILE_SLOTS <= FD_SLOT_LIMIT);
static_assert(SJDATA_SLOTS <= FD_SLOT_LIMIT);
static_assert(ROM_FILE_SLOTS <= FD_SLOT_LIMIT);

// The guest's standard streams: 0 is never read or written, what the program
// writes to 1 and 2 is its own output.
constexpr s32 GUEST_STDIN = 0;
constexpr s32 GUEST_STDOUT = 1;
constexpr s32 GUEST_STDERR = 2;

// Guest open mode bits: bits 0-1 the access, then append, create and truncate.
constexpr u32 MODE_READ = 0x1;
constexpr u32 MODE_WRITE = 0x2;
constexpr u32 MODE_APPEND = 0x100;
constexpr u32 MODE_CREATE = 0x200;
constexpr u32 MODE_TRUNCATE = 0x400;

void logOpenError(int error) {
    switch (error) {
    case ENOENT: NimbrelPrint("             ENOENT File or path not found\n"); break;
    case EACCES:
        NimbrelPrint("             EACCES Tried to open read-only file for writing, or file\u2019s sharing mode does "
                     "not allow specified operations, or given path is directory\n");
        break;
    case EEXIST: NimbrelPrint("             EEXIST _O_CREAT and _O_EXCL flags specified, but filename already exists\n"); break;
    case EINVAL: NimbrelPrint("             EINVAL Invalid oflag or pmode argument\n"); break;
    case EMFILE: NimbrelPrint("             EMFILE No more file handles available (too many open files)\n"); break;
    case EXDEV: NimbrelPrint("             refused: a link leads outside the host folder\n"); break;
    case ELOOP: NimbrelPrint("             refused: a symbolic link that is not followed\n"); break;
    default: NimbrelPrint("             errno=%d\n", error); break;
    }
}

int hostOpenFlags(u32 mode) {
    const u32 access = mode & (MODE_READ | MODE_WRITE);
    int flags = access == (MODE_READ | MODE_WRITE) ? O_RDWR : (access & MODE_WRITE) ? O_WRONLY : O_RDONLY;
    if (mode & MODE_APPEND) flags |= O_APPEND;
    if (mode & MODE_CREATE) flags |= O_CREAT;
    if (mode & MODE_TRUNCATE) flags |= O_TRUNC;
    return flags;
}

s32 hostOpen(const std::string& device, const std::string& filePath, u32 mode) {
    HostPath path = HostPathFromGuest(device, filePath);
    if (path.refusal) {
        NimbrelPrint("             refused: %s\n", path.refusal);
        return -1;
    }
    int hostFd = HostPathOpen(path, hostOpenFlags(mode), 0600);
    if (hostFd < 0) {
        logOpenError(errno);
        return -1;
    }
    s32 guestFd = HostFdAdopt(hostFd);
    if (guestFd < 0) logOpenError(EMFILE);
    return guestFd;
}

s32 hostClose(s32 slot) {
    // The standard streams are the emulator's, not the guest's to close.
    if (slot < HOST_FD_FIRST) return -1;
    if (HostFdLookup(slot) < 0) return FileDescriptorUnknown(u32(slot));
    return HostFdClose(slot) == 0 ? 0 : -1;
}

s32 hostRead(s32 slot, const GuestBlock& target, u32 size) {
    int hostFd = HostFdLookup(slot);
    if (hostFd < 0) return FileDescriptorUnknown(u32(slot));
    u32 done = 0;
    while (done < size) {
        ssize_t got = ::read(hostFd, target.data + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return done ? s32(done) : -1;
        if (got == 0) break;
        done += u32(got);
    }
    return s32(done);
}

// The program's own output: the bytes go to the host as they are (at most
// size, never past guest RAM; nothing for a negative size), and the log keeps
// its line of text up to the first NUL.
void writeProgramOutput(s32 fd, const GuestBlock& source, u32 size) {
    u32 bytes = s32(size) < 0 ? 0 : size;
    GuestText text = BlockText(source, 0, bytes);
    NimbrelPrint("%s\n", text.text.c_str());
    bytes = bytes < source.size ? bytes : source.size;
    if (NimbrelProgramOutputHook && bytes) NimbrelProgramOutputHook(fd, source.data, bytes);
}

s32 hostWrite(s32 slot, const GuestBlock& source, u32 size) {
    if (slot == GUEST_STDIN) return -1;
    if (slot == GUEST_STDOUT || slot == GUEST_STDERR) {
        writeProgramOutput(slot, source, size);
        return s32(size);
    }
    int hostFd = HostFdLookup(slot);
    if (hostFd < 0) return FileDescriptorUnknown(u32(slot));
    if (s32(size) < 0) {
        NimbrelPrint("             refused: negative size\n");
        return -1;
    }
    size = FileSizeWithinGuest(source, size, "write");
    u32 done = 0;
    while (done < size) {
        ssize_t put = ::write(hostFd, source.data + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return done ? s32(done) : -1;
        done += u32(put);
    }
    return s32(done);
}

// The guest's position is a signed 32-bit word: a host file that reaches past
// 2 GiB cannot be seeked there (the answer would read as an error code or a
// wrong place), so such a seek fails and leaves the position as it was.
s32 hostSeek(s32 slot, s32 offset, s32 whence) {
    int hostFd = HostFdLookup(slot);
    if (hostFd < 0) return FileDescriptorUnknown(u32(slot));
    off_t before = ::lseek(hostFd, 0, SEEK_CUR);
    off_t position = ::lseek(hostFd, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
    if (position <= off_t(INT32_MAX)) return s32(position);
    ::lseek(hostFd, before, SEEK_SET);
    return -1;
}

// The disc serves reading only, whatever mode the guest asked for.
s32 discOpen(const std::string&, const std::string& path, u32) { return DiscFileOpen(path.c_str(), DISC_OPEN_READ); }
s32 discWrite(s32 slot, const GuestBlock& source, u32 size) {
    return DiscFileWrite(slot, source, FileSizeWithinGuest(source, size, "write"));
}

s32 sjdataOpen(const std::string&, const std::string& path, u32 mode) { return SjdataOpen(path.c_str(), s32(mode)); }
s32 sjdataWrite(s32 slot, const GuestBlock& source, u32 size) {
    return SjdataWrite(slot, source, FileSizeWithinGuest(source, size, "write"));
}

// rom0: is the console's own ROM, served from the plugin: never a host file.
s32 romOpen(const std::string&, const std::string& path, u32 mode) {
    s32 slot = RomFileOpen(path.c_str(), mode);
    if (slot < 0) logOpenError(errno);
    return slot;
}
s32 romWrite(s32, const GuestBlock&, u32) {
    NimbrelPrint("             refused: rom0: is read-only\n");
    return -1;
}

// Indexed by the driver bits of a descriptor.
constexpr FileDriver fileDrivers[] = {
    {{"host", "mc"}, 0x00, hostOpen, hostClose, hostRead, hostWrite, hostSeek},
    {{"sjdata", nullptr}, 0x20, sjdataOpen, SjdataClose, SjdataRead, sjdataWrite, SjdataSeek},
    {{"cdrom", "cdfs"}, 0x40, discOpen, DiscFileClose, DiscFileRead, discWrite, DiscFileSeek},
    {{"rom", nullptr}, 0x60, romOpen, RomFileClose, RomFileRead, romWrite, RomFileSeek},
};
constexpr u32 FILE_DRIVER_COUNT = sizeof fileDrivers / sizeof fileDrivers[0];

constexpr bool everyTagIsItsRow() {
    for (u32 i = 0; i < FILE_DRIVER_COUNT; ++i)
        if (fileDrivers[i].tag != i << FD_DRIVER_SHIFT) return false;
    return FILE_DRIVER_COUNT << FD_DRIVER_SHIFT == FD_LIMIT;
}
static_assert(everyTagIsItsRow());

}  // namespace

const FileDriver* FileDriverOfDevice(const std::string& device) {
    for (const FileDriver& driver : fileDrivers)
        for (const char* prefix : driver.devices)
            if (prefix && device.rfind(prefix, 0) == 0) return &driver;
    return nullptr;
}

const FileDriver* FileDriverOfDescriptor(u32 fd) {
    if (fd >= FD_LIMIT) return nullptr;
    return &fileDrivers[fd >> FD_DRIVER_SHIFT];
}

s32 FileDescriptorUnknown(u32 fd) {
    NimbrelPrint("             fd=0x%08X was not opened by this service\n", fd);
    return -1;
}

u32 FileSizeWithinGuest(const GuestBlock& block, u32 size, const char* what) {
    if (size <= block.size) return size;
    NimbrelPrint("             %s size cut to %u bytes at the end of guest memory\n", what, block.size);
    return block.size;
}
