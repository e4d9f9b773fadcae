// DMA channel 1: the start frame, the source-chain walk against the recording
// GS library, and the VIF0 and VIF1 register windows.
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "dma/DMA_main.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "support/test_support.h"
#include "unit/vu1/vu1_test_support.h"
#include "vu/VIF_main.h"

using namespace vu1_test;
using zorvan_test::Captured;
using zorvan_test::EmuOutputContains;

namespace {

// Channel 1's guest-visible registers sit 0x10 apart: control, memory address, quadword count and
// tag address.
constexpr u32 D1_CHCR = 0x10009000, D1_MADR = 0x10009010, D1_QWC = 0x10009020, D1_TADR = 0x10009030;
// ASR0 holds the address a CALL tag saves for its RET; the tag walk test reads it both here and in
// the channel record.
constexpr u32 D1_ASR0 = 0x10009040;
// Source-chain tag IDs as DmaTag places them in bits 28-30 of the tag's first word: END, 7, shows
// as 0x70000000 in the trace that ChainTraceLines expects.
constexpr u32 REFE = 0, CNT = 1, NEXT = 2, REF = 3, REFS = 4, CALL = 5, RET = 6, END = 7;
constexpr u32 VIF_NOP = 0, VIF_DIRECT = 0x50;

// The channel record itself, so tests can read fields such as ASR0, MADR and QWC without the guest
// register window.
DmaChannel& Vif1() { return Ps2Bios.DmaChannels[DMA_CH_VIF1]; }

// TADR must be written first because the CHCR write starts the chain at once, and the results can
// be read as soon as this returns. 0x105 sets the start bit 0x100, mode 1 (chain) in bits 2-3 and
// direction bit 0.
void StartChain(u32 tadr) {
    GuestWriteW(D1_TADR, tadr);
    GuestWriteW(D1_CHCR, 0x105);
}

// A DIRECT of one quadword whose first word names it, as the data of a REF
// tag: 2 quadwords at `address`.
void PutDirectBlock(u32 address, u32 marker) {
    // The DIRECT is the last word of the first quadword, so the marker opens the second quadword
    // at address + 16, which is where the recorded block must point.
    PutWords(address, {VIF_NOP, VIF_NOP, VIF_NOP, VifCode(VIF_DIRECT, 0, 1), marker, 0, 0, 0});
}

// A tag that sends itself, with DIRECT(1) among its VIFcodes and one data
// quadword that names it.
void PutSendingTag(u32 address, u32 id, u32 tagAddress, u32 marker) {
    // The two VIFcodes fill the tag's upper 64 bits; DIRECT being the last word makes its one data
    // quadword the quadword at address + 16, the same one a qwc of 1 sends after the tag.
    PutTag(address, DmaTag(id, 1, tagAddress), VIF_NOP, VifCode(VIF_DIRECT, 0, 1));
    PutWords(address + 16, {marker, 0, 0, 0});
}

// Takes each recorded GS block's first word as its marker; every block must be one quadword, and
// an empty block yields 0 instead of an out-of-range read.
std::vector<u32> Markers() {
    std::vector<u32> markers;
    for (const RecordedBlock& block : Recorded()) {
        EXPECT_EQ(block.quadwords, 1u);
        markers.push_back(block.words.empty() ? 0 : block.words[0]);
    }
    return markers;
}

class Vif1ChannelTest : public Vu1Test {};

// Normal mode (0x101) sends QWC quadwords from MADR: 2 here, so MADR ends at 0x2000 + 2 × 16 =
// 0x2020, QWC at 0, and CHCR loses only its start bit.
TEST_F(Vif1ChannelTest, NormalModeHandsQwcTimesFourWords) {
    PutDirectBlock(0x2000, 0xAA);
    GuestWriteW(D1_MADR, 0x2000);
    GuestWriteW(D1_QWC, 2);
    // The transfer counter is global and outlives each test, so only its growth by one is checked.
    const u64 transfers = nb_dma_transfert_VIF1;
    GuestWriteW(D1_CHCR, 0x101);
    auto blocks = Recorded();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].pointer, reinterpret_cast<const u32*>(MipsMemory + 0x2010));
    EXPECT_EQ(blocks[0].words[0], 0xAAu);
    EXPECT_EQ(GuestReadW(D1_CHCR), 0x001u);
    EXPECT_EQ(GuestReadW(D1_MADR), 0x2020u);
    EXPECT_EQ(GuestReadW(D1_QWC), 0u);
    EXPECT_EQ(nb_dma_transfert_VIF1, transfers + 1);
}

