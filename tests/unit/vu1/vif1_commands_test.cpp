// VIF1's VIFcode interpreter, one stream per case: register image before,
// the words handed to VIF1Transfer, and what must hold after.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "memory/r5900_memory.h"
#include "support/test_support.h"
#include "unit/vu1/vu1_test_support.h"
#include "vu/VIF_main.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/vu_state.h"

using namespace vu1_test;

namespace {

// VIFcode command numbers; 0x6C is the V4-32 UNPACK.
constexpr u32 NOP = 0x00, STCYCL = 0x01, OFFSET = 0x02, BASE = 0x03, MARK = 0x07, FLUSHE = 0x10, FLUSH = 0x11,
              FLUSHA = 0x13, MSCAL = 0x14, MSCALF = 0x15, MSCNT = 0x17, MPG = 0x4A, DIRECT = 0x50, DIRECTHL = 0x51,
              UNPACK = 0x6C;

// Reads a VU1 micro memory word at a byte offset; memcpy avoids reading the byte array through a
// u32 pointer.
u32 microWord(u32 byte) {
    u32 value;
    std::memcpy(&value, VectorUnit1.MicroMemory + byte, 4);
    return value;
}

// The same for VU1 data memory.
u32 dataWord(u32 byte) {
    u32 value;
    std::memcpy(&value, VectorUnit1.DataMemory + byte, 4);
    return value;
}

class Vif1CommandTest : public Vu1Test {};

TEST_F(Vif1CommandTest, RegisterCommands) {
    const VifCase cases[] = {
        {"MARK", {VifCode(NOP, 0, 0), VifCode(MARK, 0, 0x1234)}, {}, {{VIF1_MARK_OFFSET, 0x1234}}},
        {"the interrupt bit is ignored", {0x80000000u | VifCode(MARK, 0, 0x55)}, {}, {{VIF1_MARK_OFFSET, 0x55}}},
        {"STCYCL keeps WL and CL", {VifCode(STCYCL, 0, 0x0804)}, {}, {{VIF1_CYCLE_OFFSET, 0x0804}}},
        {"BASE keeps ten bits", {VifCode(BASE, 0, 0xFFFF)}, {}, {{VIF1_BASE_OFFSET, 0x3FF}}},
        {"OFFSET sets TOPS from BASE and clears DBF",
         {VifCode(OFFSET, 0, 0x412)},
         {{VIF1_BASE_OFFSET, 0x20}, {VIF1_STAT_OFFSET, 0x81}},
         {{VIF1_OFST_OFFSET, 0x12}, {VIF1_TOPS_OFFSET, 0x20}, {VIF1_STAT_OFFSET, 0x01}}},
        {"the flushes do nothing and decoding goes on",
         {VifCode(FLUSHE, 0, 0), VifCode(FLUSH, 0, 0), VifCode(FLUSHA, 0, 0), VifCode(MARK, 0, 7)},
         {},
         {{VIF1_MARK_OFFSET, 7}}},
        {"an unknown command drops the rest of the call",
         {VifCode(MARK, 0, 1), VifCode(0x08, 0, 0), VifCode(MARK, 0, 2)},
         {},
         {{VIF1_MARK_OFFSET, 1}},
         [] {
             // The MARK after the unknown 0x08 never runs, so MARK keeps the 1 set before it.
             EXPECT_TRUE(zorvan_test::EmuOutputContains("[VIF1](002):08000000 , VIF_CMD_UNKNOW : 08 "));
         }},
        {"UNPACK V2-5 is no format", {VifCode(0x67, 1, 0), VifCode(MARK, 0, 2)}, {}, {{VIF1_MARK_OFFSET, 0}},
         [] {
             // 0x67 is reported as an unknown command rather than run as an UNPACK, so the MARK
             // after it never runs and MARK stays 0.
             EXPECT_TRUE(zorvan_test::EmuOutputContains("[VIF1](002):67010000 , VIF_CMD_UNKNOW : 67 "));
         }},
    };
    for (const VifCase& c : cases) {
        SetUp();
        RunVifCase(c, VIF1Transfer);
    }
}

TEST_F(Vif1CommandTest, UploadsAndPackets) {
    const VifCase cases[] = {
        {"MPG copies NUM pairs to IMMEDIATE x 8",
         Join({{VifCode(MPG, 2, 3)}, Counting(0xA0, 4), {VifCode(MARK, 0, 9)}}),
         {},
         {{VIF1_MARK_OFFSET, 9}},
         [] {
             // IMMEDIATE 3 places the upload at 3 × 8 = 24 bytes; two pairs are four words, 0xA0
             // to 0xA3 at bytes 24 to 36, and byte 40 is untouched.
             EXPECT_EQ(microWord(24), 0xA0u);
             EXPECT_EQ(microWord(36), 0xA3u);
             EXPECT_EQ(microWord(40), 0u);
         }},
        {"MPG with NUM 0 copies 256 pairs",
         Join({{VifCode(MPG, 0, 0)}, Counting(1, 512)}),
         {},
         {},
         [] {
             // NUM 0 stands for 256 pairs, 512 words: the last, 512, lands at byte 2044, and byte
             // 2048 is untouched.
             EXPECT_EQ(microWord(0), 1u);
             EXPECT_EQ(microWord(2044), 512u);
             EXPECT_EQ(microWord(2048), 0u);
         }},
        {"DIRECT hands the following quadwords to the GS",
         Join({{VifCode(NOP, 0, 0), VifCode(NOP, 0, 0), VifCode(NOP, 0, 0), VifCode(DIRECT, 0, 2)}, Counting(0x100, 8),
               {VifCode(MARK, 0, 3)}}),
         {},
         {{VIF1_MARK_OFFSET, 3}},
         [] {
             // The DIRECT is the fourth word of its quadword, so its two quadwords of data begin
             // on the next quadword and reach the GS as one block of eight words.
             auto blocks = Recorded();
             ASSERT_EQ(blocks.size(), 1u);
             EXPECT_EQ(blocks[0].entry, 1);
             EXPECT_EQ(blocks[0].quadwords, 2u);
             EXPECT_EQ(blocks[0].words, Counting(0x100, 8));
         }},
        {"DIRECTHL as DIRECT", Join({{VifCode(DIRECTHL, 0, 1)}, Counting(5, 4)}), {}, {},
         [] {
             // DIRECTHL with IMMEDIATE 1 gives one block of one quadword, as DIRECT would.
             auto blocks = Recorded();
             ASSERT_EQ(blocks.size(), 1u);
             EXPECT_EQ(blocks[0].quadwords, 1u);
         }},
        {"DIRECT with IMMEDIATE 0 sends 0x4000 quadwords",
         Join({{VifCode(DIRECT, 0, 0)}, Counting(0, 0x10000)}),
         {},
         {},
         [] {
             // IMMEDIATE 0 stands for 0x4000 quadwords, 0x10000 words, all in one block whose last
             // word is Counting's final 0xFFFF.
             auto blocks = Recorded();
             ASSERT_EQ(blocks.size(), 1u);
             EXPECT_EQ(blocks[0].quadwords, 0x4000u);
             EXPECT_EQ(blocks[0].words.back(), 0xFFFFu);
         }},
    };
    for (const VifCase& c : cases) {
        SetUp();
        RunVifCase(c, VIF1Transfer);
    }
}

// The plugin reads a DIRECT block as quadwords: it gets one that starts on a
// quadword wherever the VIFcode sat in its own, also when the data came in
// two transfers.
TEST_F(Vif1CommandTest, DirectHandsTheGsAQuadwordAlignedBlock) {
    struct Case {
        const char* name;
        u32 codeWord;    // the VIFcode's word in its quadword
        u32 firstWords;  // words in the first transfer; the rest follow in a second
    } cases[] = {
        {"word 0", 0, 0}, {"word 1", 1, 0}, {"word 2", 2, 0}, {"word 3", 3, 0},
        {"word 1, data split over two transfers", 1, 5},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        const std::vector<u32> data = Counting(0x500, 8);
        // codeWord NOPs put the DIRECT at that word of its quadword, so for 0 to 2 its data starts
        // off a quadword boundary in the stream, and for 3 it starts on one.
        std::vector<u32> words(c.codeWord, VifCode(NOP, 0, 0));
        words = Join({words, {VifCode(DIRECT, 0, 2)}, data, {VifCode(MARK, 0, 0x77)}});
        // alignas(16) makes every fourth word of the stream a quadword boundary, so the alignment
        // checked below comes from the VIF and not from where the array fell.
        alignas(16) u32 stream[16];
        // The longest stream, with the DIRECT at word 3, is 3 + 1 + 8 + 1 = 13 words, within the
        // 16.
        ASSERT_LE(words.size(), std::size(stream));
        std::memcpy(stream, words.data(), words.size() * 4);
        const u32 count = u32(words.size());
        // In the split case the first transfer ends after NOP, DIRECT and three data words, so the
        // DIRECT must wait for its other five data words in the second.
        if (c.firstWords != 0) {
            VIF1Transfer(stream, c.firstWords);
            VIF1Transfer(stream + c.firstWords, count - c.firstWords);
        } else {
            VIF1Transfer(stream, count);
        }
        const auto blocks = Recorded();
        ASSERT_EQ(blocks.size(), 1u);
        // The block pointer must fall on a quadword even where the data began at word 1 or 2 of a
        // quadword in the stream.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[0].pointer) % 16, 0u);
        EXPECT_EQ(blocks[0].quadwords, 2u);
        EXPECT_EQ(blocks[0].words, data);
        EXPECT_EQ(SpecialAreaReadW(VIF1_MARK_OFFSET), 0x77u) << "decoding goes on after the block";
    }
}

TEST_F(Vif1CommandTest, UnpackV4_32) {
    const VifCase cases[] = {
        {"CL 1 WL 4 NUM 8 reads 2 vectors, each at the start of its cycle of 4",
         Join({{VifCode(UNPACK, 8, 2)}, Counting(0x10, 8), {VifCode(MARK, 0, 4)}}),
         {{VIF1_CYCLE_OFFSET, 0x0401}},
         {{VIF1_MARK_OFFSET, 4}},
         [] {
             // CYCLE 0x0401 is WL 4 in the upper byte and CL 1 in the lower; ADDR 2 puts the first
             // vector at byte 32, and the second cycle starts at quadword 6, so 0x14 to 0x17 land
             // at bytes 96 to 108.
             EXPECT_EQ(dataWord(32), 0x10u);
             EXPECT_EQ(dataWord(48), 0u) << "a filled vector without mask keeps memory";
             EXPECT_EQ(dataWord(6 * 16), 0x14u);
             EXPECT_EQ(dataWord(6 * 16 + 12), 0x17u);
         }},
        {"CL 4 WL 4 NUM 8 reads 8 vectors",
         Join({{VifCode(UNPACK, 8, 0)}, Counting(0x40, 32), {VifCode(MARK, 0, 5)}}),
         {{VIF1_CYCLE_OFFSET, 0x0404}},
         {{VIF1_MARK_OFFSET, 5}},
         [] { EXPECT_EQ(dataWord(124), 0x5Fu); }},
        {"CL 2 WL 3 NUM 7 reads 2 + 2 + 1 vectors",
         Join({{VifCode(UNPACK, 7, 0)}, Counting(1, 20), {VifCode(MARK, 0, 6)}}),
         {{VIF1_CYCLE_OFFSET, 0x0302}},
         {{VIF1_MARK_OFFSET, 6}},
         [] {
             // With CL 2 of every WL 3, data vectors go to quadwords 0, 1, 3, 4 and 6: the fourth,
             // ending in 16, at quadword 4 and the fifth, ending in 20, at quadword 6.
             EXPECT_EQ(dataWord(4 * 16 + 12), 16u);
             EXPECT_EQ(dataWord(6 * 16 + 12), 20u);
         }},
        {"NUM 0 means 256 vectors",
         Join({{VifCode(UNPACK, 0, 0)}, Counting(1, 1024), {VifCode(MARK, 0, 8)}}),
         {{VIF1_CYCLE_OFFSET, 0x0404}},
         {{VIF1_MARK_OFFSET, 8}},
         [] { EXPECT_EQ(dataWord(255 * 16 + 12), 1024u); }},
        {"FLG adds TOPS",
         Join({{VifCode(UNPACK, 1, 0x8003)}, Counting(0x77, 4)}),
         {{VIF1_CYCLE_OFFSET, 0x0101}, {VIF1_TOPS_OFFSET, 0x20}},
         {},
         [] {
             // FLG, bit 15 of IMMEDIATE, adds TOPS 0x20 quadwords, 0x200 bytes, to ADDR 3, so the
             // vector lands at 0x230 and byte 0x30 stays 0.
             EXPECT_EQ(dataWord(0x30 + 0x200), 0x77u);
             EXPECT_EQ(dataWord(0x30), 0u);
         }},
        {"USN has no effect on 32-bit data, TOPS without FLG is not added",
         Join({{VifCode(UNPACK, 1, 0x4003)}, Counting(0x78, 4)}),
         {{VIF1_CYCLE_OFFSET, 0x0101}, {VIF1_TOPS_OFFSET, 0x20}},
         {},
         [] { EXPECT_EQ(dataWord(0x30), 0x78u); }},
    };
    for (const VifCase& c : cases) {
        SetUp();
        RunVifCase(c, VIF1Transfer);
    }
}

// A microprogram that adds 1 to VI01 and ends.
void putCountingProgram(u32 pair) {
    // The E bit on the first pair ends the program after the NOP pair that follows it, so each
    // program spans two pairs and stops with MicroPC just past them.
    PutPairs(pair, {{Imm15(0x08, 1, 1, 1), UPPER_NOP | E_BIT}, {LOWER_NOP, UPPER_NOP}});
}

TEST_F(Vif1CommandTest, MicroprogramStarts) {
    const VifCase cases[] = {
        {"MSCAL copies TOPS and ITOPS and runs from IMMEDIATE x 8",
         {VifCode(MSCAL, 0, 4)},
         {{VIF1_TOPS_OFFSET, 0x33}, {VIF1_ITOPS_OFFSET, 0x44}},
         {{VIF1_TOP_OFFSET, 0x33}, {VIF1_ITOP_OFFSET, 0x44}},
         [] {
             // IMMEDIATE 4 starts the program at pair 4, byte 32; after its two pairs MicroPC
             // stands at 48, the start of the program at pair 6.
             EXPECT_EQ(Vi(1), 1u);
             EXPECT_EQ(VectorUnit1.MicroPC, 48u);
         }},
        {"MSCALF as MSCAL", {VifCode(MSCALF, 0, 4)}, {}, {}, [] { EXPECT_EQ(Vi(1), 1u); }},
        {"MSCNT continues where the last program stopped",
         {VifCode(MSCAL, 0, 4), VifCode(MSCNT, 0, 0x7FF)},
         {},
         {},
         [] {
             // MSCNT's 0x7FF is not used as an address: it resumes at 48 and runs the second
             // program, so VI01 reaches 2 and MicroPC 64.
             EXPECT_EQ(Vi(1), 2u);
             EXPECT_EQ(VectorUnit1.MicroPC, 64u);
         }},
    };
    for (const VifCase& c : cases) {
        SetUp();
        // Both programs are written after SetUp and before the stream, so MSCAL and MSCNT find
        // them in micro memory.
        putCountingProgram(4);
        putCountingProgram(6);
        RunVifCase(c, VIF1Transfer);
    }
}

}  // namespace
