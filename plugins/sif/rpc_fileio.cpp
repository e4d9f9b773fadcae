// The file I/O server (0x80000001): open, close, read, write and lseek in the
// plain and the asynchronous request forms, each passed to the driver its
// device or descriptor names, and sceFsInit.
#include <cstring>
#include <string>

#include "plugins/sif/file_drivers.h"
#include "plugins/sif/host_files.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/nimbrel_version.h"
#include "plugins/sif/rom_files.h"
#include "plugins/sif/rpc_fileio.h"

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
// The function number reported in the not-implemented line.
constexpr u32 FILEIO_NI_CODE = 0x0101;
// Bytes of each end of the buffer in the read records.
constexpr u32 READ_RECORD_PART = 16;
constexpr u32 ASYNC_READ_PART = 64;
constexpr u32 COMPLETION_RECORD_SIZE = 32;
// The aligned middle of a read reaches the guest by DMA, which moves whole
// quadwords; the library copies the unaligned head and tail itself.
constexpr u32 QUADWORD = 16;
// The read buffer may come as a kernel-segment pointer (0x8... cached, 0xA...
// uncached). Clearing bit 31 alone gives the user-segment alias with the same
// caching (0x0..., 0x2...), the form the records hand back to the library,
// which copies the unaligned ends through it. The bytes themselves are reached
// by the low 25 bits whatever the segment.
constexpr u32 READ_BUFFER_MASK = 0x7FFFFFFF;
// The result address comes in whatever segment the guest chose (the library's
// is uncached, 0xA...): the top three bits name the segment, the low 29 the
// physical address written.
constexpr u32 PHYSICAL_ADDRESS_MASK = 0x1FFFFFFF;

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
    parts.aligned = (buffer + QUADWORD - 1) & ~(QUADWORD - 1);
    u32 head = parts.aligned - buffer;
    parts.startSize = s32(head < moved ? head : moved);
    parts.endSize = s32((moved - u32(parts.startSize)) % QUADWORD);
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
    BlockCopyIn(GuestBlockAt(request.resultAddress & PHYSICAL_ADDRESS_MASK), 0, resultBytes, resultBytesWritten);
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
    const FileDriver* driver = FileDriverOfDevice(device);
    if (!driver) {
        NimbrelPrint("             unsuported device: \"%s\"\n", device.c_str());
        RpcAnswer(call, RPC_ERROR);
        return;
    }
    s32 slot = driver->open(device, filePath, mode);
    s32 result = slot < 0 ? slot : slot | s32(driver->tag);
    if (result >= 0)
        NimbrelPrint("             [%s] %s => fd=0x%08X\n", device.c_str(), filePath.c_str(), u32(result));
    else
        NimbrelPrint("             [%s] %s => ERROR: %d\n", device.c_str(), filePath.c_str(), result);
    RpcAnswer(call, u32(result));
    if (result >= 0) complete(request, OP_OPEN, result, nullptr);
}

void fileClose(const RpcCall& call) {
    Request request = requestForm(call, CLOSE_ASYNC_SIZE);
    u32 fd = argWord(call, request, 0);
    NimbrelPrint("[RPC:fileio] close(fd=0x%08X)\n", fd);
    const FileDriver* driver = FileDriverOfDescriptor(fd);
    s32 result = driver ? driver->close(FileDescriptorSlot(fd)) : FileDescriptorUnknown(fd);
    RpcAnswer(call, u32(result));
    complete(request, OP_CLOSE, result, nullptr);
}

void fileRead(const RpcCall& call) {
    Request request = requestForm(call, READ_ASYNC_SIZE);
    u32 fd = argWord(call, request, 0), buffer = argWord(call, request, 1);
    s32 size = s32(argWord(call, request, 2));
    u32 readData = argWord(call, request, 3);
    NimbrelPrint("[RPC:fileio] read(fd=0x%08X, buf=0x%08X, size=%d)(_intr_data=0x%08X)\n", fd, buffer, size, readData);
    buffer &= READ_BUFFER_MASK;
    GuestBlock target = GuestBlockAt(buffer);
    s32 count;
    if (size < 0) {
        NimbrelPrint("             refused: negative size\n");
        count = -1;
    } else {
        u32 bytes = FileSizeWithinGuest(target, u32(size), "read");
        const FileDriver* driver = FileDriverOfDescriptor(fd);
        count = driver ? driver->read(FileDescriptorSlot(fd), target, bytes) : FileDescriptorUnknown(fd);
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

void fileWrite(const RpcCall& call) {
    u32 fd = SendWord(call, 0), buffer = SendWord(call, 1), size = SendWord(call, 2), mis = SendWord(call, 3);
    NimbrelPrint("[RPC:fileio] write(fd=0x%08X, buf=0x%08X, size=%d)(mis=0x%08X)\n", fd, buffer, s32(size), mis);
    GuestBlock source = GuestBlockAt(buffer);
    const FileDriver* driver = FileDriverOfDescriptor(fd);
    s32 result = driver ? driver->write(FileDescriptorSlot(fd), source, size) : FileDescriptorUnknown(fd);
    RpcAnswer(call, u32(result));
}

const char* whenceName(u32 whence) {
    static const char* const names[] = {"SEEK_SET", "SEEK_CUR", "SEEK_END"};
    return whence < 3 ? names[whence] : "SEEK_?";
}

void fileLseek(const RpcCall& call) {
    Request request = requestForm(call, LSEEK_ASYNC_SIZE);
    u32 fd = argWord(call, request, 0), whence = argWord(call, request, 2);
    s32 offset = s32(argWord(call, request, 1));
    const FileDriver* driver = FileDriverOfDescriptor(fd);
    s32 result;
    if (whence > 2)
        result = -1;  // refused before any driver, which only knows 0, 1 and 2
    else
        result = driver ? driver->seek(FileDescriptorSlot(fd), offset, s32(whence)) : FileDescriptorUnknown(fd);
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