TEST_F(Vif1ChannelTest, UnhandledModeMovesNothingAndClearsStart) {
    PutDirectBlock(0x2000, 0xAA);
    GuestWriteW(D1_MADR, 0x2000);
    GuestWriteW(D1_QWC, 2);
    const u64 transfers = nb_dma_transfert_VIF1;
    // Tracing is on only around the start write, so the captured DMA text comes from that write.
    debug_dma = 1;
    GuestWriteW(D1_CHCR, 0x10D);  // mode 3 does not exist
    debug_dma = 0;
    EXPECT_TRUE(Recorded().empty());
    // 0x10D has mode 3 in bits 2-3; the channel clears only the start bit, leaving 0x00D, and
    // moves nothing.
    EXPECT_EQ(GuestReadW(D1_CHCR), 0x00Du);
    EXPECT_EQ(nb_dma_transfert_VIF1, transfers);
    EXPECT_NE(Captured().dma.find("**Mode Not Handled : 0d \n"), std::string::npos);
}

TEST_F(Vif1ChannelTest, CntThenEndSendsTagWordsAndData) {
    // CNT sends its own quadword and the one after, so the next tag follows at 0x1000 + 2 × 16 =
    // 0x1020.
    PutSendingTag(0x1000, CNT, 0, 0x11);
    PutSendingTag(0x1020, END, 0, 0x22);
    StartChain(0x1000);
    EXPECT_EQ(Markers(), (std::vector<u32>{0x11, 0x22}));
    EXPECT_EQ(Vif1().TADR, 0x1020u) << "END leaves TADR on itself";
    EXPECT_EQ(GuestReadW(D1_MADR), 0x1040u) << "MADR past the END tag's data";
    EXPECT_EQ(GuestReadW(D1_QWC), 0u);
    // The top half holds bits 16-31 of the END tag's first word, 0x7000 for ID 7 with qwc 1; the
    // low half 0x005 is the start write with its start bit cleared.
    EXPECT_EQ(GuestReadW(D1_CHCR), 0x70000005u);
}

TEST_F(Vif1ChannelTest, EveryTagIdWalksAsItShould) {
    // 0x1000 REF -> data 0x5000; 0x1010 NEXT -> 0x2000; 0x2000 CALL -> 0x3000
    // (returns to 0x2020); 0x3000 RET; 0x2020 CNT; 0x2040 REFE -> 0x5100.
    PutTag(0x1000, DmaTag(REF, 2, 0x5000));
    // After sending the two quadwords at 0x5000, the REF tag goes on to the tag right after
    // itself, 0x1010.
    PutDirectBlock(0x5000, 0x01);
    PutSendingTag(0x1010, NEXT, 0x2000, 0x02);
    // CALL saves the address after its own data, 0x2000 + 2 × 16 = 0x2020, in ASR0 before going to
    // 0x3000; the RET there goes back to it.
    PutSendingTag(0x2000, CALL, 0x3000, 0x03);
    PutSendingTag(0x3000, RET, 0, 0x04);
    PutSendingTag(0x2020, CNT, 0, 0x05);
    // REFE sends the two quadwords at 0x5100 and ends the chain, so MADR ends at 0x5100 + 2 × 16 =
    // 0x5120 and TADR one tag further at 0x2050.
    PutTag(0x2040, DmaTag(REFE, 2, 0x5100));
    PutDirectBlock(0x5100, 0x06);
    PutSendingTag(0x2050, END, 0, 0x07);  // never reached
    StartChain(0x1000);
    EXPECT_EQ(Markers(), (std::vector<u32>{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}));
    // RET leaves ASR0 at the saved 0x2020, and the guest window and the channel record agree on
    // it.
    EXPECT_EQ(GuestReadW(D1_ASR0), 0x2020u);
    EXPECT_EQ(Vif1().ASR0, 0x2020u) << "the return address reaches the channel record";
    EXPECT_EQ(Vif1().MADR, 0x5120u);
    EXPECT_EQ(Vif1().QWC, 0u);
    EXPECT_EQ(GuestReadW(D1_TADR), 0x2050u) << "past the REFE tag";
}

