// DMA channels 8 (fromSPR) and 9 (toSPR).
#include <cstring>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "dma/DMA_main.h"
#include "kernel/ps2bios.h"
#include "support/test_support.h"
#include "unit/dma/dma_test_support.h"

using namespace dma_test;
using zorvan_test::Captured;

namespace {

// The two channels' register windows sit 0x400 apart, and each offset below applies to either
// base.
constexpr u32 kFromSprBase = 0x1000D000, kToSprBase = 0x1000D400;
constexpr u32 kChcr = 0x00, kMadr = 0x10, kQwc = 0x20, kTadr = 0x30, kSadr = 0x80;
constexpr u32 kSprAlias = 0x80000000;  // DMA memory address of the scratchpad form

// CHCR is written last because a CHCR store with bit 8 set starts the transfer at once, using
// whatever MADR, QWC and SADR hold then. The tests read the results straight after this returns.
void StartChannel(u32 base, u32 chcr, u32 madr, u32 qwc, u32 sadr) {
    GuestWrite(base + kMadr, madr);
    GuestWrite(base + kQwc, qwc);
    GuestWrite(base + kSadr, sadr);
    GuestWrite(base + kChcr, chcr);
}

// Copies a span into a vector so gtest can compare two spans and print both on a mismatch.
std::vector<u8> Bytes(const u8* from, u32 count) { return std::vector<u8>(from, from + count); }
bool AllZero(const u8* from, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        if (from[i] != 0) return false;
    }
    return true;
}

// 0x140 adds bit 6, which must change nothing. Each pass clears the scratchpad, so the second pass
// is judged on its own. Two quadwords from 0x2000 fill scratchpad 0x1000-0x101F, the quadwords on
// either side stay zero, and CHCR reads back only its low byte because start bit 8 has dropped.
TEST_F(DmaTest, ToSprCopiesQuadwordsToTheScratchpadOffset) {
    for (u32 chcr : {0x100u, 0x140u}) {
        SCOPED_TRACE(chcr);
        std::memset(SPRMemory, 0, SPR_SIZE);
        FillPattern(MipsMemory, 0x2000, 48, 0x11);
        StartChannel(kToSprBase, chcr, 0x2000, 2, 0x1000);
        EXPECT_EQ(Bytes(SPRMemory + 0x1000, 32), Bytes(MipsMemory + 0x2000, 32));
        EXPECT_TRUE(AllZero(SPRMemory + 0x1020, 16));
        EXPECT_TRUE(AllZero(SPRMemory + 0xFF0, 16));
        EXPECT_EQ(GuestReadW(kToSprBase), chcr & 0xFF);
    }
    // MADR and SADR end past the data, QWC at 0, the channel's status is up.
    EXPECT_EQ(GuestReadW(kToSprBase + kMadr), 0x2020u);
    EXPECT_EQ(GuestReadW(kToSprBase + kQwc), 0u);
    EXPECT_EQ(GuestReadW(kToSprBase + kSadr), 0x1020u);
    EXPECT_EQ(Ps2Bios.DmaChannels[DMA_CH_TO_SPR].SADR, 0x1020u);
    // Bit 9 (0x200) of the status word at 0x1000E010 is set for channel 9, toSPR.
    EXPECT_EQ(GuestReadW(0x1000E010), 0x200u);
    EXPECT_EQ(GuestReadW(0x1000F000), 0u);
}

TEST_F(DmaTest, FromSprCopiesQuadwordsToMemory) {
    for (u32 chcr : {0x101u, 0x141u}) {
        SCOPED_TRACE(chcr);
        std::memset(MipsMemory + 0x3000, 0, 0x100);
        FillPattern(SPRMemory, 0x200, 48, 0x23);
        // Three quadwords from scratchpad 0x200 fill RAM 0x3010-0x303F, and the zero quadwords at
        // 0x3000 and 0x3040 show that nothing lands outside.
        StartChannel(kFromSprBase, chcr, 0x3010, 3, 0x200);
        EXPECT_EQ(Bytes(MipsMemory + 0x3010, 48), Bytes(SPRMemory + 0x200, 48));
        EXPECT_TRUE(AllZero(MipsMemory + 0x3000, 16));
        EXPECT_TRUE(AllZero(MipsMemory + 0x3040, 16));
        EXPECT_EQ(GuestReadW(kFromSprBase), chcr & 0xFF);
    }
    EXPECT_EQ(GuestReadW(0x1000F000), 0u);
}

