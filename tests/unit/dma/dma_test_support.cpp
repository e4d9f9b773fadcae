/*
 * Gives the DMA tests a shared fixture and helpers: guest loads and stores go through the
 * emulator's own memory path, tags and byte patterns are written straight into the stores, and the
 * GIF transfer hook is swapped for a recorder that logs each block into gsBlocks. SetUp resets the
 * machine, zeroes the serial line count, saves the current hook and installs the recorder, and
 * TearDown puts the saved hook back. The saved pointer must be taken before the hook is replaced,
 * or the restore would reinstall the recorder.
 */
#include "unit/dma/dma_test_support.h"

#include <cstring>

#include "dma/DMA_main.h"
#include "support/test_support.h"

namespace dma_test {

std::vector<GsBlock> gsBlocks;

namespace {

bool within(const u8* pointer, const u8* store, u32 size, u32* offset) {
    if (!store || pointer < store || pointer >= store + size) return false;
    *offset = u32(pointer - store);
    return true;
}

void recordGifTransfer(const u32* quadwords, u32 count) {
    const u8* pointer = reinterpret_cast<const u8*>(quadwords);
    // Widened to 64 bits because a count near 0xFFFFFFFF times 16 does not fit in 32 bits, and the
    // inside test below would then pass wrongly.
    const u64 bytes = u64(count) * 16;
    // A pointer in neither store keeps Store::Outside with offset 0 and inside false.
    GsBlock block{Store::Outside, 0, count, false};
    if (within(pointer, MipsMemory, MAIN_RAM_SIZE, &block.offset)) {
        block.store = Store::MainRam;
        block.inside = block.offset + bytes <= MAIN_RAM_SIZE;
    } else if (within(pointer, SPRMemory, SPR_SIZE, &block.offset)) {
        block.store = Store::Scratchpad;
        block.inside = block.offset + bytes <= SPR_SIZE;
    }
    gsBlocks.push_back(block);
}

}  // namespace

void GuestWrite(u32 address, u64 value, DataType type) {
    // The value fills only the low 64 bits, and the upper half of the 128-bit register is zero.
    Reg128 data{};
    data.UD[0] = value;
    MipsMemoryWrite(data, type, address, 0);
}

u32 GuestReadW(u32 address) {
    Reg128 data{};
    MipsMemoryRead(&data, DataType::W, address, 0);
    return data.UW[0];
}

u64 GuestReadDW(u32 address) {
    Reg128 data{};
    MipsMemoryRead(&data, DataType::DW, address, 0);
    return data.UD[0];
}

u64 MakeTag(u32 id, u32 quadwords, u32 tagAddress) {
    // Tag address in the upper word, id in bits 28-30, count in the low 16 bits. For example,
    // MakeTag(3, 2, 0x5000) gives 0x0000500030000002.
    return (u64(tagAddress) << 32) | (u64(id & 7) << 28) | (quadwords & 0xFFFF);
}

void PutTag(u32 address, u32 id, u32 quadwords, u32 tagAddress) {
    MipsMemoryWriteDW(MipsMemory, MakeTag(id, quadwords, tagAddress), address & MAIN_RAM_MASK);
}

void FillPattern(u8* store, u32 offset, u32 length, u8 seed) {
    // Each byte is seed + 7*i modulo 256, so the pattern repeats every 256 bytes, and two fills
    // with different seeds differ at every offset.
    for (u32 i = 0; i < length; ++i) store[offset + i] = u8(seed + i * 7);
}

void DmaTest::SetUp() {
    zorvan_test::ResetMachine();
    DMA_STDOUT_count = 0;
    savedGifTransfer_ = MemoryDevices.GSgifTransfer;
    MemoryDevices.GSgifTransfer = recordGifTransfer;
    gsBlocks.clear();
}

void DmaTest::TearDown() {
    MemoryDevices.GSgifTransfer = savedGifTransfer_;
    gsBlocks.clear();
}

}  // namespace dma_test
