// The file I/O server (0x80000001): open, close, read, write and lseek on host
// files below the root folder, the disc and the sjdata drivers, in the plain
// and the asynchronous request forms, and sceFsInit.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "plugins/sif/disc_files.h"
#include "plugins/sif/host_files.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/rpc_fileio.h"
#include "plugins/sif/nimbrel_version.h"
#include "plugins/sif/rom_files.h"
#include "plugins/sif/sjdata_files.h"

namespace {

// Longest guest path read; the asynchronous open has 1028 bytes for it.
constexpr u32 FILEIO_PATH_LIMIT = 1024;
// Send sizes that mark the asynchronous form of each operation.
constexpr u32 OPEN_ASYNC_SIZE = 1048;
constexpr u32 CLOSE_ASYNC_SIZE = 20;
constexpr u32 READ_ASYNC_SIZE = 32;
constexpr u32 LSEEK_ASYNC_SIZE = 28;
// Semaphore id, result address and result size come first in that form.
constexpr u32 ASYNC_ARGUMENTS = 12;
// Open mode bits the service does not serve (non-blocking and the high bits).
constexpr u32 UNSUPPORTED_OPEN_FLAGS = 0xFFFFC010;
// Descriptor bits of the drivers; anything at or above 0x80 is no descriptor
// of ours. ROM files carry both bits, which no disc or sjdata slot does.
constexpr u32 DISC_FD_BIT = 0x40;
constexpr u32 SJDATA_FD_BIT = 0x20;
constexpr u32 ROM_FD_BITS = DISC_FD_BIT | SJDATA_FD_BIT;
constexpr u32 FD_LIMIT = 0x80;
// The function number reported in the not-implemented line.
constexpr u32 FILEIO_NI_CODE = 0x0101;
// Bytes of each end of the buffer in the read records.
constexpr u32 READ_RECORD_PART = 16;
constexpr u32 ASYNC_READ_PART = 64;
constexpr u32 COMPLETION_RECORD_SIZE = 32;

enum FileOp : u32 { OP_OPEN = 0, OP_CLOSE = 1, OP_READ = 2, OP_WRITE = 3, OP_LSEEK = 4, OP_FSINIT = 255 };

struct FileioState {
    u32 completionArea;  // sceFsInit's address: where completion records go
    u32 secondArea;      // kept for the log line only
};
FileioState fileio;

struct Request {
    bool async;
    s32 sema;
    u32 resultAddress;
    u32 resultSize;
    u32 args;  // offset of the plain arguments in the send buffer
};

Request requestForm(const RpcCall& call, u32 asyncSize) {
    if (call.sendSize != asyncSize) return {false, -1, 0, 0, 0};
    return {true, s32(BlockWord(call.send, 0)), BlockWord(call.send, 4), BlockWord(call.send, 8), ASYNC_ARGUMENTS};
}

u32 argWord(const RpcCall& call, const Request& request, u32 index) {
    return BlockWord(call.send, request.args + index * 4);
}

// The pieces of a read the guest library fixes up by hand: the unaligned head
// and tail of the buffer.
struct ReadParts {
    s32 startSize, endSize;
    u32 startAddress, endAddress, aligned;
};

// The library copies startSize and endSize bytes back by hand, so both stay
// within the bytes moved: a failed read moves none (its record says 0 and 0,
// never a negative size the library would copy 4 GiB of), and a read shorter
// than the unaligned head is all head.
ReadParts readParts(u32 buffer, s32 count) {
    ReadParts parts;
    u32 moved = count > 0 ? u32(count) : 0;
    parts.aligned = (buffer + 15) & ~15u;
    u32 head = parts.aligned - buffer;
    parts.startSize = s32(head < moved ? head : moved);
    parts.endSize = s32((moved - u32(parts.startSize)) % 16);
    parts.startAddress = buffer;
    parts.endAddress = parts.aligned + (moved - u32(parts.startSize) - u32(parts.endSize));
    return parts;
}

void copyGuest(u32 fromAddress, u8* to, u32 size) {
    std::memset(to, 0, size);
    BlockCopyOut(GuestBlockAt(fromAddress), 0, to, size);
}

void putWords(u8* record, const u32* words, int count) {
    for (int i = 0; i < count; ++i) {
        for (int b = 0; b < 4; ++b) record[i * 4 + b] = u8(words[i] >> (8 * b));
    }
}

// Signals the guest's semaphore and leaves the record and the result where it looks.
void complete(const Request& request, u32 op, s32 result, const ReadParts* parts) {
    if (!request.async || request.sema < 0) return;
    NimbrelHost.SignalSema(request.sema);
    u8 record[9 * 4 + 2 * ASYNC_READ_PART] = {};
    u32 head[9] = {u32(request.sema), op, request.resultAddress, request.resultSize, u32(result), 0, 0, 0, 0};
    u32 size = COMPLETION_RECORD_SIZE;
    if (parts) {
        head[5] = u32(parts->startSize);
        head[6] = u32(parts->endSize);
        head[7] = parts->startAddress;
        head[8] = parts->endAddress;
        copyGuest(parts->startAddress, record + 36, ASYNC_READ_PART);
        copyGuest(parts->endAddress, record + 36 + ASYNC_READ_PART, ASYNC_READ_PART);
        size = sizeof record;
    }
    putWords(record, head, parts ? 9 : 5);
    // Without sceFsInit there is no completion area; guest address 0 is not one.
    if (fileio.completionArea) BlockCopyIn(GuestBlockAt(fileio.completionArea), 0, record, size);
    u8 resultBytes[4];
    putWords(resultBytes, head + 4, 1);
    u32 resultBytesWritten = request.resultSize < 4 ? request.resultSize : 4;
    BlockCopyIn(GuestBlockAt(request.resultAddress & 0x1FFFFFFF), 0, resultBytes, resultBytesWritten);
}

int hostOpenFlags(u32 mode) {
    int flags = (mode & 3) == 3 ? O_RDWR : (mode & 2) ? O_WRONLY : O_RDONLY;
    if (mode & 0x100) flags |= O_APPEND;
    if (mode & 0x200) flags |= O_CREAT;
    if (mode & 0x400) flags |= O_TRUNC;
    return flags;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isRomDescriptor(u32 fd) { return fd < FD_LIMIT && (fd & ROM_FD_BITS) == ROM_FD_BITS; }
s32 romSlot(u32 fd) { return s32(fd & ~ROM_FD_BITS); }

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

// rom0: is the console's own ROM, served from the plugin: never a host file.
s32 openRomFile(const std::string& filePath, u32 mode) {
    s32 slot = RomFileOpen(filePath.c_str(), mode);
    if (slot < 0) {
        logOpenError(errno);
        return -1;
    }
    return slot | s32(ROM_FD_BITS);
}

s32 openHostFile(const std::string& device, const std::string& filePath, u32 mode) {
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

void fileOpen(const RpcCall& call) {
    Request request = requestForm(call, OPEN_ASYNC_SIZE);
    u32 mode = argWord(call, request, 0);
    u32 pathOffset = request.async ? request.args + 8 : (IopVersionAtMost2100() ? 4 : 8);
    GuestText path = BlockText(call.send, pathOffset, FILEIO_PATH_LIMIT);
    NimbrelPrint("[RPC:fileio] open(\"%s\", mode=%08X)\n", path.text.c_str(), mode);
    if (mode & UNSUPPORTED_OPEN_FLAGS) {
        NimbrelPrint("             unsuported flags: 0x%08X\n", mode & UNSUPPORTED_OPEN_FLAGS);
        RpcAnswer(call, RPC_ERROR);
        return;
    }
    if (!path.complete) {
        NimbrelPrint("             refused: the path is longer than %u characters or unterminated\n", FILEIO_PATH_LIMIT);
        RpcAnswer(call, RPC_ERROR);
        return;
    }
    size_t colon = path.text.find(':');
    std::string device = path.text.substr(0, colon);
    std::string filePath = colon == std::string::npos ? std::string() : path.text.substr(colon + 1);
    s32 result;
    if (startsWith(device, "cdrom") || startsWith(device, "cdfs")) {
        result = DiscFileOpen(filePath.c_str(), DISC_OPEN_READ);
        if (result >= 0) result |= s32(DISC_FD_BIT);
    } else if (startsWith(device, "sjdata")) {
        result = SjdataOpen(filePath.c_str(), s32(mode));
        if (result >= 0) result |= s32(SJDATA_FD_BIT);
    } else if (startsWith(device, "rom")) {
        result = openRomFile(filePath, mode);
    } else if (startsWith(device, "mc") || startsWith(device, "host")) {
        result = openHostFile(device, filePath, mode);
    } else {
        NimbrelPrint("             unsuported device: \"%s\"\n", device.c_str());
        RpcAnswer(call, RPC_ERROR);
        return;
    }
    if (result >= 0)
        NimbrelPrint("             [%s] %s => fd=0x%08X\n", device.c_str(), filePath.c_str(), u32(result));
    else
        NimbrelPrint("             [%s] %s => ERROR: %d\n", device.c_str(), filePath.c_str(), result);
    RpcAnswer(call, u32(result));
    if (result >= 0) complete(request, OP_OPEN, result, nullptr);
}

s32 unknownDescriptor(u32 fd) {
    NimbrelPrint("             fd=0x%08X was not opened by this service\n", fd);
    return -1;
}

void fileClose(const RpcCall& call) {
    Request request = requestForm(call, CLOSE_ASYNC_SIZE);
    u32 fd = argWord(call, request, 0);
    NimbrelPrint("[RPC:fileio] close(fd=0x%08X)\n", fd);
    s32 result;
    if (fd >= FD_LIMIT)
        result = unknownDescriptor(fd);
    else if (isRomDescriptor(fd))
        result = RomFileClose(romSlot(fd));
    else if (fd & DISC_FD_BIT)
        result = DiscFileClose(s32(fd & ~DISC_FD_BIT));
    else if (fd & SJDATA_FD_BIT)
        result = SjdataClose(s32(fd & ~SJDATA_FD_BIT));
    else if (fd < u32(HOST_FD_FIRST))
        result = -1;
    else
        result = HostFdLookup(s32(fd)) < 0 ? unknownDescriptor(fd) : (HostFdClose(s32(fd)) == 0 ? 0 : -1);
    RpcAnswer(call, u32(result));
    complete(request, OP_CLOSE, result, nullptr);
}

s32 readHostFile(int hostFd, const GuestBlock& target, u32 size) {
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

// A guest size that would run past the store is cut at its end.
u32 boundedSize(const GuestBlock& block, u32 size, const char* what) {
    if (size <= block.size) return size;
    NimbrelPrint("             %s size cut to %u bytes at the end of guest memory\n", what, block.size);
    return block.size;
}

void fileRead(const RpcCall& call) {
    Request request = requestForm(call, READ_ASYNC_SIZE);
    u32 fd = argWord(call, request, 0), buffer = argWord(call, request, 1);
    s32 size = s32(argWord(call, request, 2));
    u32 readData = argWord(call, request, 3);
    NimbrelPrint("[RPC:fileio] read(fd=0x%08X, buf=0x%08X, size=%d)(_intr_data=0x%08X)\n", fd, buffer, size, readData);
    buffer &= 0x7FFFFFFF;
    GuestBlock target = GuestBlockAt(buffer);
    s32 count;
    if (size < 0) {
        NimbrelPrint("             refused: negative size\n");
        count = -1;
    } else {
        u32 bytes = boundedSize(target, u32(size), "read");
        if (fd >= FD_LIMIT)
            count = unknownDescriptor(fd);
        else if (isRomDescriptor(fd))
            count = RomFileRead(romSlot(fd), target, bytes);
        else if (fd & DISC_FD_BIT)
            count = DiscFileRead(s32(fd & ~DISC_FD_BIT), target, bytes);
        else if (fd & SJDATA_FD_BIT)
            count = SjdataRead(s32(fd & ~SJDATA_FD_BIT), target, bytes);
        else if (HostFdLookup(s32(fd)) < 0)
            count = unknownDescriptor(fd);
        else
            count = readHostFile(HostFdLookup(s32(fd)), target, bytes);
    }
    if (count > 0) NoteBlockWritten(target, 0, u32(count));
    RpcAnswer(call, u32(count));
    ReadParts parts = readParts(buffer, count);
    if (request.async) {
        // A failed read completes too, with its error and nothing moved: the
        // guest waits for every asynchronous request. End of file (0) does not.
        if (count != 0) complete(request, OP_READ, count, &parts);
        return;
    }
    // The record is written for every plain read, a failed one included: the
    // library's completion code reads it whatever the count, and a record left
    // from an earlier read would copy that read's bytes again.
    u8 record[16 + 2 * READ_RECORD_PART];
    u32 words[4] = {u32(parts.startSize), u32(parts.endSize), parts.startAddress, parts.endAddress};
    putWords(record, words, 4);
    copyGuest(parts.startAddress, record + 16, READ_RECORD_PART);
    copyGuest(parts.endAddress, record + 16 + READ_RECORD_PART, READ_RECORD_PART);
    BlockCopyIn(GuestBlockAt(readData), 0, record, sizeof record);
    if (parts.startSize != 0 || parts.endSize != 0) {
        s32 middle = count - parts.startSize - parts.endSize;
        NimbrelPrint("                  startsize=%d|0x%08X<-%d->0x%08X|endsize=%d\n", parts.startSize, parts.aligned,
                     middle, parts.aligned + u32(middle), parts.endSize);
    }
}

s32 writeHostFile(int hostFd, const GuestBlock& source, u32 size) {
    u32 done = 0;
    while (done < size) {
        ssize_t put = ::write(hostFd, source.data + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return done ? s32(done) : -1;
        done += u32(put);
    }
    return s32(done);
}

// The program's own output: the bytes go to the host as they are (at most
// size, never past guest RAM; nothing for a negative size), and the log keeps
// its line of text up to the first NUL.
void writeProgramOutput(u32 fd, const GuestBlock& source, u32 size) {
    u32 bytes = s32(size) < 0 ? 0 : size;
    GuestText text = BlockText(source, 0, bytes);
    NimbrelPrint("%s\n", text.text.c_str());
    bytes = bytes < source.size ? bytes : source.size;
    if (NimbrelProgramOutputHook && bytes) NimbrelProgramOutputHook(s32(fd), source.data, bytes);
}

void fileWrite(const RpcCall& call) {
    u32 fd = SendWord(call, 0), buffer = SendWord(call, 1), size = SendWord(call, 2), mis = SendWord(call, 3);
    NimbrelPrint("[RPC:fileio] write(fd=0x%08X, buf=0x%08X, size=%d)(mis=0x%08X)\n", fd, buffer, s32(size), mis);
    GuestBlock source = GuestBlockAt(buffer);
    s32 result;
    if (fd >= FD_LIMIT) {
        result = unknownDescriptor(fd);
    } else if (isRomDescriptor(fd)) {
        NimbrelPrint("             refused: rom0: is read-only\n");
        result = -1;
    } else if (fd & DISC_FD_BIT) {
        result = DiscFileWrite(s32(fd & ~DISC_FD_BIT), source, boundedSize(source, size, "write"));
    } else if (fd & SJDATA_FD_BIT) {
        result = SjdataWrite(s32(fd & ~SJDATA_FD_BIT), source, boundedSize(source, size, "write"));
    } else if (fd == 0) {
        result = -1;
    } else if (fd == 1 || fd == 2) {
        writeProgramOutput(fd, source, size);
        result = s32(size);
    } else if (HostFdLookup(s32(fd)) < 0) {
        result = unknownDescriptor(fd);
    } else if (s32(size) < 0) {
        NimbrelPrint("             refused: negative size\n");
        result = -1;
    } else {
        result = writeHostFile(HostFdLookup(s32(fd)), source, boundedSize(source, size, "write"));
    }
    RpcAnswer(call, u32(result));
}

const char* whenceName(u32 whence) {
    static const char* const names[] = {"SEEK_SET", "SEEK_CUR", "SEEK_END"};
    return whence < 3 ? names[whence] : "SEEK_?";
}

// The guest's position is a signed 32-bit word: a host file that reaches past
// 2 GiB cannot be seeked there (the answer would read as an error code or a
// wrong place), so such a seek fails and leaves the position as it was.
s32 seekHostFile(int hostFd, s32 offset, u32 whence) {
    off_t before = ::lseek(hostFd, 0, SEEK_CUR);
    off_t position = ::lseek(hostFd, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
    if (position <= off_t(INT32_MAX)) return s32(position);
    ::lseek(hostFd, before, SEEK_SET);
    return -1;
}

void fileLseek(const RpcCall& call) {
    Request request = requestForm(call, LSEEK_ASYNC_SIZE);
    u32 fd = argWord(call, request, 0), whence = argWord(call, request, 2);
    s32 offset = s32(argWord(call, request, 1));
    s32 result;
    if (whence > 2)
        result = -1;
    else if (fd >= FD_LIMIT)
        result = unknownDescriptor(fd);
    else if (isRomDescriptor(fd))
        result = RomFileSeek(romSlot(fd), offset, s32(whence));
    else if (fd & DISC_FD_BIT)
        result = DiscFileSeek(s32(fd & ~DISC_FD_BIT), offset, s32(whence));
    else if (fd & SJDATA_FD_BIT)
        result = SjdataSeek(s32(fd & ~SJDATA_FD_BIT), offset, s32(whence));
    else if (HostFdLookup(s32(fd)) < 0)
        result = unknownDescriptor(fd);
    else
        result = seekHostFile(HostFdLookup(s32(fd)), offset, whence);
    NimbrelPrint("[RPC:fileio] lseek(fd=0x%08X, off=%d, %s) => %d(0x%08X)\n", fd, offset, whenceName(whence), result,
                 u32(result));
    RpcAnswer(call, u32(result));
    if (request.async && request.sema >= 0) {
        complete(request, OP_LSEEK, result, nullptr);
        RpcAnswer(call, 1);
    }
}

void fileSceFsInit(const RpcCall& call) {
    fileio.completionArea = SendWord(call, 0);
    fileio.secondArea = call.sendSize >= 8 ? SendWord(call, 1) : fileio.completionArea;
    NimbrelPrint("[RPC:fileio] sceFsInit(addr=0x%08X, addr2=0x%08X) => %4s\n", fileio.completionArea,
                 fileio.secondArea, IopVersion);
    RpcAnswer(call, IopVersionWord());
}

}  // namespace

void RPC_80000001_FileIO(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    switch (call.function) {
    case OP_OPEN: fileOpen(call); break;
    case OP_CLOSE: fileClose(call); break;
    case OP_READ: fileRead(call); break;
    case OP_WRITE: fileWrite(call); break;
    case OP_LSEEK: fileLseek(call); break;
    case OP_FSINIT: fileSceFsInit(call); break;
    default:
        NimbrelPrint("[RPC:fileio] <0x%02X> function is not implemented (0x%04X)\n", call.function, FILEIO_NI_CODE);
        RpcAnswer(call, RPC_ERROR);
        break;
    }
}

void FileioReset() {
    fileio = {};
    HostFilesCloseAll();
    RomFilesReset();
}
