// Shared fixture of the DMA tests: a fresh machine, guest accesses to the
// register windows, and a stand-in for the GS plugin's GSgifTransfer that
// records every block and whether it lay wholly inside a memory store.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/types.h"
#include "memory/r5900_memory.h"

namespace dma_test {

enum class Store { MainRam, Scratchpad, Outside };

struct GsBlock {
    Store store;
    u32 offset;     // from the start of that store
    u32 quadwords;
    bool inside;    // every byte of the block lies inside the store
};

extern std::vector<GsBlock> gsBlocks;

void GuestWrite(u32 address, u64 value, DataType type = DataType::W);
u32 GuestReadW(u32 address);
u64 GuestReadDW(u32 address);

// Writes a 64-bit DMA tag at a main-RAM address.
void PutTag(u32 address, u32 id, u32 quadwords, u32 tagAddress);
u64 MakeTag(u32 id, u32 quadwords, u32 tagAddress);

// Fills main RAM or the scratchpad with a byte pattern that names each offset.
void FillPattern(u8* store, u32 offset, u32 length, u8 seed);

class DmaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    void (*savedGifTransfer_)(const u32*, u32) = nullptr;
};

}  // namespace dma_test