// The direction bit and the tag-interrupt bit do not matter to a normal
// transfer; fromSPR's chain and both interleave modes are not emulated.
TEST_F(DmaTest, ScratchpadChannelModes) {
    struct Case {
        u32 base;
        u32 chcr;
        bool moves;
    };
    // Bits 2-3 of CHCR pick the mode: 0x105 is fromSPR in chain mode, and 0x109, 0x108 and 0x10C
    // use the other two mode values. 0x100, 0x181, 0x101 and 0x180 flip bit 0 against each
    // channel's usual direction, and the last two also set bit 7; all of these still move data.
    const Case cases[] = {
        {kFromSprBase, 0x100, true},  {kFromSprBase, 0x181, true},  {kToSprBase, 0x101, true},
        {kToSprBase, 0x180, true},    {kFromSprBase, 0x105, false}, {kFromSprBase, 0x109, false},
        {kToSprBase, 0x108, false},   {kToSprBase, 0x10C, false},
    };
    debug_dma = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chcr);
        // RAM and the scratchpad get different seeds, so a copy in either direction changes the
        // bytes that are checked.
        FillPattern(MipsMemory, 0x2000, 32, 0x40);
        FillPattern(SPRMemory, 0x100, 32, 0x50);
        const std::vector<u8> ramBefore = Bytes(MipsMemory + 0x2000, 32);
        const std::vector<u8> sprBefore = Bytes(SPRMemory + 0x100, 32);
        Captured().dma.clear();
        StartChannel(c.base, c.chcr, 0x2000, 2, 0x100);
        // Each direction is judged by its destination only: toSPR by the scratchpad and fromSPR by
        // RAM.
        const bool moved = c.base == kToSprBase ? Bytes(SPRMemory + 0x100, 32) != sprBefore
                                                : Bytes(MipsMemory + 0x2000, 32) != ramBefore;
        EXPECT_EQ(moved, c.moves);
        EXPECT_EQ(GuestReadW(c.base), c.chcr & 0xFF);
        EXPECT_EQ(GuestReadW(c.base + kMadr), c.moves ? 0x2020u : 0x2000u);
        if (!c.moves) {
            char trace[40];
            // Builds the exact trace text. For example, 0x105 & 0xFF gives "05" after "**Mode Not
            // Handled : ".
            std::snprintf(trace, sizeof trace, "**Mode Not Handled : %2.2x \n \n", c.chcr & 0xFF);
            EXPECT_NE(Captured().dma.find(trace), std::string::npos) << Captured().dma;
        }
    }
}

// toSPR walks a source chain; its data land one after the other from SADR.
TEST_F(DmaTest, ToSprSourceChain) {
    FillPattern(MipsMemory, 0x5000, 48, 0x61);
    PutTag(0x4000, 3, 2, 0x5000);  // ref: two quadwords at 0x5000
    PutTag(0x4010, 7, 1, 0);       // end: one quadword after it
    FillPattern(MipsMemory, 0x4020, 16, 0x62);
    GuestWrite(kToSprBase + kTadr, 0x4000);
    // 0x104 is chain mode plus the start bit. MADR and QWC start at 0 because the tags supply each
    // data address and count.
    StartChannel(kToSprBase, 0x104, 0, 0, 0x200);
    EXPECT_EQ(Bytes(SPRMemory + 0x200, 32), Bytes(MipsMemory + 0x5000, 32));
    EXPECT_EQ(Bytes(SPRMemory + 0x220, 16), Bytes(MipsMemory + 0x4020, 16));
    // SADR advances over all three quadwords: 0x200 + 48 = 0x230.
    EXPECT_EQ(GuestReadW(kToSprBase + kSadr), 0x230u);
    // TADR is left on the end tag, and MADR just past its one quadword of data: 0x4020 + 16 =
    // 0x4030.
    EXPECT_EQ(GuestReadW(kToSprBase + kTadr), 0x4010u);
    EXPECT_EQ(GuestReadW(kToSprBase + kMadr), 0x4030u);
    // CHCR bits 16-31 hold bits 16-31 of the last tag: id 7 at bit 28 gives 0x7000. The mode bits
    // 0x04 remain and the start bit is cleared.
    EXPECT_EQ(GuestReadW(kToSprBase), 0x70000004u);
}

