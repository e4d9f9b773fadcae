// Fuzz target: the ISO 9660 reader, the disc file driver, the disc servers
// and the sjdata driver (data file DATA.SJD) over a mutated disc image served
// from memory. The input is the image's user data, 2048 bytes a sector; guest
// RAM has a guard page behind it.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "plugins/sif/cdvd_plugin.h"
#include "plugins/sif/disc_files.h"
#include "plugins/sif/disc_reader.h"
#include "plugins/sif/disc_state.h"
#include "plugins/sif/iop_memory.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/sjdata_files.h"

namespace {

constexpr size_t GUARD_SIZE = 4096;
// Guest RAM, mapped once with a guard page after it; image and imageSize point into the current
// input and are swapped on every run.
u8* ram;
const u8* image;
size_t imageSize;
u8 raw[CDVD_RAW_SECTOR];

// Masking keeps every guest address inside the mapping, so only lengths that run past the end can
// reach the guard page.
void* fuzzGetMemoryPointer(u32 address) { return ram + (address & GUEST_RAM_MASK); }
void fuzzSignalSema(s32) {}
void fuzzLog(const char*) {}

s32 readTrack(u8* msf) {
    // Turns minute, second and frame into a frame count at 75 frames a second, e.g. {0, 2, 16}
    // gives (0*60+2)*75+16 = 166.
    u32 frames = (u32(msf[0]) * 60 + msf[1]) * 75 + msf[2];
    // Frames before the lead-in and sectors starting at or past the end of the image report a
    // failed read.
    if (frames < CDVD_LEAD_IN_FRAMES) return -1;
    u64 at = u64(frames - CDVD_LEAD_IN_FRAMES) * DISC_SECTOR;
    if (at >= imageSize) return -1;
    std::memset(raw, 0, sizeof raw);
    // A last sector cut short by the input keeps zeros after its bytes, from the memset above.
    size_t size = imageSize - at < DISC_SECTOR ? imageSize - at : DISC_SECTOR;
    std::memcpy(raw + RAW_USER_DATA, image + at, size);
    return 0;
}
u8* getBuffer() { return raw; }

void setUpOnce() {
    if (ram) return;
    void* area = mmap(nullptr, GUEST_RAM_SIZE + GUARD_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ram = static_cast<u8*>(area);
    // Any access past GUEST_RAM_SIZE hits this inaccessible page and faults.
    mprotect(ram + GUEST_RAM_SIZE, GUARD_SIZE, PROT_NONE);
    NimbrelHost = {fuzzGetMemoryPointer, fuzzSignalSema, fuzzLog};
}

// One RPC call with its send data at 0x11000 and the receive buffer at 0x12000.
void call(RpcHandler handler, u32 function, const std::string& send, u32 sendSize) {
    // Clears the packet, send and receive areas (0x10000 to 0x12FFF) so nothing from the previous
    // call remains; the send data is cut to 0x1000 bytes.
    std::memset(ram + 0x10000, 0, 0x3000);
    std::memcpy(ram + 0x10000 + 0x20, &function, 4);
    std::memcpy(ram + 0x10000 + 0x24, &sendSize, 4);
    std::memcpy(ram + 0x11000, send.data(), send.size() < 0x1000 ? send.size() : 0x1000);
    handler(ram + 0x10000, ram + 0x11000, ram + 0x12000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setUpOnce();
    image = data;
    imageSize = size;
    DiscStateReset();
    IopHeapReset();
    CdvdPluginUseEntries(readTrack, getBuffer);
    const char* paths[] = {"\\SYSTEM.CNF;1", "\\A\\B\\C.BIN", "/DATA/X", "\\", "\\A\\A\\A\\A\\A\\A\\A\\A\\A"};
    for (const char* path : paths) {
        DiscEntry entry;
        DiscLookup(path, entry);
        s32 fd = DiscFileOpen(path, DISC_OPEN_READ);
        if (fd < 0) continue;
        // A 1 MiB read into a block 5000 bytes before the end of RAM: any write past the store
        // faults on the guard page.
        DiscFileRead(fd, GuestBlockAt(GUEST_RAM_SIZE - 5000), 0x100000);
        DiscFileSeek(fd, 3000, 0);
        DiscFileRead(fd, GuestBlockAt(0x100000), 70000);
        DiscFileClose(fd);
    }
    std::string search(300, '\0');
    // 14 bytes copies the path's terminator too.
    std::memcpy(search.data() + 36, "\\SYSTEM.CNF;1", 14);
    u32 result = 0x40000;
    std::memcpy(search.data() + 292, &result, 4);
    call(RPC_80000597_CdvdSearchFile, 0, search, 300);
    std::string list(1100, '\0');
    list[0] = 1;
    std::memcpy(list.data() + 4, "\\A", 3);
    call(RPC_0BADCA11_HomebrewCd, 2, list, u32(list.size()));
    std::string fetch(4, '\0');
    fetch[0] = char(200);
    call(RPC_0BADCA11_HomebrewCd, 3, fetch, 4);
    SjdataReset();
    SjdataDataFile = "\\DATA.SJD";
    s32 fd = SjdataOpen("a", 1);
    if (fd >= 0) {
        SjdataSeek(fd, 10, 0);
        SjdataRead(fd, GuestBlockAt(0x200000), 0x9000);
        // Another read placed 10 bytes before the end of RAM, after a read that moved the file
        // position.
        SjdataRead(fd, GuestBlockAt(GUEST_RAM_SIZE - 10), 100);
        SjdataClose(fd);
    }
    return 0;
}
