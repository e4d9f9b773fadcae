// Fuzz target: DMA channel starts from hostile register writes over hostile
// memory contents, the stores between guard pages.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dma/DMA_main.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_machine.h"

namespace {

// Input: register writes of five bytes each (a selector, then a 32-bit value,
// little-endian), ended by the selector END_OF_WRITES; the bytes after it fill
// main RAM and the scratchpad from their start (tags, chains, data).
constexpr uint8_t END_OF_WRITES = 0xFF;
constexpr size_t WRITE_BYTES = 5;
// Enough for every register of a channel and a few starts; more only slows
// the run without reaching other code.
constexpr size_t MAX_WRITES = 64;

constexpr u32 REGISTER_WINDOW = 0x10000000;
constexpr u32 CHANNEL_REGISTERS[] = {DMA_CHCR, DMA_MADR, DMA_QWC, DMA_TADR, DMA_ASR0, DMA_ASR1, DMA_SADR};
constexpr u32 CHANNEL_COUNT = 10;
constexpr u32 CONTROLLER_REGISTERS[] = {DMAC_CTRL_OFFSET, DMAC_STAT_OFFSET, DMAC_PCR_OFFSET, INTC_STAT_OFFSET,
                                        INTC_MASK_OFFSET};
// Two more selectors store a quadword into VIF0's or VIF1's FIFO window: the
// value picks the main-RAM quadword stored.
constexpr u32 FIFO_WINDOWS[] = {0x10004000, 0x10005000};
constexpr u32 REGISTER_SELECTORS = CHANNEL_COUNT * std::size(CHANNEL_REGISTERS) + std::size(CONTROLLER_REGISTERS);
constexpr u32 SELECTOR_COUNT = REGISTER_SELECTORS + std::size(FIFO_WINDOWS);

zorvan_test::GuardedBuffer* mainRam;
zorvan_test::GuardedBuffer* scratchpad;
volatile u8 blockEnds;

// Stands in for the GS plugin: touching the first and the last byte of every
// block shows, with the guard pages, that the block lies inside one store.
// Reading every byte would add nothing and make long chains slow. The plugin
// reads words: a block must start on a quadword, as the controller moves them.
void touchBlockEnds(const u32* quadwords, u32 count) {
    if (reinterpret_cast<uintptr_t>(quadwords) % 16 != 0) {
        std::fprintf(stderr, "GIF block handed to the GS plugin at %p: not quadword-aligned\n",
                     static_cast<const void*>(quadwords));
        std::abort();
    }
    if (count == 0) return;
    const volatile u8* bytes = reinterpret_cast<const u8*>(quadwords);
    blockEnds = bytes[0] ^ bytes[u64(count) * 16 - 1];
}

void setUp() {
    zorvan_test::ResetMachine();
    mainRam = new zorvan_test::GuardedBuffer(MAIN_RAM_SIZE);
    scratchpad = new zorvan_test::GuardedBuffer(SPR_SIZE);
    std::free(MipsMemory);
    std::free(SPRMemory);
    MipsMemory = mainRam->data();
    SPRMemory = scratchpad->data();
    MemoryDevices.GSgifTransfer = touchBlockEnds;
}

// What a run may have changed: the stores, the register image, the channels.
void resetDevices() {
    mainRam->Clear();
    scratchpad->Clear();
    std::memset(SpecialAreaMemory, 0, SPECIAL_AREA_SIZE);
    for (DmaChannel& channel : Ps2Bios.DmaChannels) channel = {};
    Ps2Bios.DmaWriteNotice = {};
    Ps2Bios.DmaReadNotice = {};
    Ps2Bios.GifWriteNotice = {};
    Ps2Bios.GifReadNotice = {};
    DMA_STDOUT_count = 0;
    zorvan_test::ClearCapturedOutput();
}

u32 registerAddress(uint8_t selector) {
    const u32 index = selector % SELECTOR_COUNT;
    if (index >= REGISTER_SELECTORS) return FIFO_WINDOWS[index - REGISTER_SELECTORS];
    const u32 channelSelectors = CHANNEL_COUNT * std::size(CHANNEL_REGISTERS);
    if (index >= channelSelectors) return REGISTER_WINDOW + CONTROLLER_REGISTERS[index - channelSelectors];
    return REGISTER_WINDOW + DMA_CHANNEL_BASE[index % CHANNEL_COUNT] + CHANNEL_REGISTERS[index / CHANNEL_COUNT];
}

void guestWrite(u32 address, u32 value) {
    Reg128 data{};
    for (u32 fifo : FIFO_WINDOWS) {
        if (address != fifo) continue;
        std::memcpy(data.UB, mainRam->data() + (value & MAIN_RAM_MASK & ~15u), 16);
        MipsMemoryWrite(data, DataType::DQ, address, 0);
        return;
    }
    data.UW[0] = value;
    MipsMemoryWrite(data, DataType::W, address, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!mainRam) setUp();
    resetDevices();
    size_t at = 0;
    size_t writes = 0;
    u32 addresses[MAX_WRITES];
    u32 values[MAX_WRITES];
    while (at < size && data[at] != END_OF_WRITES && writes < MAX_WRITES && size - at >= WRITE_BYTES) {
        addresses[writes] = registerAddress(data[at]);
        std::memcpy(&values[writes], data + at + 1, 4);
        ++writes;
        at += WRITE_BYTES;
    }
    if (at < size && data[at] == END_OF_WRITES) ++at;
    // Memory first, so that the starts find their tags and data.
    const size_t memoryBytes = size - at;
    std::memcpy(mainRam->data(), data + at, std::min<size_t>(memoryBytes, MAIN_RAM_SIZE));
    std::memcpy(scratchpad->data(), data + at, std::min<size_t>(memoryBytes, SPR_SIZE));
    for (size_t i = 0; i < writes; ++i) guestWrite(addresses[i], values[i]);
    return 0;
}