TEST_F(DmaTest, ToSprStartedByAByteStoreIntoTheSecondControlByte) {
    debug_dma = 1;
    FillPattern(MipsMemory, 0x2000, 16, 0x77);
    GuestWrite(kToSprBase + kMadr, 0x2000);
    GuestWrite(kToSprBase + kQwc, 1);
    GuestWrite(kToSprBase + kSadr, 0x30);
    Captured().dma.clear();
    // A byte store of 1 into the second CHCR byte makes CHCR 0x100, as the trace shows, and starts
    // the channel just as a word store would.
    GuestWrite(0x1000D401, 1, DataType::B);
    EXPECT_EQ(Bytes(SPRMemory + 0x30, 16), Bytes(MipsMemory + 0x2000, 16));
    EXPECT_EQ(Ps2Bios.DmaChannels[DMA_CH_TO_SPR].CHCR, 0u);
    EXPECT_EQ(GuestReadW(kToSprBase), 0u);
    EXPECT_NE(Captured().dma.find("DMA WR:0x1000d401: DMAC9_CHCRT = 100\nToSPR**Mode Normal: Add:00002000 size:1\n \n"),
              std::string::npos)
        << Captured().dma;
}

TEST_F(DmaTest, OnlyTheSecondControlByteStartsTheChannel) {
    // Bit 7 of the first byte starts nothing; the second byte is bits 8-15.
    GuestWrite(0x1000D400, 0x80, DataType::B);
    EXPECT_EQ(GuestReadW(0x1000E010), 0u);
    GuestWrite(0x1000D401, 0x81, DataType::B);
    // 0x81 here sets bits 8 and 15, and bit 8 starts toSPR, raising bit 9 (0x200) in the status
    // word.
    EXPECT_EQ(GuestReadW(0x1000E010), 0x200u);
}

TEST_F(DmaTest, FromSprTraceLine) {
    debug_dma = 1;
    StartChannel(kFromSprBase, 0x101, 0x4000, 5, 0);
    EXPECT_NE(Captured().dma.find("DMAC8_CHCRT = 101\nFromSPR**Mode Normal: Add:00004000 size:5\n \n"),
              std::string::npos)
        << Captured().dma;
}

TEST_F(DmaTest, ScratchpadAddressUsesOnlyItsLow14Bits) {
    FillPattern(MipsMemory, 0x2000, 16, 0x31);
    // SADR 0x4000 & 0x3FFF = 0, so the data land at the start of the scratchpad.
    StartChannel(kToSprBase, 0x100, 0x2000, 1, 0x4000);
    EXPECT_EQ(Bytes(SPRMemory, 16), Bytes(MipsMemory + 0x2000, 16));
    FillPattern(SPRMemory, 0x10, 16, 0x90);
    // 0x70004010 & 0x3FFF = 0x10, so the read side also ignores every higher bit of SADR.
    StartChannel(kFromSprBase, 0x101, 0x5000, 1, 0x70004010);
    EXPECT_EQ(Bytes(MipsMemory + 0x5000, 16), Bytes(SPRMemory + 0x10, 16));
}

// Both sides move whole quadwords: the low 4 bits of MADR and SADR are dropped.
TEST_F(DmaTest, ScratchpadChannelsDropTheLowFourAddressBits) {
    // Each case misaligns one address, and the expected copy is the aligned one: MADR 0x2007 acts
    // as 0x2000, and SADR 0x100F as 0x1000.
    const struct {
        u32 base, chcr, madr, sadr;
    } cases[] = {
        {kToSprBase, 0x100, 0x2007, 0x1000},
        {kToSprBase, 0x100, 0x2000, 0x100F},
        {kFromSprBase, 0x101, 0x200C, 0x1000},
        {kFromSprBase, 0x101, 0x2000, 0x1001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.madr << " " << c.sadr);
        const bool toScratchpad = c.base == kToSprBase;
        std::memset(SPRMemory, 0, SPR_SIZE);
        // Clears RAM from 0x1F00 to 0x20FF, so bytes written to an unaligned RAM address would
        // show as a mismatch.
        std::memset(MipsMemory + 0x1F00, 0, 0x200);
        FillPattern(toScratchpad ? MipsMemory : SPRMemory, toScratchpad ? 0x2000 : 0x1000, 32, 0x3C);
        StartChannel(c.base, c.chcr, c.madr, 2, c.sadr);
        EXPECT_EQ(Bytes(SPRMemory + 0x1000, 32), Bytes(MipsMemory + 0x2000, 32));
        // The quadword after the two that were copied stays zero at the destination, so no third,
        // partial quadword was written.
        EXPECT_TRUE(AllZero(toScratchpad ? SPRMemory + 0x1020 : MipsMemory + 0x2020, 16));
    }
}

