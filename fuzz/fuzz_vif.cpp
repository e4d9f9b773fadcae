// Fuzz target: the VIF1 or VIF0 command stream, handed straight to the
// decoder or laid out in main RAM as a DMA source chain started on channel 1
// or 0. The GS entries read every word they are given, so a block that
// reaches outside its memory shows under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/print.h"
#include "dma/DMA_main.h"
#include "kernel/kernel_reset.h"
#include "memory/r5900_memory.h"
#include "vu/VIF_main.h"
#include "vu/vu_state.h"

namespace {

constexpr u32 CHAIN_ADDRESS = 0x1000;
volatile u32 sink;

void quiet(const char*) {}

// The plugin is promised blocks that start on a quadword, wherever the
// DIRECT code sat in the stream.
void readBlock(const u32* words, u32 quadwords) {
    if (reinterpret_cast<uintptr_t>(words) % 16 != 0) {
        std::fprintf(stderr, "GIF block handed to the GS plugin at %p: not quadword-aligned\n",
                     static_cast<const void*>(words));
        std::abort();
    }
    u32 sum = 0;
    for (u32 i = 0; i < quadwords * 4; ++i) sum += words[i];
    sink = sum;
}

// As the GS plugin walks a VU1 packet: tags until EOP, at most 1024 quadwords.
void readPacket(const u32* packet) {
    u32 position = 0, sum = 0;
    while (position < 1024) {
        const u32* tag = packet + 4 * position;
        const u32 nloop = tag[0] & 0x7FFF, flg = (tag[1] >> 26) & 3;
        u32 nreg = (tag[1] >> 28) & 0xF;
        if (nreg == 0) nreg = 16;
        const u32 data = flg == 0 ? nloop * nreg : flg == 1 ? (nloop * nreg + 1) / 2 : nloop;
        for (u32 q = 1; q <= data && position + q < 1024; ++q) sum += packet[4 * (position + q)];
        position += 1 + data;
        if (tag[0] & 0x8000) break;
    }
    sink = sum;
}

bool setUpOnce() {
    PrintTargets = {};
    PrintTargets.EmuPane = quiet;
    PrintTargets.DmaPane = quiet;
    if (!MipsMemoryAlloc() || !MipsSpecialAreaMemoryAlloc() || !MipsSPRMemoryAlloc()) return false;
    MemoryDevices.DmaUpdate = DmaUpdate;
    MemoryDevices.VIF0Update = VIF0Update;
    MemoryDevices.VIF1Update = VIF1Update;
    MemoryDevices.GSgifTransfer = readBlock;
    MemoryDevices.GSgifTransfer2 = readPacket;
    return true;
}

void guestWrite(u32 address, u32 value) {
    Reg128 data{};
    data.UW[0] = value;
    MipsMemoryWrite(data, DataType::W, address, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUpOnce();
    if (!ready || size < 1) return 0;
    VU1Reset();
    VU0Reset();
    VIF1_TransferAbandoned = 0;
    VIF0_TransferAbandoned = 0;
    const bool asChain = data[0] & 1;
    const bool onVif0 = data[0] & 2;
    ++data;
    --size;
    if (!asChain) {
        // An exact-size copy: a read past the last word leaves the allocation.
        std::vector<u32> words(size / 4);
        if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
        (onVif0 ? VIF0Transfer : VIF1Transfer)(words.data(), u32(words.size()));
        return 0;
    }
    const size_t room = MAIN_RAM_SIZE - CHAIN_ADDRESS;
    std::memcpy(MipsMemory + CHAIN_ADDRESS, data, size < room ? size : room);
    const u32 channelBase = onVif0 ? 0x10008000 : 0x10009000;
    guestWrite(channelBase + 0x30, CHAIN_ADDRESS);
    guestWrite(channelBase, 0x105);
    std::memset(MipsMemory + CHAIN_ADDRESS, 0, size < room ? size : room);
    return 0;
}