// REFS moves like REF (the stall control it adds is not emulated).
TEST_F(Vif1ChannelTest, RefsSendsItsDataAndGoesOn) {
    PutSendingTag(0x1000, CNT, 0, 0x11);
    // REFS at 0x1020 sends the two quadwords at 0x5000, and the chain goes on to the END right
    // after the tag at 0x1030.
    PutTag(0x1020, DmaTag(REFS, 2, 0x5000));
    PutDirectBlock(0x5000, 0x22);
    PutSendingTag(0x1030, END, 0, 0x33);
    StartChain(0x1000);
    EXPECT_EQ(Markers(), (std::vector<u32>{0x11, 0x22, 0x33}));
    // REFS brings no emulator output line with it.
    EXPECT_TRUE(Captured().emu.empty());
}

TEST_F(Vif1ChannelTest, ChainTraceLines) {
    // With qwc 0 and address 0x1234 the trace shows the ID and address fields on their own; the
    // expected value prints the address word before the ID word.
    PutTag(0x1000, DmaTag(END, 0, 0x1234), VIF_NOP, VIF_NOP);
    debug_dma = 1;
    StartChain(0x1000);
    debug_dma = 0;
    // Searching for the whole block checks that the five lines come in this order with nothing
    // between them.
    EXPECT_NE(Captured().dma.find("VIF1**Mode Chain: Add:00001000 \nVIF1:TAG Add: 00001000\n"
                                  "VIF1:TAG Value: - 0000123470000000 \nVIF1:TAG: ID:7, s:0, Addr:00001234\n"
                                  "VIF1:Trans.Chain.:END\n \n"),
              std::string::npos)
        << Captured().dma;
}

// A CNT tag that leads back to itself: cut after a fixed number of tags.
TEST_F(Vif1ChannelTest, EndlessChainIsCut) {
    // A NEXT tag of zero quadwords whose address is its own, so every tag leads back to 0x1000 and
    // only the tag count can end the walk.
    PutTag(0x1000, DmaTag(NEXT, 0, 0x1000), VIF_NOP, VIF_NOP);
    StartChain(0x1000);
    EXPECT_TRUE(EmuOutputContains("DMA VIF1 chain too long: stopped after 65536 tags"));
    // The top half holds bits of the last tag read, so only the low half is compared: 0x005 is the
    // start write with the start bit cleared.
    EXPECT_EQ(GuestReadW(D1_CHCR) & 0xFFFFu, 0x005u);
}

// REF tags of 0xFFFF quadwords each: cut once the start has moved what main
// memory could hold.
TEST_F(Vif1ChannelTest, ChainQuadwordsAreBounded) {
    // 32 tags move 32 × 65535 = 2097120 quadwords, under the 2097152 limit, so the 33rd passes it
    // and TADR never reaches the END at 0x1000 + 16 × 64 = 0x1400.
    for (u32 i = 0; i < 64; ++i) PutTag(0x1000 + 16 * i, DmaTag(REF, 0xFFFF, 0x100000));
    PutTag(0x1000 + 16 * 64, DmaTag(END, 0, 0));
    StartChain(0x1000);
    EXPECT_TRUE(EmuOutputContains("DMA VIF1 transfer too large: stopped after 2097152 quadwords"));
    EXPECT_LT(Vif1().TADR, 0x1000u + 16 * 64);
}

