// A VU1 program that outlives its run-loop turn: one channel start runs at
// most one slice of pairs, VU1 stays busy, VIF1 goes on until a VIFcode that
// must wait for the program's end, and the channel stays busy until the
// turns after it have delivered everything, once and in order.
#include <cstring>
#include <string>
#include <vector>

#include "dma/DMA_main.h"
#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"
#include "support/test_support.h"
#include "unit/vu1/vu1_test_support.h"
#include "vu/VIF_main.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/vu_state.h"

using namespace vu1_test;

namespace {

constexpr u32 MPG = 0x4A, MSCAL = 0x14, MSCNT = 0x17, MARK = 0x07, FLUSHE = 0x10, FLUSH = 0x11, FLUSHA = 0x13,
              UNPACK_V4_32 = 0x6C, DIRECT = 0x50;
constexpr u32 D1_CHCR = 0x10009000, D1_MADR = 0x10009010, D1_QWC = 0x10009020, D1_TADR = 0x10009030;
constexpr u32 D_STAT = 0x1000E010;
constexpr u32 CHCR_STR = 0x100;
constexpr u32 TAG_CNT = 1, TAG_END = 7;

// Pair 0: a branch to itself with a NOP delay slot, two pairs a turn round.
constexpr u32 ENDLESS_PAIR = 0;
void putEndlessProgram() {
    PutPairs(ENDLESS_PAIR, {{Lower(0x20, 0, 0, 0, u32(-1)), UPPER_NOP}, {LOWER_NOP, UPPER_NOP}});
}

u32 IaddiMinusOne(u32 reg) { return (0x40u << 25) | (reg << 16) | (reg << 11) | (0x1Fu << 6) | 0x32; }
u32 Ibne(u32 it, u32 is, u32 offset) { return Lower(0x29, 0, it, is, offset); }
u32 Isw(u32 it, u32 quadword) { return Lower(0x05, 0x8, it, 0, quadword); }
u32 Ilw(u32 it, u32 quadword) { return Lower(0x04, 0x8, it, 0, quadword); }

// Pair 100: two nested count-down loops of about `pairs` pairs, then 0x77
// into data quadword 0 and the end.
constexpr u32 LONG_PAIR = 100;
constexpr u32 INNER_ROUNDS = 1000;
void putLongProgram(u32 pairs) {
    const u32 outer = pairs / (3 * INNER_ROUNDS + 4) + 1;
    PutPairs(LONG_PAIR, {{Imm15(0x08, 2, 0, outer), UPPER_NOP},          // VI02 = outer
                         {Imm15(0x08, 1, 0, INNER_ROUNDS), UPPER_NOP},   // again: VI01 = inner
                         {IaddiMinusOne(1), UPPER_NOP},                  // inner: VI01 -= 1
                         {Ibne(1, 0, u32(-2)), UPPER_NOP},               // to inner while VI01 != 0
                         {LOWER_NOP, UPPER_NOP},
                         {IaddiMinusOne(2), UPPER_NOP},
                         {Ibne(2, 0, u32(-6)), UPPER_NOP},               // to again while VI02 != 0
                         {LOWER_NOP, UPPER_NOP},
                         {Imm15(0x08, 3, 0, 0x77), UPPER_NOP},
                         {Isw(3, 0), UPPER_NOP | E_BIT},
                         {LOWER_NOP, UPPER_NOP}});
}

// Pair 200: reads what the long program stored, adds one, stores it in data
// quadword 1: it sees 0x77 only if it ran after the long one had ended.
constexpr u32 FOLLOW_PAIR = 200;
void putFollowingProgram() {
    PutPairs(FOLLOW_PAIR, {{Ilw(4, 0), UPPER_NOP},
                           {Imm15(0x08, 4, 4, 1), UPPER_NOP},
                           {Isw(4, 1), UPPER_NOP | E_BIT},
                           {LOWER_NOP, UPPER_NOP}});
}

u32 dataWord(u32 quadword, u32 lane) {
    u32 value;
    std::memcpy(&value, VectorUnit1.DataMemory + quadword * 16 + lane * 4, 4);
    return value;
}

u32 vif1Stat() { return SpecialAreaReadW(VIF1_STAT_OFFSET); }
u32 vif1Mark() { return SpecialAreaReadW(VIF1_MARK_OFFSET); }

// One run-loop turn's share of VU1 and VIF1 work, as the run loop does it.
void turn() {
    Vu1RunTurn();
    VIF1ChannelGoOn();
}

class Vu1CarryOverTest : public Vu1Test {};

void startNormal(u32 address, const std::vector<u32>& words) {
    PutWords(address, words);
    GuestWriteW(D1_MADR, address);
    GuestWriteW(D1_QWC, u32(words.size() + 3) / 4);
    GuestWriteW(D1_CHCR, 0x101);
}

// An endless program: the start runs one slice and returns with VU1 busy;
// VIF1 goes on with UNPACK and MARK and stops at FLUSHE; each later turn runs
// one more slice and keeps the channel busy; the EE's VU1 force break ends
// it, and the next turn delivers the rest and ends the channel.
TEST_F(Vu1CarryOverTest, EndlessProgramRunsASliceATurnAndHoldsItsChannel) {
    putEndlessProgram();
    const u64 before = MipsCpu.InstrNumber;
    startNormal(0x2000, {VifCode(MSCAL, 0, ENDLESS_PAIR), VifCode(UNPACK_V4_32, 1, 40), 11, 12, 13, 14,
                         VifCode(MARK, 0, 5), VifCode(FLUSHE, 0, 0), VifCode(MARK, 0, 6)});
    EXPECT_EQ(MipsCpu.InstrNumber - before, VU_PAIR_SLICE);
    EXPECT_TRUE(Vu1Busy());
    EXPECT_EQ(GuestReadW(D1_CHCR) & CHCR_STR, CHCR_STR);
    EXPECT_EQ(dataWord(40, 3), 14u) << "UNPACK goes on while VU1 runs";
    EXPECT_EQ(vif1Mark(), 5u);
    EXPECT_EQ(vif1Stat() & VIF_STAT_VEW, VIF_STAT_VEW);
    EXPECT_EQ(SpecialAreaReadW(VIF1_STAT_OFFSET + VIF_REG_CODE), VifCode(FLUSHE, 0, 0));
    EXPECT_EQ(GuestReadW(D_STAT) & 2, 0u);

    // Turns enough to pass the 2^24 pairs a start could run before.
    const int turns = int((u64(1) << 24) / VU_PAIR_SLICE) + 4;
    for (int t = 1; t <= turns; ++t) {
        const u64 atTurn = MipsCpu.InstrNumber;
        turn();
        ASSERT_EQ(MipsCpu.InstrNumber - atTurn, VU_PAIR_SLICE) << "turn " << t;
        ASSERT_TRUE(Vu1Busy());
        ASSERT_EQ(GuestReadW(D1_CHCR) & CHCR_STR, CHCR_STR);
        ASSERT_EQ(vif1Mark(), 5u);
    }
    EXPECT_GT(MipsCpu.InstrNumber - before, u64(1) << 24) << "beyond any bound a start had";

    Vu1Stop();
    turn();
    EXPECT_FALSE(Vu1Busy());
    EXPECT_EQ(vif1Mark(), 6u);
    EXPECT_EQ(vif1Stat() & VIF_STAT_VEW, 0u);
    EXPECT_EQ(GuestReadW(D1_CHCR), 0x001u);
    EXPECT_EQ(GuestReadW(D1_MADR), 0x2000u + 3 * 16);
    EXPECT_EQ(GuestReadW(D_STAT) & 2, 2u);
}

// Every VIFcode that needs VU1 idle waits; the others go on.
TEST_F(Vu1CarryOverTest, OnlyStartsUploadsAndFlushesWait) {
    const struct {
        const char* name;
        u32 code;
        bool waits;
    } cases[] = {
        {"MSCAL", VifCode(MSCAL, 0, 0), true},   {"MSCNT", VifCode(MSCNT, 0, 0), true},
        {"FLUSHE", VifCode(FLUSHE, 0, 0), true}, {"FLUSH", VifCode(FLUSH, 0, 0), true},
        {"FLUSHA", VifCode(FLUSHA, 0, 0), true}, {"MPG", VifCode(MPG, 1, 300), true},
        {"MARK", VifCode(MARK, 0, 9), false},    {"DIRECT", VifCode(DIRECT, 0, 1), false},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        putEndlessProgram();
        const u32 start = VifCode(MSCAL, 0, ENDLESS_PAIR);
        VIF1Transfer(&start, 1);
        ASSERT_TRUE(Vu1Busy());
        // The code and four data words (what MPG and DIRECT take), then MARK 3.
        const std::vector<u32> words{c.code, 0, 0, 0, 0, VifCode(MARK, 0, 3)};
        VIF1Transfer(words.data(), u32(words.size()));
        EXPECT_EQ(Vif1Stalled(), c.waits);
        EXPECT_EQ(vif1Mark(), c.waits ? 0u : 3u);
        Vu1Stop();
        VIF1ResumeStalled();
        EXPECT_EQ(vif1Mark(), 3u) << "the held words run once VU1 has ended";
        EXPECT_FALSE(Vif1Stalled());
    }
}

// A long program that ends in the turn after its start, then FLUSHE, UNPACK
// and a second program in the same chain: the chain ends only after both,
// the second sees the first's result, and every block arrives once.
TEST_F(Vu1CarryOverTest, ChainWaitsForALongProgramAndGoesOnInOrder) {
    putLongProgram(VU_PAIR_SLICE + VU_PAIR_SLICE / 2);
    putFollowingProgram();
    // CNT: MSCAL long, FLUSHE, UNPACK of one quadword, MSCAL following; END: MARK 8.
    PutTag(0x3000, DmaTag(TAG_CNT, 3, 0), VifCode(MSCAL, 0, LONG_PAIR), VifCode(FLUSHE, 0, 0));
    PutWords(0x3010, {0, 0, 0, VifCode(UNPACK_V4_32, 1, 50), 21, 22, 23, 24, 0, 0, 0, VifCode(MSCAL, 0, FOLLOW_PAIR)});
    PutTag(0x3040, DmaTag(TAG_END, 0, 0), 0, VifCode(MARK, 0, 8));
    GuestWriteW(D1_TADR, 0x3000);
    GuestWriteW(D1_QWC, 0);
    GuestWriteW(D1_CHCR, 0x105);

    EXPECT_TRUE(Vu1Busy());
    EXPECT_EQ(GuestReadW(D1_CHCR) & CHCR_STR, CHCR_STR);
    EXPECT_EQ(GuestReadW(D1_TADR), 0x3040u) << "the walk stopped after the block VIF1 holds";
    EXPECT_EQ(dataWord(50, 0), 0u) << "UNPACK comes after FLUSHE";
    EXPECT_EQ(dataWord(0, 0), 0u);

    turn();
    EXPECT_FALSE(Vu1Busy());
    EXPECT_EQ(dataWord(0, 0), 0x77u);
    EXPECT_EQ(dataWord(1, 0), 0x78u);
    EXPECT_EQ(dataWord(50, 0), 21u);
    EXPECT_EQ(vif1Mark(), 8u);
    EXPECT_EQ(GuestReadW(D1_CHCR) & CHCR_STR, 0u);
    EXPECT_EQ(GuestReadW(D1_TADR), 0x3040u) << "on the end tag";
    EXPECT_EQ(GuestReadW(D_STAT) & 2, 2u);

    // Nothing is left over for a later turn.
    const u32 mark = vif1Mark();
    turn();
    EXPECT_EQ(vif1Mark(), mark);
    EXPECT_FALSE(Vif1Stalled());
    EXPECT_FALSE(VIF1ChannelWaiting());
}

// The EE sees VU1 run in VPU-STAT's VBS1, and FBRST's FB1 or RS1 stop it;
// VU0's bits leave it running.
TEST_F(Vu1CarryOverTest, VpuStatShowsVu1AndFbrstStopsIt) {
    constexpr u32 CFC2 = 2, CTC2 = 6, OP_COP2 = 0x12, A0 = 4;
    const struct {
        const char* name;
        u32 fbrst;
        bool stops;
    } cases[] = {
        {"FB1", VU_FBRST_FB1, true}, {"RS1", VU_FBRST_RS1, true}, {"FB0", 1u << 0, false},
        {"RS0", 1u << 1, false},     {"DE1 and TE1", 3u << 10, false},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        zorvan_test::RunWord(zorvan_test::EncodeOp(OP_COP2, CFC2, A0, VU_VPU_STAT, 0, 0));
        EXPECT_EQ(MipsCpu.GPR[A0].UW[0], 0u);
        putEndlessProgram();
        const u32 start = VifCode(MSCAL, 0, ENDLESS_PAIR);
        VIF1Transfer(&start, 1);
        zorvan_test::RunWord(zorvan_test::EncodeOp(OP_COP2, CFC2, A0, VU_VPU_STAT, 0, 0));
        EXPECT_EQ(MipsCpu.GPR[A0].UW[0], VU_VPU_STAT_VBS1);
        MipsCpu.GPR[A0].UD[0] = c.fbrst;
        zorvan_test::RunWord(zorvan_test::EncodeOp(OP_COP2, CTC2, A0, VU_FBRST, 0, 0));
        zorvan_test::RunWord(zorvan_test::EncodeOp(OP_COP2, CFC2, A0, VU_VPU_STAT, 0, 0));
        EXPECT_EQ(MipsCpu.GPR[A0].UW[0], c.stops ? 0u : VU_VPU_STAT_VBS1);
        EXPECT_EQ(Vu1Busy(), !c.stops);
    }
}

// The turn's pairs are shared: a second program started in the same turn
// gets only what the first left, then goes on in the next turn.
TEST_F(Vu1CarryOverTest, ProgramsStartedInOneTurnShareItsSlice) {
    putLongProgram(VU_PAIR_SLICE / 2 + VU_PAIR_SLICE / 4);
    const u32 start = VifCode(MSCAL, 0, LONG_PAIR);
    VIF1Transfer(&start, 1);
    ASSERT_FALSE(Vu1Busy());
    const u64 before = MipsCpu.InstrNumber;
    VIF1Transfer(&start, 1);
    EXPECT_TRUE(Vu1Busy());
    EXPECT_LT(MipsCpu.InstrNumber - before, u64(VU_PAIR_SLICE) / 2);
    turn();
    EXPECT_FALSE(Vu1Busy());
}

// A program that kicks in a loop pays for the GS plugin's work: each
// quadword kicked costs VU_PAIRS_PER_KICKED_QUADWORD pairs of the slice.
TEST_F(Vu1CarryOverTest, XgkickPaysForItsPacket) {
    constexpr u32 PACKET_QUADWORDS = 3;  // the tag and two A+D items
    const u32 tag[4] = {2 | 0x8000u, 1u << 28, 0xE, 0};
    std::memcpy(VectorUnit1.DataMemory + 0x10 * 16, tag, sizeof tag);
    SetVi(1, 0x10);
    // XGKICK VI01; B back to it with a NOP delay slot.
    PutPairs(0, {{LowerSub(0, 0x1B, 0, 0, 1), UPPER_NOP}, {Lower(0x20, 0, 0, 0, u32(-2)), UPPER_NOP},
                 {LOWER_NOP, UPPER_NOP}});
    RunMicroprogram();
    EXPECT_TRUE(Vu1Busy());
    const u32 perRound = 3 + PACKET_QUADWORDS * VU_PAIRS_PER_KICKED_QUADWORD;
    EXPECT_GE(Recorded().size(), VU_PAIR_SLICE / perRound);
    EXPECT_LE(Recorded().size(), VU_PAIR_SLICE / perRound + 1);
}

// A FIFO writer that never stops while VU1 runs forever: VIF1 holds at
// most VIF_HELD_WORDS_MAX words, says so once, and drops the rest.
TEST_F(Vu1CarryOverTest, HeldWordsAreBounded) {
    putEndlessProgram();
    const std::vector<u32> start{VifCode(MSCAL, 0, ENDLESS_PAIR), VifCode(FLUSHE, 0, 0)};
    VIF1Transfer(start.data(), u32(start.size()));
    ASSERT_TRUE(Vif1Stalled());
    const std::vector<u32> words(VIF_HELD_WORDS_MAX / 2, VifCode(MARK, 0, 4));
    for (int i = 0; i < 4; ++i) VIF1Transfer(words.data(), u32(words.size()));
    EXPECT_EQ(Vif1Decoder.held.size(), size_t(VIF_HELD_WORDS_MAX));
    int reports = 0;
    for (const std::string& line : zorvan_test::Captured().emu) {
        if (line.find("the rest is dropped") != std::string::npos) ++reports;
    }
    EXPECT_EQ(reports, 1);
    Vu1Stop();
    VIF1ResumeStalled();
    EXPECT_EQ(vif1Mark(), 4u);
    EXPECT_FALSE(Vif1Stalled());
}

// A program start forgets a program, a stalled VIF1 and a waiting channel.
TEST_F(Vu1CarryOverTest, ProgramStartForgetsWhatWaited) {
    putEndlessProgram();
    startNormal(0x2000, {VifCode(MSCAL, 0, ENDLESS_PAIR), VifCode(FLUSHE, 0, 0), VifCode(MARK, 0, 6), 0});
    ASSERT_TRUE(VIF1ChannelWaiting());
    zorvan_test::ResetMachineState();
    EXPECT_FALSE(Vu1Busy());
    EXPECT_FALSE(Vif1Stalled());
    EXPECT_FALSE(VIF1ChannelWaiting());
    turn();
    EXPECT_EQ(vif1Mark(), 0u);
}

}  // namespace
