// The system memory server (0x80000003): IOP heap allocation and the
// LoadIopHeap check that a file exists (no data is copied).
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "plugins/sif/disc_files.h"
#include "plugins/sif/host_files.h"
#include "plugins/sif/iop_memory.h"
#include "plugins/sif/nimbrel_services.h"

namespace {

// Appears only in the not-implemented log line; the answer to an unknown function is RPC_ERROR.
constexpr u32 SYSMEM_NI_CODE = 0x0101;
// Longest path LoadIopHeap reads from the send buffer.
constexpr u32 SYSMEM_PATH_LIMIT = 1024;
// Mode 0 is the only mode that allocates; any other mode answers address 0 without touching the
// heap.
constexpr u32 ALLOC_FIRST = 0;

// The SDK's library sends the size alone (4 bytes); our runtime sends the
// mode first and the size behind it. Told apart by the send size.
constexpr u32 SDK_ALLOC_SEND_SIZE = 4;

// Tells the two layouts apart by send size alone. A 4-byte send gives mode ALLOC_FIRST and size
// from word 0. Any other size reads mode from word 0 and size from word 1, so words {1, 256} in an
// 8-byte send answer 0.
void allocSysMemory(const RpcCall& call) {
    bool sizeOnly = call.sendSize == SDK_ALLOC_SEND_SIZE;
    u32 mode = sizeOnly ? ALLOC_FIRST : SendWord(call, 0);
    u32 size = sizeOnly ? SendWord(call, 0) : SendWord(call, 1);
    NimbrelPrint("[RPC:sysmem] AllocSysMemory(ALLOC_FIRST, size=%d, NULL)\n", s32(size));
    u32 address = mode == ALLOC_FIRST ? IopHeapAlloc(size) : 0;
    RpcAnswer(call, address);
    NimbrelPrint("             addr=0x%08X\n", address);
}

// IopHeapFree's result is passed back unchanged as the answer; a nonzero result is also logged.
void freeSysMemory(const RpcCall& call) {
    u32 address = SendWord(call, 0);
    NimbrelPrint("[RPC:sysmem] FreeSysMemory(addr=0x%08X)\n", address);
    s32 result = IopHeapFree(address);
    if (result != 0) NimbrelPrint("             addr=0x%08X is not the start of an allocated block\n", address);
    RpcAnswer(call, u32(result));
}

// rfind starting at position 0 only matches at the front, so "cdrom0" and "host0" pass the checks
// for "cdrom" and "host".
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A refusal from HostPathFromGuest is logged and counts as not found. The file is opened
// read-only, seeked to its end and closed again; only whether it opens decides the result.
bool hostFileOpens(const std::string& device, const std::string& filePath) {
    HostPath path = HostPathFromGuest(device, filePath);
    if (path.refusal) {
        NimbrelPrint("             refused: %s\n", path.refusal);
        return false;
    }
    int fd = HostPathOpen(path, O_RDONLY, 0);
    if (fd < 0) return false;
    ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    return true;
}

// Only checks that the file exists: the address comes from word 0 and the path from byte 4. The
// path is split at the first colon, so "host0:data/a.bin" gives device "host0" and file
// "data/a.bin". With no colon the whole string is the device and the file path is empty.
void loadIopHeap(const RpcCall& call) {
    u32 address = SendWord(call, 0);
    GuestText path = BlockText(call.send, 4, SYSMEM_PATH_LIMIT);
    NimbrelPrint("[RPC:sysmem] LoadIopHeap(\"%s\", addr=0x%08X)\n", path.text.c_str(), address);
    size_t colon = path.text.find(':');
    std::string device = path.text.substr(0, colon);
    std::string filePath = colon == std::string::npos ? std::string() : path.text.substr(colon + 1);
    bool isDisc = startsWith(device, "cdrom");
    // Devices other than cdrom, rom and host prefixes answer RPC_ERROR before any file is touched.
    if (!isDisc && !startsWith(device, "rom") && !startsWith(device, "host")) {
        NimbrelPrint("             unsuported device: \"%s\"\n", device.c_str());
        RpcAnswer(call, RPC_ERROR);
        return;
    }
    bool opened = false;
    // A path cut at the limit or left unterminated is refused rather than opened truncated; opened
    // stays false and RPC_ERROR is answered below.
    if (!path.complete) {
        NimbrelPrint("             refused: the path is longer than %u characters or unterminated\n", SYSMEM_PATH_LIMIT);
    } else if (isDisc) {
        // The disc slot is closed at once, so a check does not keep a disc file table entry.
        s32 fd = DiscFileOpen(filePath.c_str(), DISC_OPEN_READ);
        opened = fd >= 0;
        if (opened) DiscFileClose(fd);
    } else {
        opened = hostFileOpens(device, filePath);
    }
    if (!opened) {
        NimbrelPrint("             failed\n");
        RpcAnswer(call, RPC_ERROR);
        return;
    }
    NimbrelPrint("             %s => loaded\n", path.text.c_str());
    // 0 means the file was found; nothing is written at the given address.
    RpcAnswer(call, 0);
}

}  // namespace

// Function 4 only logs word 0 of the receive buffer and gives no answer.
void RPC_80000003_SysMem(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    switch (call.function) {
    case 1: allocSysMemory(call); break;
    case 2: freeSysMemory(call); break;
    case 3: loadIopHeap(call); break;
    case 4: NimbrelPrint("             addr=0x%08X\n", BlockWord(call.recv, 0)); break;
    default:
        NimbrelPrint("[RPC:sysmem] <%d> function is not implemented (0x%04X)\n", s32(call.function), SYSMEM_NI_CODE);
        RpcAnswer(call, RPC_ERROR);
        break;
    }
}
