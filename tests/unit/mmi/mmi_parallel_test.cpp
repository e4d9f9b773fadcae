// Parallel lane operations: every case runs with a separate destination, with
// the destination naming rs, naming rt, and naming register 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "support/test_support.h"
#include "unit/mmi/mmi_test_util.h"

using namespace mmi_test;

namespace {

// Each width gets distinct lane values, so interleaves, packs and exchanges show the source lane
// of each result.
const Reg128 WORDS_A = Words(0xA0, 0xA1, 0xA2, 0xA3);
const Reg128 WORDS_B = Words(0xB0, 0xB1, 0xB2, 0xB3);
const Reg128 HALVES_A = Halves({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7});
const Reg128 HALVES_B = Halves({0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7});
const Reg128 BYTES_A = Bytes({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF});
const Reg128 BYTES_B = Bytes({0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF});

// Traced for paddub: 0xF0 + 0x20, 0x80 + 0x80 and 0xFF + 0x01 all pass 0xFF, so each of the low
// three bytes becomes 0xFF, while 0x05 + 0x01 = 0x06. ppac5 packs the other way: 0x80FF00F8 gives
// 0xFC1F from bit 31 and the top five bits of bytes 2, 1 and 0.
const LaneCase LANE_CASES[] = {
    {"paddub saturates", MMI1, 0x18, Dwords(0x0102030405FF80F0, 0x1111111111111111),
     Dwords(0x0101010101018020, 0xEEEEEEEEEEEEEEEF), Dwords(0x0203040506FFFFFF, 0xFFFFFFFFFFFFFFFF)},
    {"padduw saturates", MMI1, 0x10, Words(0xFFFFFFF0, 1, 0x80000000, 5), Words(0x20, 2, 0x80000000, 0xFFFFFFFA),
     Words(0xFFFFFFFF, 3, 0xFFFFFFFF, 0xFFFFFFFF)},
    {"psubb wraps", MMI0, 0x09, Dwords(0x7F00, 0), Dwords(0x8001, 1), Dwords(0xFFFF, 0xFF)},
    {"psubw wraps", MMI0, 0x01, Words(0, 10, 0x80000000, 7), Words(1, 3, 1, 7), Words(0xFFFFFFFF, 7, 0x7FFFFFFF, 0)},
    {"pceqb", MMI1, 0x0A, Dwords(0x1122334455667788, 0), Dwords(0x1122004455007788, 1),
     Dwords(0xFFFF00FFFF00FFFF, 0xFFFFFFFFFFFFFF00)},
    {"pextlw", MMI0, 0x12, WORDS_A, WORDS_B, Words(0xB0, 0xA0, 0xB1, 0xA1)},
    {"pextuw", MMI1, 0x12, WORDS_A, WORDS_B, Words(0xB2, 0xA2, 0xB3, 0xA3)},
    {"ppacw", MMI0, 0x13, WORDS_A, WORDS_B, Words(0xB0, 0xB2, 0xA0, 0xA2)},
    {"ppach", MMI0, 0x17, HALVES_A, HALVES_B, Halves({0xB0, 0xB2, 0xB4, 0xB6, 0xA0, 0xA2, 0xA4, 0xA6})},
    {"pextlb", MMI0, 0x1A, BYTES_A, BYTES_B,
     Bytes({0xB0, 0xA0, 0xB1, 0xA1, 0xB2, 0xA2, 0xB3, 0xA3, 0xB4, 0xA4, 0xB5, 0xA5, 0xB6, 0xA6, 0xB7, 0xA7})},
    {"ppacb", MMI0, 0x1B, BYTES_A, BYTES_B,
     Bytes({0xB0, 0xB2, 0xB4, 0xB6, 0xB8, 0xBA, 0xBC, 0xBE, 0xA0, 0xA2, 0xA4, 0xA6, 0xA8, 0xAA, 0xAC, 0xAE})},
    {"ppac5", MMI0, 0x1F, WORDS_A, Words(0x80FF00F8, 0, 0x7F08F800, 0xFFFFFFFF), Words(0xFC1F, 0, 0x07E0, 0xFFFF)},
    {"pcpyld", MMI2, 0x0E, Dwords(1, 2), Dwords(3, 4), Dwords(3, 1)},
    {"pcpyud", MMI3, 0x0E, Dwords(1, 2), Dwords(3, 4), Dwords(2, 4)},
    {"pand", MMI2, 0x12, Dwords(0xFF00FF00, 0xF0), Dwords(0x0FF00FF0, 0xFF), Dwords(0x0F000F00, 0xF0)},
    {"pxor", MMI2, 0x13, Dwords(0xFF00FF00, 0xF0), Dwords(0x0FF00FF0, 0xFF), Dwords(0xF0F0F0F0, 0x0F)},
    {"por", MMI3, 0x12, Dwords(0xFF00FF00, 0xF0), Dwords(0x0FF00FF0, 0xFF), Dwords(0xFFF0FFF0, 0xFF)},
    {"pnor", MMI3, 0x13, Dwords(0xFF00FF00, 0xF0), Dwords(0x0FF00FF0, 0xFF),
     Dwords(0xFFFFFFFF000F000F, 0xFFFFFFFFFFFFFF00)},
    {"prevh", MMI2, 0x1B, HALVES_A, HALVES_B, Halves({0xB3, 0xB2, 0xB1, 0xB0, 0xB7, 0xB6, 0xB5, 0xB4})},
    {"pexew", MMI2, 0x1E, WORDS_A, WORDS_B, Words(0xB2, 0xB1, 0xB0, 0xB3)},
    {"prot3w", MMI2, 0x1F, WORDS_A, WORDS_B, Words(0xB1, 0xB2, 0xB0, 0xB3)},
    {"pcpyh", MMI3, 0x1B, HALVES_A, HALVES_B, Halves({0xB0, 0xB0, 0xB0, 0xB0, 0xB4, 0xB4, 0xB4, 0xB4})},
};

class MmiParallel : public ::testing::Test {
protected:
    // Every test starts from a reset machine.
    void SetUp() override { zorvan_test::ResetMachine(); }
};

TEST_F(MmiParallel, LanesAreComputedFromTheSourcesAsTheyWere) { ExpectLaneResults(LANE_CASES); }

TEST_F(MmiParallel, RegisterZeroStaysZero) { ExpectRegisterZeroStaysZero(LANE_CASES); }

// PLZCW counts the leading bits equal to the sign bit, minus one, in words 0 and 1 of rs.
// 0x00FFFFFF has 8 leading zeros and gives 7; both 0 and 0xFFFFFFFF give 31.
TEST_F(MmiParallel, LeadingSignBitCountOfTheTwoLowWords) {
    const struct {
        u32 word;
        u32 count;
    } cases[] = {{0, 31},          {0xFFFFFFFF, 31}, {0x40000000, 0}, {1, 30},
                 {0x80000000, 0},  {0xC0000000, 1},  {0x00FFFFFF, 7}, {0xFFFF0000, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Word 1 holds the complement, which must give the same count; words 2 and 3 are ignored.
        MipsCpu.GPR[1] = Words(c.word, ~c.word, 0x12345678, 0x9ABCDEF0);
        // The upper dword of rd is preset to check that only the low two words are written.
        MipsCpu.GPR[3] = Dwords(0, 0xAAAAAAAABBBBBBBB);
        // PLZCW encoded with rs 1, rt 0 and rd 3.
        RunWord(Special2(0x04, 1, 0, 3));
        EXPECT_EQ(MipsCpu.GPR[3].UW[0], c.count);
        EXPECT_EQ(MipsCpu.GPR[3].UW[1], c.count);  // ~x has as many sign copies as x
        EXPECT_EQ(MipsCpu.GPR[3].UD[1], 0xAAAAAAAABBBBBBBB);
    }
}

// Checks that PLZCW moves PC on, so the instruction after it runs.
TEST_F(MmiParallel, InstructionAfterLeadingCountRunsNormally) {
    // The second word is opcode 9 (ADDIU), adding 5 to register 4 and writing register 4.
    zorvan_test::PutInstructions(TEST_PC, {Special2(0x04, 1, 0, 3), zorvan_test::EncodeI(9, 4, 4, 5)});
    MipsCpu.PC = TEST_PC;
    // Each call executes the one instruction at PC.
    MipsUpdateCpu();
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 8);
    EXPECT_EQ(MipsCpu.GPR[4].UD[0], 5u);
    // GPR 1 is zero after reset, so both words of rd get 31.
    EXPECT_EQ(MipsCpu.GPR[3].UD[0], (31ull << 32) | 31);
}

}  // namespace
