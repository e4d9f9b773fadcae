// VIF0 and DMA channel 0: VIFcodes into VU0's 4 KiB memories, VU0
// microprograms started from the stream, the channel's normal and chain
// modes, and the bounds of guest-chosen addresses.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "dma/DMA_main.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "support/case_names.h"
#include "support/test_support.h"
#include "unit/vu1/vu1_test_support.h"
#include "vu/VIF_main.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/vu_state.h"

using namespace vu1_test;
using zorvan_test::Captured;
using zorvan_test::EmuOutputContains;

namespace {

// VIFcode command numbers, which VifCode places in the code's top byte: VifCode(MPG, 2, 0) reads
// back from VIF0's CODE register as 0x4A020000, so NUM sits in the next byte and IMMEDIATE in the
// low half.
constexpr u32 NOP = 0x00, STCYCL = 0x01, OFFSET = 0x02, BASE = 0x03, MARK = 0x07, MSCAL = 0x14, MSCNT = 0x17,
              MPG = 0x4A, DIRECT = 0x50, DIRECTHL = 0x51, UNPACK = 0x6C;
// Bit 15 of an UNPACK's IMMEDIATE; the cases show VIF0 leaves it out of the data address.
constexpr u32 FLG = 0x8000;
constexpr u32 D0_CHCR = 0x10008000, D0_MADR = 0x10008010, D0_QWC = 0x10008020, D0_TADR = 0x10008030;
constexpr u32 D0_ASR0 = 0x10008040, D1_ASR0 = 0x10009040, D_STAT = 0x1000E010;
// Tag IDs as DmaTag takes them; the trace test shows a REFE tag with QWC 1 and address 0x2000
// built as the doubleword 0000200000000001.
[[maybe_unused]] constexpr u32 REFE = 0, CNT = 1, NEXT = 2, REF = 3, REFS = 4, CALL = 5, RET = 6, END = 7;
// Operation numbers fed to Lower and Upper when building microprogram pairs.
constexpr u32 LQ = 0x00, SQ = 0x01, B = 0x20, ADD = 0x28;
// VIF0 offsets without a register on the console (VIF1's BASE, OFST, TOPS, TOP).
constexpr u32 VIF0_NO_BASE = 0x38A0, VIF0_NO_OFST = 0x38B0, VIF0_NO_TOPS = 0x38C0, VIF0_NO_TOP = 0x38E0;

// Each microinstruction pair is 8 bytes, so 4 KiB of micro memory holds 512 pairs, and an MPG
// aimed at pair 511 starts at byte 0xFF8.
constexpr u32 MICRO_PAIRS = VU0_MEMORY_SIZE / 8;       // 512
// Each quadword is 16 bytes, so 4 KiB of data memory holds 256 quadwords; UNPACK to quadword 255
// starts at byte 0xFF0.
constexpr u32 DATA_QUADWORDS = VU0_MEMORY_SIZE / 16;   // 256

// Reads one 32-bit word at a byte offset in VU0 micro memory, in host byte order; memcpy is used
// so the offset needs no alignment.
u32 microWord(u32 byte) {
    u32 value;
    std::memcpy(&value, VectorUnit0.MicroMemory + byte, 4);
    return value;
}

// Same as microWord, but for VU0 data memory, where quadword q, lane l sits at byte 16 * q + 4 *
// l.
u32 dataWord(u32 byte) {
    u32 value;
    std::memcpy(&value, VectorUnit0.DataMemory + byte, 4);
    return value;
}

// Used to prove that a transfer left a whole memory untouched, for example VU1's memories while
// only VIF0 was fed.
bool allZero(const u8* bytes, u32 size) {
    for (u32 i = 0; i < size; ++i) {
        if (bytes[i]) return false;
    }
    return true;
}

// Flattens pairs into the word order MPG expects, lower word first and then upper, so pair n lands
// at bytes 8n and 8n + 4.
std::vector<u32> pairWords(const std::vector<Pair>& pairs) {
    std::vector<u32> words;
    for (const Pair& p : pairs) {
        words.push_back(p.lower);
        words.push_back(p.upper);
    }
    return words;
}

// VF3 = VF1 + VF2 from data quadwords 0 and 1, stored to quadword 2; it ends
// on its fourth pair (TPC 5 after the pair that follows the end).
const std::vector<Pair> kAddProgram = {
    {Lower(LQ, XYZW, 1, 0, 0), UPPER_NOP},          // LQ.xyzw VF1, 0(VI0)
    {Lower(LQ, XYZW, 2, 0, 1), UPPER_NOP},          // LQ.xyzw VF2, 1(VI0)
    {LOWER_NOP, Upper(ADD, XYZW, 2, 1, 3)},         // ADD.xyzw VF3, VF1, VF2
    {Lower(SQ, XYZW, 0, 3, 2), UPPER_NOP | E_BIT},  // SQ.xyzw VF3, 2(VI0); end
    {LOWER_NOP, UPPER_NOP},
};

// MPG of the program to pair `at`, its two operands by UNPACK, then MSCAL.
std::vector<u32> addProgramStream(u32 at) {
    // The stream is MPG (1 word), the 10 program words, UNPACK 2 at quadword 0 (1 word), the two
    // operand vectors (8 words), then MSCAL (1 word): 21 words in all, so the program's LQs read
    // (1,2,3,4) and (10,20,30,40).
    return Join({{VifCode(MPG, u32(kAddProgram.size()), at)}, pairWords(kAddProgram),
                 {VifCode(UNPACK, 2, 0)}, {Bits(1), Bits(2), Bits(3), Bits(4)}, {Bits(10), Bits(20), Bits(30), Bits(40)},
                 {VifCode(MSCAL, 0, at)}});
}

// Checks the result of kAddProgram: (1,2,3,4) + (10,20,30,40) gives (11,22,33,44) in VF3, and the
// SQ to quadword 2 puts x at data byte 32 and w at byte 44, compared as float bit patterns from
// Bits.
void expectSum() {
    EXPECT_EQ(VectorUnit0.VF[3].F[0], 11.0f);
    EXPECT_EQ(VectorUnit0.VF[3].F[1], 22.0f);
    EXPECT_EQ(VectorUnit0.VF[3].F[2], 33.0f);
    EXPECT_EQ(VectorUnit0.VF[3].F[3], 44.0f);
    EXPECT_EQ(dataWord(32), Bits(11));
    EXPECT_EQ(dataWord(44), Bits(44));
}

// Starts every VIF0 test from VU0 control registers all zero, MicroPC 0 and Running 1, and clears
// VIF0_TransferAbandoned; that global is otherwise left set by a test whose microprogram never
// ends, and later transfers would be dropped.
class Vif0Test : public Vu1Test {
protected:
    void SetUp() override {
        Vu1Test::SetUp();
        for (u32& reg : VectorUnit0.CCR) reg = 0;
        VectorUnit0.MicroPC = 0;
        VectorUnit0.Running = 1;
        VIF0_TransferAbandoned = 0;
    }
};

class Vif0Commands : public Vif0Test, public ::testing::WithParamInterface<VifCase> {};

// Each case gives a name, a VIFcode stream, special-area words written before the stream, words
// expected afterwards at special-area offsets, and an optional extra check; VIF1 offsets appear in
// the expectations to show they stay untouched.
const VifCase kCommandCases[] = {
    {"MARK and STCYCL write VIF0's registers, not VIF1's",
     {VifCode(MARK, 0, 0x1234), VifCode(STCYCL, 0, 0x0201)},
     {},
     {{VIF0_MARK_OFFSET, 0x1234}, {VIF0_CYCLE_OFFSET, 0x0201}, {VIF1_MARK_OFFSET, 0}, {VIF1_CYCLE_OFFSET, 0}}},
    {"OFFSET and BASE set nothing and decoding goes on",
     {VifCode(BASE, 0, 0x20), VifCode(OFFSET, 0, 0x30), VifCode(MARK, 0, 5)},
     {{VIF0_STAT_OFFSET, 0x80}},
     {{VIF0_NO_BASE, 0},
      {VIF0_NO_OFST, 0},
      {VIF0_NO_TOPS, 0},
      {VIF1_BASE_OFFSET, 0},
      {VIF0_STAT_OFFSET, 0x80 | VIF_STAT_MRK},
      {VIF0_MARK_OFFSET, 5}}},
    {"MPG copies NUM pairs into VU0 micro memory",
     Join({{VifCode(MPG, 2, 3)}, Counting(0xA0, 4), {VifCode(MARK, 0, 9)}}),
     {},
     {{VIF0_MARK_OFFSET, 9}},
     [] {
         // MPG 2 at pair 3 starts at byte 24, so the four words 0xA0 to 0xA3 fill bytes 24 to 39,
         // with 0xA3 at byte 36, and byte 40 is still zero.
         EXPECT_EQ(microWord(24), 0xA0u);
         EXPECT_EQ(microWord(36), 0xA3u);
         EXPECT_EQ(microWord(40), 0u);
         EXPECT_TRUE(allZero(VectorUnit1.MicroMemory, VU1_MEMORY_SIZE));
     }},
    {"MPG wraps pair by pair at 4 KiB",
     Join({{VifCode(MPG, 3, MICRO_PAIRS - 1)}, Counting(0xB0, 6)}),
     {},
     {},
     [] {
         // Three pairs at pair 511 take six words: 0xB0 and 0xB1 fill the last pair at 0xFF8 and
         // 0xFFC, and the next two pairs wrap to bytes 0 to 15, so 0xB5 lands at byte 12.
         EXPECT_EQ(microWord(0xFF8), 0xB0u);
         EXPECT_EQ(microWord(0xFFC), 0xB1u);
         EXPECT_EQ(microWord(0), 0xB2u);
         EXPECT_EQ(microWord(12), 0xB5u);
     }},
    {"UNPACK V4-32 fills VU0 data memory",
     Join({{VifCode(UNPACK, 2, 5)}, Counting(0xC0, 8), {VifCode(MARK, 0, 1)}}),
     {},
     {{VIF0_MARK_OFFSET, 1}},
     [] {
         // UNPACK 2 at quadword 5 writes bytes 80 to 111, so 0xC0 lands at 5 * 16 and 0xC7 at 6 *
         // 16 + 12, and quadword 7 stays zero.
         EXPECT_EQ(dataWord(5 * 16), 0xC0u);
         EXPECT_EQ(dataWord(6 * 16 + 12), 0xC7u);
         EXPECT_EQ(dataWord(7 * 16), 0u);
         EXPECT_TRUE(allZero(VectorUnit1.DataMemory, VU1_MEMORY_SIZE));
     }},
    {"UNPACK wraps quadword by quadword at 4 KiB",
     Join({{VifCode(UNPACK, 2, DATA_QUADWORDS - 1)}, Counting(0xD0, 8)}),
     {},
     {},
     [] {
         // Two quadwords from quadword 255: the first fills 0xFF0 to 0xFFF, the second wraps to
         // quadword 0, where 0xD4 lands at byte 0 and 0xD7 at byte 12.
         EXPECT_EQ(dataWord(0xFF0), 0xD0u);
         EXPECT_EQ(dataWord(0), 0xD4u);
         EXPECT_EQ(dataWord(12), 0xD7u);
     }},
    {"UNPACK ignores FLG: VIF0 has no TOPS",
     Join({{VifCode(UNPACK, 1, FLG | 2)}, Counting(0xE0, 4)}),
     {{VIF0_NO_TOPS, 0x20}, {VIF1_TOPS_OFFSET, 0x20}},
     {},
     [] { EXPECT_EQ(dataWord(2 * 16), 0xE0u); }},
    {"UNPACK reads CL and WL from VIF0's CYCLE",
     Join({{VifCode(UNPACK, 2, 0)}, Counting(0xF0, 4), {VifCode(MARK, 0, 3)}}),
     {{VIF0_CYCLE_OFFSET, 0x0201}, {VIF1_CYCLE_OFFSET, 0x0101}},
     {{VIF0_MARK_OFFSET, 3}}},
    {"MSCAL runs a VU0 microprogram; ITOP takes ITOPS",
     addProgramStream(7),
     {{VIF0_ITOPS_OFFSET, 0x2A}},
     {{VIF0_ITOP_OFFSET, 0x2A}, {VIF0_NO_TOP, 0}, {VIF1_ITOP_OFFSET, 0}},
     [] {
         // The program was loaded at pair 7 and, as noted at kAddProgram, TPC ends 5 past its
         // start, so 12; VU1's VF3 staying zero shows MSCAL ran VU0.
         expectSum();
         EXPECT_EQ(VectorUnit0.CCR[VU_TPC], 7u + 5u);
         EXPECT_EQ(VectorUnit1.VF[3].F[0], 0.0f);
     }},
    {"XITOP on VU0 reads VIF0's ITOP",
     Join({{VifCode(MPG, 2, 0)},
           pairWords({{LowerSub(1, 0x1A, 0, 5, 0), UPPER_NOP | E_BIT},  // XITOP VI05; end
                      {LOWER_NOP, UPPER_NOP}}),
           {VifCode(MSCAL, 0, 0)}}),
     {{VIF0_ITOPS_OFFSET, 0x15}, {VIF1_ITOP_OFFSET, 0x77}},
     {},
     [] { EXPECT_EQ(VectorUnit0.CCR[5], 0x15u); }},
    {"MSCAL's IMMEDIATE wraps to VU0 micro memory",
     Join({addProgramStream(7), {VifCode(MSCAL, 0, MICRO_PAIRS + 7)}}),
     {},
     {},
     [] {
         // MSCAL at 512 + 7 wraps to pair 7, where the first MSCAL's program already sits, so the
         // sum and TPC are the same as for a plain MSCAL 7.
         expectSum();
         EXPECT_EQ(VectorUnit0.CCR[VU_TPC], 7u + 5u);
     }},
    {"MSCNT continues where the last program stopped",
     Join({{VifCode(MPG, 4, 0)},
           pairWords({{LOWER_NOP, UPPER_NOP | E_BIT},
                      {LOWER_NOP, UPPER_NOP},
                      {Lower(SQ, XYZW, 0, 0, 9), UPPER_NOP | E_BIT},  // SQ.xyzw VF0, 9(VI0)
                      {LOWER_NOP, UPPER_NOP}}),
           {VifCode(MSCAL, 0, 0), VifCode(MSCNT, 0, 0)}}),
     {},
     {},
     [] {
         // MSCAL 0 stops at the end bit in pair 0 after its delay pair, leaving TPC at 2; MSCNT
         // resumes there, runs the SQ of VF0 to quadword 9, and ends again after pair 3, so TPC
         // reads 4.
         EXPECT_EQ(dataWord(9 * 16 + 12), Bits(1.0f)) << "VF0's w is 1";
         EXPECT_EQ(VectorUnit0.CCR[VU_TPC], 4u);
     }},
    {"DIRECT is unknown on VIF0 and drops the rest",
     Join({{VifCode(MARK, 0, 1), VifCode(DIRECT, 0, 1)}, Counting(1, 4), {VifCode(MARK, 0, 2)}}),
     {},
     {{VIF0_MARK_OFFSET, 1}},
     [] {
         // The MARK before DIRECT is applied (MARK is 1), but the MARK 2 after DIRECT's data never
         // is, so decoding stopped at the unknown command.
         EXPECT_TRUE(EmuOutputContains("[VIF0](006):50000001 , VIF_CMD_UNKNOW : 50 "));
         EXPECT_TRUE(Recorded().empty());
     }},
    {"DIRECTHL too",
     Join({{VifCode(DIRECTHL, 0, 1)}, Counting(1, 4)}),
     {},
     {},
     [] {
         // DIRECTHL fails the same way as DIRECT, with nothing recorded from its data.
         EXPECT_TRUE(EmuOutputContains("[VIF0](005):51000001 , VIF_CMD_UNKNOW : 51 "));
         EXPECT_TRUE(Recorded().empty());
     }},
    {"MPG short of data waits on VIF0, not VIF1",
     {VifCode(MPG, 2, 0), 1, 2, 3},
     {},
     {{VIF0_STAT_OFFSET, VIF_STAT_VPS_WAITING},
      {VIF0_STAT_OFFSET + VIF_REG_NUM, 2},
      {VIF0_STAT_OFFSET + VIF_REG_CODE, 0x4A020000},
      {VIF1_STAT_OFFSET, 0}},
     [] {
         // MPG 2 needs four data words but gets three, so nothing is written to micro memory;
         // VIF0's STAT shows waiting, NUM keeps 2 and CODE keeps the whole MPG code, while VIF1's
         // decoder stays idle.
         EXPECT_EQ(microWord(0), 0u);
         EXPECT_TRUE(Vif0Decoder.waiting);
         EXPECT_FALSE(Vif1Decoder.waiting);
     }},
};

TEST_P(Vif0Commands, Commands) {
    const VifCase& c = GetParam();
    // Every case goes through VIF0Transfer directly, without the DMA channel; the channel tests
    // further down start transfers through the DMA registers instead.
    RunVifCase(c, VIF0Transfer);
}

INSTANTIATE_TEST_SUITE_P(Vif0Test, Vif0Commands, ::testing::ValuesIn(kCommandCases), zorvan_test::CaseName());

// The largest IMMEDIATE and NUM values: everything lands inside VU0's two
// memories, wrapped, and nothing beyond them changes.
struct HostileCase {
    // Name shown for the instance in the test list.
    const char* name;
    std::vector<u32> stream;
    // For MPG, 0xFFFF pairs times 8 is 0x7FFF8, which wraps to 0xFF8; for UNPACK, FLG is dropped
    // and 0x7FFF quadwords times 16 is 0x7FFF0, which wraps to 0xFF0.
    u32 firstWordAt;  // byte offset of the first data word, in the memory it targets
    bool micro;       // MPG (micro memory) or UNPACK (data memory)
    // Number of data words in the stream, checked one by one from firstWordAt onwards, wrapping at
    // the end of the memory.
    u32 words;
};

class Vif0Hostile : public Vif0Test, public ::testing::WithParamInterface<HostileCase> {};

// MPG with NUM 0 is given 512 words, 256 pairs, and UNPACK's IMMEDIATE 0xFFFF has FLG set, which
// is why the test also fills both TOPS offsets.
const HostileCase kHostileCases[] = {
    {"MPG of 256 pairs at IMMEDIATE 0xFFFF", Join({{VifCode(MPG, 0, 0xFFFF)}, Counting(1, 512)}), 0xFF8, true, 512},
    {"UNPACK of 255 vectors at IMMEDIATE 0xFFFF, FLG set", Join({{VifCode(UNPACK, 255, 0xFFFF)}, Counting(1, 255 * 4)}),
     0xFF0, false, 255 * 4},
};

TEST_P(Vif0Hostile, HostileAddressesStayInsideVu0) {
    const HostileCase& c = GetParam();
    // Both TOPS words are set to 0x3FF so that an UNPACK honouring FLG would start at (0x3FF +
    // 0x7FFF) * 16 mod 4096 = 0xFE0 rather than 0xFF0, and the word checks would fail.
    SpecialAreaWriteW(VIF1_TOPS_OFFSET, 0x3FF);
    SpecialAreaWriteW(VIF0_NO_TOPS, 0x3FF);
    std::vector<u32> words(c.stream);
    VIF0Transfer(words.data(), u32(words.size()));
    const u8* target = c.micro ? VectorUnit0.MicroMemory : VectorUnit0.DataMemory;
    const u8* other = c.micro ? VectorUnit0.DataMemory : VectorUnit0.MicroMemory;
    // Each word i must hold i + 1, the value Counting gave it, at its wrapped byte offset; ASSERT
    // stops at the first wrong word so one bad address does not flood the output.
    for (u32 i = 0; i < c.words; ++i) {
        u32 value;
        std::memcpy(&value, target + (c.firstWordAt + 4 * i) % VU0_MEMORY_SIZE, 4);
        ASSERT_EQ(value, i + 1) << "word " << i;
    }
    EXPECT_TRUE(allZero(other, VU0_MEMORY_SIZE));
    // Neither stream holds MSCAL, so the microprogram state must be as SetUp left it.
    EXPECT_EQ(VectorUnit0.MicroPC, 0u);
    EXPECT_EQ(VectorUnit0.Running, 1);
    EXPECT_TRUE(allZero(VectorUnit1.DataMemory, sizeof VectorUnit1.DataMemory));
    EXPECT_TRUE(allZero(VectorUnit1.MicroMemory, VU1_MEMORY_SIZE));
    // No emulator message means neither stream was treated as out of range or unknown.
    EXPECT_TRUE(Captured().emu.empty());
}

INSTANTIATE_TEST_SUITE_P(Vif0Test, Vif0Hostile, ::testing::ValuesIn(kHostileCases), zorvan_test::CaseName());

// A program that never ends is stopped after one slice of pairs (VU0 has no
// carry-over), and VIF0 drops the rest of its channel start.
TEST_F(Vif0Test, EndlessMicroprogramAbandonsItsTransfer) {
    // The branch with offset -1 and no end bit keeps the program running, so VU0 must stop it; the
    // MARK 7 after MSCAL checks that the rest of the transfer is dropped.
    const std::vector<u32> words =
        Join({{VifCode(MPG, 2, 0)}, pairWords({{Lower(B, 0, 0, 0, u32(-1)), UPPER_NOP}, {LOWER_NOP, UPPER_NOP}}),
              {VifCode(MSCAL, 0, 0), VifCode(MARK, 0, 7)}});
    PutWords(0x2000, words);
    GuestWriteW(D0_MADR, 0x2000);
    // The 7 words round up to 2 quadwords, (7 + 3) / 4.
    GuestWriteW(D0_QWC, u32(words.size() + 3) / 4);
    GuestWriteW(D0_CHCR, 0x101);
    // VU0_BudgetSpent counts one exhausted slice, and the message names VU_PAIR_SLICE as the
    // number of pairs run.
    EXPECT_EQ(VU0_BudgetSpent, 1);
    EXPECT_TRUE(EmuOutputContains("VU0: microprogram stopped after " + std::to_string(VU_PAIR_SLICE) +
                                  " pairs without an end bit"));
    EXPECT_EQ(VectorUnit0.Running, 1) << "stopped";
    EXPECT_EQ(SpecialAreaReadW(VIF0_MARK_OFFSET), 0u);
    // The 0x100 bit written to start the channel reads back clear, so the channel finished even
    // though its data was dropped.
    EXPECT_EQ(GuestReadW(D0_CHCR), 0x001u);
}

class Vif0ChannelTest : public Vif0Test {};

TEST_F(Vif0ChannelTest, NormalModeRunsTheStream) {
    // The 21-word stream is padded with NOP codes to 24 words, so QWC is the whole number 6 and
    // the padding decodes as harmless commands.
    std::vector<u32> words = addProgramStream(0);
    words.resize((words.size() + 3) / 4 * 4, VifCode(NOP, 0, 0));
    PutWords(0x2000, words);
    GuestWriteW(D0_MADR, 0x2000);
    GuestWriteW(D0_QWC, u32(words.size() / 4));
    // Snapshots of the per-channel transfer counters, so the test checks that one VIF0 transfer
    // was added and no VIF1 transfer was.
    const u64 transfers = nb_dma_transfert_VIF0, vif1Transfers = nb_dma_transfert_VIF1;
    // debug_dma enables the DMA trace captured in Captured().dma, and is reset right after the
    // start so later tests are not traced.
    debug_dma = 1;
    GuestWriteW(D0_CHCR, 0x101);
    debug_dma = 0;
    expectSum();
    EXPECT_EQ(GuestReadW(D0_CHCR), 0x001u);
    EXPECT_EQ(Ps2Bios.DmaChannels[DMA_CH_VIF0].CHCR, 0x001u);
    EXPECT_EQ(nb_dma_transfert_VIF0, transfers + 1);
    EXPECT_EQ(nb_dma_transfert_VIF1, vif1Transfers);
    EXPECT_NE(Captured().dma.find("VIF0**Mode Normal: Add:00002000 size:" + std::to_string(words.size() / 4) + "\n"),
              std::string::npos)
        << Captured().dma;
}

// The tag-interrupt bit does not stop a normal transfer; its end raises the
// channel's D_STAT bit and leaves MADR past the data.
TEST_F(Vif0ChannelTest, TagInterruptBitStillRunsANormalTransfer) {
    // One quadword: MARK 1 followed by three zero words.
    PutWords(0x2000, {VifCode(MARK, 0, 1), 0, 0, 0});
    GuestWriteW(D0_MADR, 0x2000);
    GuestWriteW(D0_QWC, 1);
    const u64 transfers = nb_dma_transfert_VIF0;
    // 0x181 is the normal start 0x101 plus the 0x80 tag-interrupt bit.
    GuestWriteW(D0_CHCR, 0x181);
    EXPECT_EQ(GuestReadW(D_STAT) & 1u, 1u);
    EXPECT_EQ(GuestReadW(D0_CHCR), 0x081u);
    // MADR moves past the single quadword, 0x2000 + 16 = 0x2010, and QWC counts down to 0.
    EXPECT_EQ(GuestReadW(D0_MADR), 0x2010u);
    EXPECT_EQ(GuestReadW(D0_QWC), 0u);
    EXPECT_EQ(SpecialAreaReadW(VIF0_MARK_OFFSET), 1u);
    EXPECT_EQ(nb_dma_transfert_VIF0, transfers + 1);
}

// CNT uploads the program (MPG in its tag, the pairs as its data), CALL
// unpacks the operands and returns through D0_ASR0, END starts the program
// from its tag's VIFcodes; REF and REFE send plain data.
TEST_F(Vif0ChannelTest, ChainWalksEveryTagOntoVu0) {
    // kAddProgram's 5 pairs make 10 words; with 2 NOP padding words they fill exactly the 3
    // quadwords of the CNT tag's data.
    const std::vector<u32> program = pairWords(kAddProgram);  // 10 words
    // 0x1000 CNT: NOP, MPG(5 pairs at 0); data 3 quadwords (10 words + 2 NOPs).
    PutTag(0x1000, DmaTag(CNT, 3, 0), VifCode(NOP, 0, 0), VifCode(MPG, 5, 0));
    // CNT's data follows its tag, so it occupies 0x1010 to 0x103F and the next tag is read at
    // 0x1040.
    PutWords(0x1010, Join({program, {VifCode(NOP, 0, 0), VifCode(NOP, 0, 0)}}));
    // 0x1040 CALL -> 0x3000: NOP, UNPACK(2 at 0); data the two operands.
    PutTag(0x1040, DmaTag(CALL, 2, 0x3000), VifCode(NOP, 0, 0), VifCode(UNPACK, 2, 0));
    // CALL's 2 quadwords of data follow its tag at 0x1050 to 0x106F, so the address saved in
    // D0_ASR0 for RET is 0x1070.
    PutWords(0x1050, {Bits(1), Bits(2), Bits(3), Bits(4), Bits(10), Bits(20), Bits(30), Bits(40)});
    // 0x3000 RET (back to 0x1070): MARK 0x11.
    PutTag(0x3000, DmaTag(RET, 0, 0), VifCode(MARK, 0, 0x11), VifCode(NOP, 0, 0));
    // 0x1070 REF -> 0x4000, one quadword: STCYCL.
    PutTag(0x1070, DmaTag(REF, 1, 0x4000));
    // REF reads its quadword from 0x4000 but, unlike CALL, continues with the tag right after its
    // own, at 0x1080.
    PutWords(0x4000, {VifCode(STCYCL, 0, 0x0404), 0, 0, 0});
    // 0x1080 END: MSCAL 0.
    PutTag(0x1080, DmaTag(END, 0, 0), VifCode(MSCAL, 0, 0), VifCode(NOP, 0, 0));
    GuestWriteW(D0_TADR, 0x1000);
    const u64 transfers = nb_dma_transfert_VIF0;
    // 0x105 starts the channel in chain mode from TADR; the next test's trace shows it as "Mode
    // Chain".
    GuestWriteW(D0_CHCR, 0x105);
    // The sum is only right if all three steps ran in tag order: program loaded by CNT, operands
    // unpacked by CALL, program started by END's MSCAL.
    expectSum();
    EXPECT_EQ(SpecialAreaReadW(VIF0_MARK_OFFSET), 0x11u);
    EXPECT_EQ(SpecialAreaReadW(VIF0_CYCLE_OFFSET), 0x0404u);
    EXPECT_EQ(GuestReadW(D0_ASR0), 0x1070u);
    EXPECT_EQ(Ps2Bios.DmaChannels[DMA_CH_VIF0].ASR0, 0x1070u);
    EXPECT_EQ(GuestReadW(D1_ASR0), 0u) << "channel 1's return address is its own";
    // TADR is left on the END tag, the last one read.
    EXPECT_EQ(Ps2Bios.DmaChannels[DMA_CH_VIF0].TADR, 0x1080u);
    // The 0x100 start bit is cleared, and the upper half holds the bits this channel keeps from
    // its last tag.
    EXPECT_EQ(GuestReadW(D0_CHCR), 0x70000005u);
    EXPECT_EQ(nb_dma_transfert_VIF0, transfers + 1);
    EXPECT_TRUE(Captured().emu.empty());
}

TEST_F(Vif0ChannelTest, ChainTraceLinesNameVif0) {
    // A single REFE tag: it reads one quadword from 0x2000 and ends the chain.
    PutTag(0x1000, DmaTag(REFE, 1, 0x2000));
    PutWords(0x2000, {VifCode(MARK, 0, 3), 0, 0, 0});
    GuestWriteW(D0_TADR, 0x1000);
    debug_dma = 1;
    GuestWriteW(D0_CHCR, 0x105);
    debug_dma = 0;
    EXPECT_NE(Captured().dma.find("VIF0**Mode Chain: Add:00001000 \nVIF0:TAG Add: 00001000\n"
                                  "VIF0:TAG Value: - 0000200000000001 \nVIF0:TAG: ID:0, s:1, Addr:00002000\n"
                                  "VIF0:Trans.Chain.:REFE\n"),
              std::string::npos)
        << Captured().dma;
    EXPECT_EQ(SpecialAreaReadW(VIF0_MARK_OFFSET), 3u);
}

TEST_F(Vif0ChannelTest, EndlessChainsAreStopped) {
    // NEXT with QWC 0 points back at its own address, so only the tag limit can end the chain.
    PutTag(0x1000, DmaTag(NEXT, 0, 0x1000), VifCode(NOP, 0, 0), VifCode(NOP, 0, 0));  // to itself
    GuestWriteW(D0_TADR, 0x1000);
    GuestWriteW(D0_CHCR, 0x105);
    EXPECT_TRUE(EmuOutputContains("DMA VIF0 chain too long: stopped after 65536 tags"));
    // Only the low half is compared, since the upper half depends on the last tag read; the start
    // bit 0x100 has been cleared.
    EXPECT_EQ(GuestReadW(D0_CHCR) & 0xFFFFu, 0x005u);
}

// A normal-mode block that would pass the end of main RAM is cut there: the
// UNPACK in its last quadword waits for its data instead of reading on.
TEST_F(Vif0ChannelTest, NormalModeStopsAtTheEndOfMainRam) {
    // The block starts at the last quadword of main RAM, and QWC 0xFFFF asks for far more; only
    // this quadword may be sent.
    const u32 last = MAIN_RAM_SIZE - 16;
    PutWords(last, {VifCode(NOP, 0, 0), VifCode(NOP, 0, 0), VifCode(NOP, 0, 0), VifCode(UNPACK, 1, 0)});
    GuestWriteW(D0_MADR, last);
    GuestWriteW(D0_QWC, 0xFFFF);
    GuestWriteW(D0_CHCR, 0x101);
    // The UNPACK in the final word needs one more quadword, which would lie past the end of RAM,
    // so VIF0 waits with the code kept, and the channel still reports done.
    EXPECT_EQ(SpecialAreaReadW(VIF0_STAT_OFFSET) & VIF_STAT_VPS, VIF_STAT_VPS_WAITING);
    EXPECT_EQ(SpecialAreaReadW(VIF0_STAT_OFFSET + VIF_REG_CODE), 0x6C010000u);
    EXPECT_EQ(GuestReadW(D0_CHCR), 0x001u);
}

}  // namespace