// The scratchpad side wraps at 16 KiB.
TEST_F(DmaTest, ScratchpadSideWrapsAtItsEnd) {
    FillPattern(MipsMemory, 0x2000, 48, 0x01);
    // With SADR 0x3FF0, the first of three quadwords fills the last scratchpad quadword, and the
    // next two wrap to offsets 0 and 0x10.
    StartChannel(kToSprBase, 0x100, 0x2000, 3, 0x3FF0);
    EXPECT_EQ(Bytes(SPRMemory + 0x3FF0, 16), Bytes(MipsMemory + 0x2000, 16));
    EXPECT_EQ(Bytes(SPRMemory, 32), Bytes(MipsMemory + 0x2010, 32));

    std::memset(MipsMemory + 0x2000, 0, 48);
    // The read side wraps the same way (0x3FF0, then 0, then 0x10) and writes to RAM 0x6000,
    // 0x6010 and 0x6020.
    StartChannel(kFromSprBase, 0x101, 0x6000, 3, 0x3FF0);
    EXPECT_EQ(Bytes(MipsMemory + 0x6000, 16), Bytes(SPRMemory + 0x3FF0, 16));
    EXPECT_EQ(Bytes(MipsMemory + 0x6010, 32), Bytes(SPRMemory, 32));
}

// The memory side stops at the end of its store: the copy is clipped, it
// does not continue at the start.
TEST_F(DmaTest, MemorySideIsClippedAtTheEndOfMainRam) {
    FillPattern(MipsMemory, MAIN_RAM_SIZE - 16, 16, 0x61);
    FillPattern(MipsMemory, 0, 16, 0x99);
    // MADR 0x01FFFFF0 is the last quadword of main RAM, so only one of the four quadwords is
    // copied, and the 0x99 pattern at RAM offset 0 must not reach scratchpad 0x110.
    StartChannel(kToSprBase, 0x100, 0x01FFFFF0, 4, 0x100);
    EXPECT_EQ(Bytes(SPRMemory + 0x100, 16), Bytes(MipsMemory + MAIN_RAM_SIZE - 16, 16));
    EXPECT_TRUE(AllZero(SPRMemory + 0x110, 48));

    std::memset(MipsMemory, 0, 16);
    FillPattern(SPRMemory, 0x200, 64, 0x21);
    // The three later quadwords are dropped, not written at RAM offset 0, which was cleared just
    // before.
    StartChannel(kFromSprBase, 0x101, 0x01FFFFF0, 4, 0x200);
    EXPECT_EQ(Bytes(MipsMemory + MAIN_RAM_SIZE - 16, 16), Bytes(SPRMemory + 0x200, 16));
    EXPECT_TRUE(AllZero(MipsMemory, 64));
}

// The scratchpad channels' MADR has no scratchpad bit: an address of the
// scratchpad form is main RAM.
TEST_F(DmaTest, ScratchpadChannelsMemorySideIsAlwaysMainRam) {
    FillPattern(MipsMemory, 0x3FF0, 16, 0x42);
    // After one quadword, MADR 0x80003FF0 reads back as 0x4000: bit 31 is gone, and the data came
    // from RAM 0x3FF0.
    StartChannel(kToSprBase, 0x100, kSprAlias + 0x3FF0, 1, 0x800);
    EXPECT_EQ(GuestReadW(kToSprBase + kMadr), 0x4000u);
    EXPECT_EQ(Bytes(SPRMemory + 0x800, 16), Bytes(MipsMemory + 0x3FF0, 16));
}

TEST_F(DmaTest, HugeCountsStayInsideTheStores) {
    FillPattern(SPRMemory, 0, SPR_SIZE, 0x05);
    StartChannel(kFromSprBase, 0x101, 0x01FF0000, 0xFFFFFFFF, 0);
    // 64 KiB up to the end of RAM: four turns round the scratchpad.
    EXPECT_EQ(Bytes(MipsMemory + 0x01FF0000, SPR_SIZE), Bytes(SPRMemory, SPR_SIZE));
    EXPECT_EQ(Bytes(MipsMemory + MAIN_RAM_SIZE - SPR_SIZE, SPR_SIZE), Bytes(SPRMemory, SPR_SIZE));
    EXPECT_TRUE(AllZero(MipsMemory, 16));

    // SADR 0x10 is met at byte offsets 0, 0x4000, 0x8000 and 0xC000 of the 64 KiB read. The last
    // of these reads RAM at MAIN_RAM_SIZE - SPR_SIZE, and CHCR 0x100 then reads back 0.
    StartChannel(kToSprBase, 0x100, 0x01FF0000, 0xFFFFFFFF, 0x10);
    EXPECT_EQ(Bytes(SPRMemory + 0x10, 16), Bytes(MipsMemory + MAIN_RAM_SIZE - SPR_SIZE, 16));
    EXPECT_EQ(GuestReadW(kToSprBase), 0u);
}

}  // namespace
