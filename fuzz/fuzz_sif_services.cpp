// Fuzz target: RPC calls into Nimbrel's services with random function
// numbers, packet fields, send data and buffer placements, against a fake
// guest RAM with a guard page behind it; also reset texts, bind records and
// the emulated clock.
// Host files go to a private temporary folder.
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "plugins/sif/host_files.h"
#include "plugins/sif/iop_memory.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/nimbrel_version.h"
#include "plugins/sif/rpc_fileio.h"
#include "plugins/sif/sjpcm_stream.h"

namespace {

constexpr size_t GUARD_SIZE = 4096;
u8* ram;

void* fuzzGetMemoryPointer(u32 address) { return ram + (address & GUEST_RAM_MASK); }
void fuzzSignalSema(s32) {}
void fuzzLog(const char*) {}

// SjPCM streams open a stand-in device that never pulls; emulated time (an
// input starting 0xFD) consumes their ring into the device's handoff.
bool fuzzAudioOpen(int, AudioPullFn, void*) { return true; }
void fuzzAudioNothing() {}
void fuzzAudioPause(bool) {}
const char* fuzzAudioError() { return ""; }

void setUpOnce() {
    if (ram) return;
    void* area = mmap(nullptr, GUEST_RAM_SIZE + GUARD_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) abort();
    ram = static_cast<u8*>(area);
    mprotect(ram + GUEST_RAM_SIZE, GUARD_SIZE, PROT_NONE);
    char folder[] = "/tmp/nimbrel-fuzz-XXXXXX";
    if (!mkdtemp(folder)) abort();
    mkdir((std::string(folder) + "/host").c_str(), 0700);
    HostFilesSetRoot(folder);
    NimbrelHost = {fuzzGetMemoryPointer, fuzzSignalSema, fuzzLog};
    SjpcmOutput = {fuzzAudioOpen, fuzzAudioNothing, fuzzAudioPause, fuzzAudioNothing, fuzzAudioNothing, fuzzAudioError};
}

struct Reader {
    const u8* data;
    size_t size;
    u32 take32() {
        u32 value = 0;
        for (int i = 0; i < 4 && size; ++i, ++data, --size) value |= u32(*data) << (8 * i);
        return value;
    }
    u8 take8() {
        if (!size) return 0;
        --size;
        return *data++;
    }
};

// A place in guest RAM for a buffer of this size: anywhere, or flush
// against the end of the store so that any overrun hits the guard page.
u32 placement(Reader& in, u32 size) {
    u32 choice = in.take32();
    if (choice & 1) return size >= GUEST_RAM_SIZE ? 0 : GUEST_RAM_SIZE - size;
    return (choice >> 1) & GUEST_RAM_MASK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    Reader in{data, size};
    u8 what = in.take8();
    if (what == 0xFF) {
        // A reset text of random bytes, maybe without a terminator at the end of RAM.
        u32 length = u32(in.size);
        u32 at = placement(in, length);
        std::memcpy(ram + at, in.data, in.size < GUEST_RAM_SIZE - at ? in.size : GUEST_RAM_SIZE - at);
        IopVersionFromResetText(reinterpret_cast<char*>(ram + at));
        return 0;
    }
    if (what == 0xFD) {
        static u64 clock;
        SjpcmAdvanceTime(clock += u64(in.take32()) * 64);
        return 0;
    }
    if (what == 0xFE) {
        SifBindRecord record{in.take32(), nullptr};
        NimbrelBindRecord(&record);
        return 0;
    }
    const NimbrelService& service = NimbrelServices[what % NIMBREL_SERVICE_COUNT];
    u32 packetAt = placement(in, 0x40) & ~3u;
    u32 recvAt = placement(in, 16);
    u32 function = in.take32(), sendSize = in.take32(), recvSize = in.take32();
    u32 sendLength = u32(in.size);
    u32 sendAt = placement(in, sendLength);
    if (packetAt + 0x30 <= GUEST_RAM_SIZE) {
        std::memcpy(ram + packetAt + 0x20, &function, 4);
        std::memcpy(ram + packetAt + 0x24, &sendSize, 4);
        std::memcpy(ram + packetAt + 0x2C, &recvSize, 4);
    }
    std::memcpy(ram + sendAt, in.data, in.size < GUEST_RAM_SIZE - sendAt ? in.size : GUEST_RAM_SIZE - sendAt);
    service.handler(ram + packetAt, ram + sendAt, ram + recvAt);
    // Keep the descriptor table and the heap from filling across runs.
    if ((function & 0xFF) == 0xFF) {
        FileioReset();
        IopHeapReset();
    }
    return 0;
}