// One register write: its address and value, what a read gives afterwards, the DMA trace text to
// find and, if any, an emulator output line.
struct RegisterCase {
    const char* name;
    u32 address;
    u32 value;
    u32 readsBack;
    // An empty string is found at position 0 of any capture, so an empty entry leaves the emulator
    // line as the case's only output check.
    const char* dmaTrace;  // with DMA tracing on
    const char* emuLine;   // nullptr: none
};

TEST_F(Vif1ChannelTest, RegisterWrites) {
    const RegisterCase cases[] = {
        {"VIF1 FBRST reset", 0x10003C10, 1, 0, "VIF1 WR:0x10003c10: VIF1_FBRST = 1 --> RESET\n", nullptr},
        {"VIF1 FBRST other", 0x10003C10, 4, 4, "VIF1_FBRST = 4XXX VIF1_FBRST Value Non-Impl. : 4 XXX\n", nullptr},
        {"VIF1 ERR 2", 0x10003C20, 2, 2,
         "VIF1_ERR = 2 --> i bit InterruptEnable (NI) & Ignore DMA Tag Error(NI)\n", nullptr},
        {"VIF1 ERR other", 0x10003C20, 3, 3, "VIF1_ERR = 3XXX VIF1_ERR Value Non-Impl. : 3 XXX\n", nullptr},
        {"VIF1 other", 0x10003C40, 9, 9, "", "VIF1 Adress Non-Impl.  0x10003c40 XXX\n"},
        {"VIF0 FBRST reset", 0x10003810, 1, 0, "VIF0 WR:0x10003810: VIF0_FBRST = 1 --> RESET\n", nullptr},
        {"VIF0 ERR 2", 0x10003820, 2, 2,
         "VIF0_ERR = 2 --> i bit InterruptEnable (NI) & Ignore DMA Tag Error(NI)\n", nullptr},
        {"VIF0 MARK", 0x10003830, 5, 5, "VIF0_MARK = 5 (NI)\n", nullptr},
        {"VIF0 other", 0x10003840, 6, 6, "", "VIF0 Adress Non-Impl.  0x10003840 XXX\n"},
    };
    // TEST_F runs SetUp once before the body, so it is called again here to give each write a
    // fresh state.
    for (const RegisterCase& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        debug_dma = 1;
        GuestWriteW(c.address, c.value);
        debug_dma = 0;
        // FBRST's reset value 1 reads back as 0; every other value here reads back as written.
        EXPECT_EQ(GuestReadW(c.address), c.readsBack);
        EXPECT_NE(Captured().dma.find(c.dmaTrace), std::string::npos) << Captured().dma;
        if (c.emuLine) {
            EXPECT_TRUE(EmuOutputContains(c.emuLine));
        }
    }
}

TEST_F(Vif1ChannelTest, RegisterTracesOnlyWhileTracing) {
    // With tracing off, neither the write at 0x10003C30 nor the FBRST reset leaves any DMA or
    // emulator text, though the reset still takes effect.
    GuestWriteW(0x10003C30, 9);
    GuestWriteW(0x10003C10, 1);
    EXPECT_TRUE(Captured().dma.empty());
    EXPECT_TRUE(Captured().emu.empty());
    EXPECT_EQ(GuestReadW(0x10003C10), 0u);
}

TEST_F(Vif1ChannelTest, ReadTraceLines) {
    // The values are stored while tracing is off, so the only trace lines are those of the two
    // guest reads.
    SpecialAreaWriteW(0x3C30, 0x42);
    SpecialAreaWriteW(0x3830, 0x43);
    debug_dma = 1;
    GuestReadW(0x10003C30);
    GuestReadW(0x10003830);
    debug_dma = 0;
    EXPECT_NE(Captured().dma.find(":VIF1 RD: add:0x10003c30 , val=0x00000042\n"), std::string::npos);
    EXPECT_NE(Captured().dma.find(":VIF0 RD: add:0x10003830 , val=0x00000043\n"), std::string::npos);
}

}  // namespace
