// DMA channel 2 (normal and source-chain modes) and the GIF register window.
#include <cstring>
#include <string>

#include "base/debug_switches.h"
#include "dma/DMA_main.h"
#include "ee/r5900_cpu.h"
#include "kernel/ps2bios.h"
#include "support/test_support.h"
#include "unit/dma/dma_test_support.h"

using namespace dma_test;
using zorvan_test::Captured;
using zorvan_test::EmuOutputContains;

namespace {

constexpr u32 kGifChcr = 0x1000A000, kGifMadr = 0x1000A010, kGifQwc = 0x1000A020, kGifTadr = 0x1000A030;
constexpr u32 kIntcStat = 0x1000F000, kDmacStat = 0x1000E010;
constexpr u32 kRefe = 0, kCnt = 1, kNext = 2, kRef = 3, kEnd = 7;

DmaChannel& Gif() { return Ps2Bios.DmaChannels[DMA_CH_GIF]; }

void StartGif(u32 chcr, u32 madr, u32 qwc, u32 tadr = 0) {
    GuestWrite(kGifMadr, madr);
    GuestWrite(kGifQwc, qwc);
    GuestWrite(kGifTadr, tadr);
    GuestWrite(kGifChcr, chcr);
}

// Run-loop turns until a chain that outlived its turn has ended.
void FinishWaitingChain() {
    for (int turn = 0; turn < 100 && GifChannelWaiting(); ++turn) GifChannelGoOn();
    ASSERT_FALSE(GifChannelWaiting());
}

void ExpectBlock(size_t index, Store store, u32 offset, u32 quadwords) {
    SCOPED_TRACE(index);
    ASSERT_LT(index, gsBlocks.size());
    EXPECT_EQ(gsBlocks[index].store, store);
    EXPECT_EQ(gsBlocks[index].offset, offset);
    EXPECT_EQ(gsBlocks[index].quadwords, quadwords);
    EXPECT_TRUE(gsBlocks[index].inside);
}

TEST_F(DmaTest, GifNormalTransferRunsAtOnceAndClearsTheStartBit) {
    StartGif(0x101, 0x2000, 3);
    ASSERT_EQ(gsBlocks.size(), 1u);
    ExpectBlock(0, Store::MainRam, 0x2000, 3);
    EXPECT_EQ(GuestReadW(kGifChcr), 0x001u);
    EXPECT_EQ(Gif().CHCR, 0x001u);
    EXPECT_EQ(GuestReadW(kIntcStat), 0u);  // the GS cause is the GS's events alone
    EXPECT_EQ(GuestReadW(kDmacStat), 0x4u);
    EXPECT_EQ(GuestReadW(kGifMadr), 0x2030u);
    EXPECT_EQ(GuestReadW(kGifQwc), 0u);
}

TEST_F(DmaTest, GifNormalTransferWithZeroCountStillCallsThePlugin) {
    StartGif(0x141, 0x80000100, 0);
    ASSERT_EQ(gsBlocks.size(), 1u);
    ExpectBlock(0, Store::Scratchpad, 0x100, 0);
    EXPECT_EQ(GuestReadW(kGifChcr), 0x041u);
}

// The tag-interrupt bit matters to chains only: 0x181 is a normal transfer.
TEST_F(DmaTest, GifTagInterruptBitStillMovesANormalTransfer) {
    StartGif(0x181, 0x2000, 3);
    ASSERT_EQ(gsBlocks.size(), 1u);
    ExpectBlock(0, Store::MainRam, 0x2000, 3);
    EXPECT_EQ(GuestReadW(kDmacStat), 0x4u);
    EXPECT_EQ(GuestReadW(kIntcStat), 0u);  // the GS cause is the GS's events alone
    EXPECT_EQ(GuestReadW(kGifChcr), 0x081u);
    EXPECT_EQ(GuestReadW(kGifMadr), 0x2030u);
}

TEST_F(DmaTest, GifStartLeavesTheInterruptCausesAlone) {
    GuestWrite(kIntcStat, 0x200);
    StartGif(0x100, 0, 0);
    EXPECT_EQ(GuestReadW(kIntcStat), 0x200u);
}

// A chain far beyond what one run-loop turn hands the GS plugin goes on in
// the next turns: every block arrives once and in order, the start bit stays
// set until the last one, and the channel's status bit comes at the end.
TEST_F(DmaTest, GifChainBeyondATurnGoesOnInTheNextTurns) {
    constexpr u32 kBlock = 0xFFFF, kBlocks = 6;  // about three turns' worth
    static_assert(kBlock * kBlocks > 2 * GIF_QUADWORDS_PER_TURN);
    for (u32 i = 0; i < kBlocks; ++i) PutTag(0x1000 + i * 16, i + 1 < kBlocks ? kRef : kRefe, kBlock, 0x100000);
    StartGif(0x105, 0, 0, 0x1000);
    ASSERT_LT(gsBlocks.size(), size_t(kBlocks) + 1);
    EXPECT_TRUE(GifChannelWaiting());
    EXPECT_EQ(GuestReadW(kGifChcr) & 0x100u, 0x100u) << "the transfer is still under way";
    EXPECT_EQ(GuestReadW(kDmacStat) & 0x4u, 0u);
    GuestWrite(kGifChcr, 0x105);  // a start meanwhile is ignored
    for (int turn = 0; turn < 10 && GifChannelWaiting(); ++turn) {
        const size_t before = gsBlocks.size();
        GifChannelGoOn();
        u32 sent = 0;
        for (size_t i = before; i < gsBlocks.size(); ++i) sent += gsBlocks[i].quadwords;
        EXPECT_LT(sent, GIF_QUADWORDS_PER_TURN + kBlock) << "one turn's share at most";
    }
    EXPECT_FALSE(GifChannelWaiting());
    ASSERT_EQ(gsBlocks.size(), size_t(kBlocks) + 1) << "the registers' empty block, then the tags'";
    for (u32 i = 0; i < kBlocks; ++i) ExpectBlock(i + 1, Store::MainRam, 0x100000, kBlock);
    EXPECT_EQ(GuestReadW(kGifChcr) & 0x100u, 0u);
    EXPECT_EQ(GuestReadW(kDmacStat) & 0x4u, 0x4u);
}

// Clearing the start bit while a chain waits stops it where it is.
TEST_F(DmaTest, GifChainThatWaitsStopsWhenTheStartBitIsCleared) {
    for (u32 i = 0; i < 6; ++i) PutTag(0x1000 + i * 16, kRef, 0xFFFF, 0x100000);
    PutTag(0x1000 + 6 * 16, kEnd, 0, 0);
    StartGif(0x105, 0, 0, 0x1000);
    ASSERT_TRUE(GifChannelWaiting());
    const size_t sent = gsBlocks.size();
    GuestWrite(kGifChcr, 0x004);
    GifChannelGoOn();
    EXPECT_FALSE(GifChannelWaiting());
    EXPECT_EQ(gsBlocks.size(), sent);
}

TEST_F(DmaTest, GifWithoutStartBitDoesNothing) {
    StartGif(0x001, 0x2000, 3);
    EXPECT_TRUE(gsBlocks.empty());
    EXPECT_EQ(GuestReadW(kIntcStat), 0u);
    EXPECT_EQ(GuestReadW(kGifChcr), 0x001u);
}

TEST_F(DmaTest, GifNormalTraceLines) {
    debug_dma = 1;
    StartGif(0x101, 0x2000, 3);
    EXPECT_NE(Captured().dma.find("DMAC2_CHCRT = 101\n**Mode Normal: Add:00002000 size:3\n \n"), std::string::npos)
        << Captured().dma;
    Captured().dma.clear();
    StartGif(0x10D, 0x2000, 3);  // mode 3 does not exist
    EXPECT_NE(Captured().dma.find("DMAC2_CHCRT = 10d\n**Mode Not Handled : 0d \n \n"), std::string::npos)
        << Captured().dma;
}

TEST_F(DmaTest, GifWithoutPluginEntryStillCompletes) {
    MemoryDevices.GSgifTransfer = nullptr;
    StartGif(0x105, 0x2000, 3, 0x1000);
    EXPECT_EQ(GuestReadW(kGifChcr), 0x005u);
    EXPECT_EQ(GuestReadW(kIntcStat), 0u);  // the GS cause is the GS's events alone
}

TEST_F(DmaTest, GifChainEndSendsThePreChainBlockThenTheTagsData) {
    PutTag(0x1000, kEnd, 2, 0x9990);
    StartGif(0x105, 0x2000, 1, 0x1000);
    ASSERT_EQ(gsBlocks.size(), 2u);
    ExpectBlock(0, Store::MainRam, 0x2000, 1);
    ExpectBlock(1, Store::MainRam, 0x1010, 2);
    EXPECT_EQ(Gif().MADR, 0x1030u);
    EXPECT_EQ(Gif().QWC, 0u);
    EXPECT_EQ(Gif().TADR, 0x1000u);  // an end tag keeps TADR on itself
    EXPECT_EQ(GuestReadW(kGifChcr), 0x70000005u);  // the tag's bits 16-31 above the mode
    EXPECT_EQ(GuestReadW(kIntcStat), 0u);  // the GS cause is the GS's events alone
}

TEST_F(DmaTest, GifChainWalksCntRefAndStopsAtRefe) {
    PutTag(0x1000, kCnt, 1, 0);          // data at 0x1010, next tag at 0x1020
    PutTag(0x1020, kRef, 3, 0x5000);     // data elsewhere, next tag right after it
    PutTag(0x1030, kRefe, 2, 0x6000);    // data elsewhere, then stop
    PutTag(0x1040, kEnd, 9, 0);          // never read
    StartGif(0x145, 0x3000, 0, 0x1000);
    ASSERT_EQ(gsBlocks.size(), 4u);
    ExpectBlock(0, Store::MainRam, 0x3000, 0);
    ExpectBlock(1, Store::MainRam, 0x1010, 1);
    ExpectBlock(2, Store::MainRam, 0x5000, 3);
    ExpectBlock(3, Store::MainRam, 0x6000, 2);
    EXPECT_EQ(Gif().TADR, 0x1040u);
    EXPECT_EQ(Gif().MADR, 0x6020u);
    EXPECT_EQ(Gif().QWC, 0u);
    EXPECT_EQ(GuestReadW(kGifTadr), 0x1040u);
    EXPECT_EQ(GuestReadW(kGifMadr), 0x6020u);
}

TEST_F(DmaTest, GifChainCntContinuesBehindItsData) {
    PutTag(0x1000, kCnt, 2, 0);
    PutTag(0x1030, kEnd, 0, 0);
    StartGif(0x105, 0, 0, 0x1000);
    ASSERT_EQ(gsBlocks.size(), 3u);
    ExpectBlock(1, Store::MainRam, 0x1010, 2);
    ExpectBlock(2, Store::MainRam, 0x1040, 0);
    EXPECT_EQ(Gif().TADR, 0x1030u);
}

// Every tag id after a CNT at 0x1000 (data at 0x1010) and the tag at 0x1020.
TEST_F(DmaTest, GifChainFollowsEveryTagId) {
    struct Block {
        u32 offset, quadwords;
    };
    const struct Case {
        const char* name;
        u32 id, quadwords, address;
        std::vector<Block> blocks;  // after the pre-chain block and CNT's
        u32 tadr, madr;
    } cases[] = {
        {"next: data after it, then the tag at ADDR", kNext, 1, 0x1100, {{0x1030, 1}, {0x1110, 0}}, 0x1100, 0x1110},
        {"refs: data at ADDR, then the next tag", 4, 2, 0x7700, {{0x7700, 2}, {0x1040, 1}}, 0x1030, 0x1050},
        {"call: data after it, the tag at ADDR, back after the call's data", 5, 1, 0x1200,
         {{0x1030, 1}, {0x1210, 0}, {0x1050, 0}}, 0x1040, 0x1050},
        {"ret without return address: data, then the end", 6, 2, 0, {{0x1030, 2}}, 0x1050, 0x1050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(MipsMemory, 0, 0x8000);
        gsBlocks.clear();
        PutTag(0x1000, kCnt, 1, 0);
        PutTag(0x1020, c.id, c.quadwords, c.address);
        PutTag(0x1030, kEnd, 1, 0);         // refs: the next tag
        PutTag(0x1040, kEnd, 0, 0);         // call: where its return lands
        PutTag(0x1100, kEnd, 0, 0);         // next: the tag at ADDR
        PutTag(0x1200, 6, 0, 0);            // call: a ret at ADDR
        StartGif(0x105, 0, 0, 0x1000);
        ASSERT_EQ(gsBlocks.size(), 2 + c.blocks.size());
        ExpectBlock(1, Store::MainRam, 0x1010, 1);
        for (size_t i = 0; i < c.blocks.size(); ++i) ExpectBlock(2 + i, Store::MainRam, c.blocks[i].offset, c.blocks[i].quadwords);
        EXPECT_EQ(GuestReadW(kGifTadr), c.tadr);
        EXPECT_EQ(GuestReadW(kGifMadr), c.madr);
        EXPECT_EQ(GuestReadW(kGifQwc), 0u);
        EXPECT_EQ(GuestReadW(kGifChcr) & 0xFFFFu, 0x005u);  // no return address left on the stack
        EXPECT_EQ(GuestReadW(kDmacStat), 0x4u);
        GuestWrite(kDmacStat, 0x4);
    }
}

// A tag with its IRQ bit ends the chain after its data when CHCR's
// tag-interrupt bit is set, and only then.
TEST_F(DmaTest, GifTagInterruptStopsTheChainAfterTheTag) {
    for (u32 tie : {0u, 1u}) {
        SCOPED_TRACE(tie);
        gsBlocks.clear();
        PutTag(0x1000, kCnt, 1, 0);
        MipsMemoryWriteDW(MipsMemory, MakeTag(kCnt, 1, 0) | (1ull << 31), 0x1020);
        PutTag(0x1040, kEnd, 0, 0);
        StartGif(0x105 | (tie << 7), 0, 0, 0x1000);
        EXPECT_EQ(gsBlocks.size(), tie ? 3u : 4u);
        EXPECT_EQ(GuestReadW(kGifTadr), 0x1040u);
        EXPECT_EQ(GuestReadW(kGifChcr) >> 16, tie ? 0x9000u : 0x7000u);
        EXPECT_EQ(GuestReadW(kDmacStat), 0x4u);
    }
}

TEST_F(DmaTest, GifChainTraceLines) {
    debug_dma = 1;
    PutTag(0x1000, kCnt, 1, 0xABC0);
    PutTag(0x1020, kEnd, 2, 0);
    StartGif(0x105, 0, 0, 0x1000);
    const std::string expected =
        "**Mode Chain: Add:00001000 \n"
        "GS:TAG Add: 00001000\n"
        "GS:TAG Value: - 0000abc010000001 \n"
        "GS:TAG: ID:1, s:1, Addr:0000abc0\n"
        "GS:Trans.Chain.:CNT\n"
        "GS:TAG Add: 00001020\n"
        "GS:TAG Value: - 0000000070000002 \n"
        "GS:TAG: ID:7, s:2, Addr:00000000\n"
        "GS:Trans.Chain.:END\n"
        " \n";
    EXPECT_NE(Captured().dma.find(expected), std::string::npos) << Captured().dma;
}

TEST_F(DmaTest, GifChainReadsTagsFromTheScratchpad) {
    // Tag reads take the guest read path, where 0x80000000 is the scratchpad.
    MipsMemoryWriteDW(SPRMemory, MakeTag(kEnd, 1, 0), 0x40);
    StartGif(0x105, 0, 0, 0x80000040);
    ASSERT_EQ(gsBlocks.size(), 2u);
    ExpectBlock(1, Store::Scratchpad, 0x50, 1);
}

// More tags than the limit, each of them empty and leading on to the next.
TEST_F(DmaTest, GifChainLongerThanTheTagLimitIsCut) {
    constexpr u32 kFirstTag = 0x10000;
    for (u32 i = 0; i <= DMA_GIF_CHAIN_MAX_TAGS; ++i) PutTag(kFirstTag + i * 16, kCnt, 0, 0);
    StartGif(0x105, 0, 0, kFirstTag);
    EXPECT_EQ(gsBlocks.size(), 1u + DMA_GIF_CHAIN_MAX_TAGS);
    EXPECT_EQ(Gif().TADR, kFirstTag + DMA_GIF_CHAIN_MAX_TAGS * 16);
    EXPECT_TRUE(EmuOutputContains("DMA GIF chain too long"));
    EXPECT_EQ(GuestReadW(kGifChcr) & 0xFFFFu, 0x005u);
    EXPECT_EQ(GuestReadW(kIntcStat), 0u);  // the GS cause is the GS's events alone
}

// Chains of large blocks stop once one start has moved as many quadwords as
// main RAM holds, with the block that passes the bound cut to it.
TEST_F(DmaTest, GifChainStopsAtTheQuadwordBound) {
    const struct Case {
        const char* name;
        void (*build)();
        u32 tadr;
        size_t blocks;   // the pre-chain block included
        u32 lastBlock;   // quadwords of the block the bound cut
    } cases[] = {
        // Tags 64 KiB into every MiB, each leading on to the next: through the
        // mirroring of main RAM the walk comes back to the first tag. (The
        // 64 KiB keep the tags clear of the register and scratchpad windows.)
        {"cnt tags looping through the mirror",
         [] {
             for (u32 mib = 0; mib < 32; ++mib) PutTag((mib << 20) + 0x10000, kCnt, 0xFFFF, 0);
         },
         // A round moves 31 blocks of 0xFFFF quadwords and one cut by the end
         // of RAM to 0xEFFF: 2,093,024 in all; the second round's first
         // block gets the 4,128 left.
         0x10000, 34, 4128},
        // 65,536 ref tags in a row, each sending the same 1 MiB block.
        {"65536 ref tags",
         [] {
             for (u32 i = 0; i < DMA_GIF_CHAIN_MAX_TAGS; ++i) PutTag(0x10000 + i * 16, kRef, 0xFFFF, 0x200000);
         },
         0x10000, 34, DMA_MAX_QUADWORDS_PER_START - 32 * 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(MipsMemory, 0, MAIN_RAM_SIZE);
        zorvan_test::ClearCapturedOutput();
        gsBlocks.clear();
        c.build();
        StartGif(0x105, 0, 0, c.tadr);
        FinishWaitingChain();
        ASSERT_EQ(gsBlocks.size(), c.blocks);
        u64 total = 0;
        for (const GsBlock& block : gsBlocks) {
            ASSERT_TRUE(block.inside);
            total += block.quadwords;
        }
        EXPECT_EQ(total, DMA_MAX_QUADWORDS_PER_START);
        EXPECT_EQ(gsBlocks.back().quadwords, c.lastBlock);
        EXPECT_TRUE(EmuOutputContains("DMA GIF transfer too large: stopped after 2097152 quadwords"));
        EXPECT_EQ(GuestReadW(kGifChcr) & 0xFFFFu, 0x005u);
        EXPECT_EQ(GuestReadW(kIntcStat), 0u);  // the GS cause is the GS's events alone
    }
}

// A chain that ends exactly at the bound is not reported.
TEST_F(DmaTest, GifChainEndingAtTheQuadwordBoundIsWhole) {
    PutTag(0x1000, kRefe, 0, 0x100000);
    StartGif(0x105, 0, DMA_MAX_QUADWORDS_PER_START, 0x1000);
    FinishWaitingChain();
    ASSERT_EQ(gsBlocks.size(), 2u);
    ExpectBlock(0, Store::MainRam, 0, DMA_MAX_QUADWORDS_PER_START);
    ExpectBlock(1, Store::MainRam, 0x100000, 0);
    EXPECT_FALSE(EmuOutputContains("too large"));
}

// The controller moves quadwords: the low 4 bits of MADR, TADR and of the
// tags' addresses are dropped, so the plugin always gets aligned blocks.
TEST_F(DmaTest, GifAddressesDropTheirLowFourBits) {
    PutTag(0x1000, kRef, 1, 0x5003);   // data at 0x5000
    PutTag(0x1010, kEnd, 2, 0);        // data right behind it, at 0x1020
    const struct {
        u32 chcr, madr, qwc, tadr;
        Store store;
        u32 offset;  // of the first block
        size_t blocks;
    } cases[] = {
        {0x101, 0x2001, 3, 0, Store::MainRam, 0x2000, 1},
        {0x101, 0x200F, 3, 0, Store::MainRam, 0x2000, 1},
        {0x101, 0x80000109, 1, 0, Store::Scratchpad, 0x100, 1},
        {0x105, 0x3005, 1, 0x1008, Store::MainRam, 0x3000, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.madr);
        gsBlocks.clear();
        StartGif(c.chcr, c.madr, c.qwc, c.tadr);
        ASSERT_EQ(gsBlocks.size(), c.blocks);
        ExpectBlock(0, c.store, c.offset, c.qwc);
    }
    ExpectBlock(1, Store::MainRam, 0x5000, 1);
    ExpectBlock(2, Store::MainRam, 0x1020, 2);
}

TEST_F(DmaTest, GifBlocksPastTheEndOfAStoreAreCut) {
    struct Case {
        u32 madr;
        u32 qwc;
        Store store;
        u32 offset;
        u32 quadwords;
    };
    const Case cases[] = {
        {0x01FFFFE0, 5, Store::MainRam, 0x1FFFFE0, 2},
        {0x01FFFFF8, 1, Store::MainRam, 0x1FFFFF0, 1},       // low bits dropped: the last quadword
        {0x81FFFFF0, 0xFFFF, Store::MainRam, 0x1FFFFF0, 1},
        {0x80003FF0, 4, Store::Scratchpad, 0x3FF0, 1},
        {0xFFFFFFF0, 0xFFFFFFFF, Store::Scratchpad, 0x3FF0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.madr);
        gsBlocks.clear();
        StartGif(0x101, c.madr, c.qwc);
        ASSERT_EQ(gsBlocks.size(), 1u);
        ExpectBlock(0, c.store, c.offset, c.quadwords);
    }
}

TEST_F(DmaTest, GifChainBlocksPastTheEndOfRamAreCut) {
    PutTag(0x1000, kRef, 0xFFFF, 0x01FFFFF0);
    PutTag(0x1010, kCnt, 0, 0);
    PutTag(0x1020, kRefe, 0x100, 0x80003F00);
    StartGif(0x105, 0x01FFFF00, 0x20, 0x1000);
    ASSERT_EQ(gsBlocks.size(), 4u);
    ExpectBlock(0, Store::MainRam, 0x1FFFF00, 0x10);
    ExpectBlock(1, Store::MainRam, 0x1FFFFF0, 1);
    ExpectBlock(2, Store::MainRam, 0x1020, 0);
    ExpectBlock(3, Store::Scratchpad, 0x3F00, 0x10);
}

TEST_F(DmaTest, GifCntAtTheEndOfRamContinuesInTheMirror) {
    PutTag(0x01FFFFE0, kCnt, 3, 0);  // block cut to one quadword; next tag at 0x02000020
    PutTag(0x00000020, kEnd, 1, 0);
    StartGif(0x105, 0, 0, 0x01FFFFE0);
    ASSERT_EQ(gsBlocks.size(), 3u);
    ExpectBlock(1, Store::MainRam, 0x1FFFFF0, 1);
    ExpectBlock(2, Store::MainRam, 0x30, 1);
}

// ---- The GIF register window.

constexpr u32 kGifCtrl = 0x10003000;

TEST_F(DmaTest, GifControlResetBitReadsBackZero) {
    const struct {
        u64 value;
        u32 readBack;
        const char* trace;
    } cases[] = {
        {1, 0, "GIF_CTRL = 1  --> RESET\n"},
        {8, 8, "GIF_CTRL = 8 XXX GIF_CTRL Value Non-Impl. : 8 XXX\n"},
        {9, 9, "GIF_CTRL = 9 XXX GIF_CTRL Value Non-Impl. : 9 XXX\n"},
    };
    debug_dma = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        Captured().dma.clear();
        GuestWrite(kGifCtrl, c.value);
        EXPECT_EQ(GuestReadW(kGifCtrl), c.readBack);
        EXPECT_NE(Captured().dma.find(c.trace), std::string::npos) << Captured().dma;
        EXPECT_EQ(Ps2Bios.GifWriteNotice.Pending, 0);
        EXPECT_EQ(Ps2Bios.GifReadNotice.Pending, 0);
    }
}

TEST_F(DmaTest, GifControlWriteTraceNamesPcAndOffset) {
    debug_dma = 1;
    MipsCpu.PC = 0x00100010;
    GuestWrite(kGifCtrl, 1);
    EXPECT_EQ(Captured().dma.substr(0, 39), "00100010:GIF WR:0x10003000: GIF_CTRL = ");
}

TEST_F(DmaTest, OtherGifRegistersArePlainStorage) {
    GuestWrite(0x10003020, 0x1234);
    EXPECT_EQ(GuestReadW(0x10003020), 0x1234u);
    EXPECT_TRUE(Captured().emu.empty());
    debug_dma = 1;
    MipsCpu.PC = 0x00100000;
    GuestWrite(0x10003010, 0x55);
    EXPECT_TRUE(EmuOutputContains("GIF Adress Non-Impl.  0x10003010 XXX\n"));
    Captured().dma.clear();
    EXPECT_EQ(GuestReadW(0x10003010), 0x55u);
    EXPECT_EQ(Captured().dma, "00100000:GIF RD: add:0x10003010 , val=0x00000055\n");
}

}  // namespace
