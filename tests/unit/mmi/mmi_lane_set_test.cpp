// The lane-wise multimedia instructions beyond the basic set: adds and
// subtracts (wrapping and saturating), compares, minimum and maximum,
// absolute values, interleaves, colour unpacking and the parallel shifts.
// Every case runs with rd apart, rd = rs and rd = rt.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "support/test_support.h"
#include "unit/mmi/mmi_test_util.h"

using namespace mmi_test;

namespace {

// Function values of the shift-by-sa instructions. In LANE_CASES they take the place of the MMI
// selector, and the next field holds the shift amount.
constexpr u32 PSLLH = 0x34, PSRLH = 0x36, PSRAH = 0x37, PSLLW = 0x3C, PSRLW = 0x3E, PSRAW = 0x3F;

// Each lane holds a distinct value, so an interleave or exchange result shows which source lane
// went where.
const Reg128 WORDS_B = Words(0xB0, 0xB1, 0xB2, 0xB3);
const Reg128 HALVES_A = Halves({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7});
const Reg128 HALVES_B = Halves({0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7});
// Byte k of BYTES_A is 0xA0 + k and byte k of BYTES_B is 0xB0 + k. pextub, for example,
// interleaves bytes 8 to 15 of both with rt's byte first: 0xB8, 0xA8, 0xB9 and so on.
const Reg128 BYTES_A = Bytes({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF});
const Reg128 BYTES_B = Bytes({0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF});
// Passed as rs to the instructions that read only rt, so a result that picked it up would not
// match. pext5 spreads rt's halfword into bytes: 0xFC1F has bit 15 set and five-bit fields 11111,
// 00000 and 11111 from the bottom. That gives bytes 0xF8, 0x00, 0xF8 and 0x80, which is
// 0x80F800F8.
const Reg128 GARBAGE = Words(0x5A5A5A5A, 0xA5A5A5A5, 0x12345678, 0x9ABCDEF0);

// Each entry holds the name, the selector (MMI0 to MMI3 or a shift function), the sub-function or
// shift amount, rs, rt and the expected rd. A short Halves or Bytes list leaves the other lanes
// zero: pceqh compares zero with zero in lanes 2 to 7 and expects 0xFFFF there.
const LaneCase LANE_CASES[] = {
    // MMI0
    {"paddw wraps", MMI0, 0x00, Words(0xFFFFFFFF, 1, 0x7FFFFFFF, 5), Words(1, 2, 1, 0xFFFFFFFB),
     Words(0, 3, 0x80000000, 0)},
    {"pcgtw signed", MMI0, 0x02, Words(1, 0xFFFFFFFF, 5, 0x80000000), Words(0, 0, 5, 0x7FFFFFFF),
     Words(0xFFFFFFFF, 0, 0, 0)},
    {"pmaxw signed", MMI0, 0x03, Words(0xFFFFFFFF, 5, 0x80000000, 0x7FFFFFFF), Words(1, 3, 0, 0x80000000),
     Words(1, 5, 0, 0x7FFFFFFF)},
    {"paddh wraps", MMI0, 0x04, Halves({0xFFFF, 0x7FFF, 1}), Halves({1, 1, 2}), Halves({0, 0x8000, 3})},
    {"psubh wraps", MMI0, 0x05, Halves({0, 5, 0x8000, 7}), Halves({1, 5, 1}), Halves({0xFFFF, 0, 0x7FFF, 7})},
    {"pcgth signed", MMI0, 0x06, Halves({2, 0x8000, 0x7FFF, 1}), Halves({1, 0x7FFF, 0x8000, 1}),
     Halves({0xFFFF, 0, 0xFFFF, 0})},
    {"pmaxh signed", MMI0, 0x07, Halves({0xFFFF, 5, 0x8000, 0x7FFF}), Halves({1, 3, 0, 0x8000}),
     Halves({1, 5, 0, 0x7FFF})},
    {"paddb wraps", MMI0, 0x08, Bytes({0xFF, 0x7F, 3}), Bytes({1, 1, 4}), Bytes({0, 0x80, 7})},
    {"pcgtb signed", MMI0, 0x0A, Bytes({0x80, 0x7F, 0xFF, 2}), Bytes({0x7F, 0x80, 0, 2}), Bytes({0, 0xFF, 0, 0})},
    {"paddsw saturates both ways", MMI0, 0x10, Words(0x7FFFFFFF, 0x80000000, 5, 0xFFFFFFFF),
     Words(1, 0xFFFFFFFF, 0xFFFFFFFB, 0x80000000), Words(0x7FFFFFFF, 0x80000000, 0, 0x80000000)},
    {"psubsw saturates both ways", MMI0, 0x11, Words(0x80000000, 0x7FFFFFFF, 5, 0),
     Words(1, 0xFFFFFFFF, 7, 0x80000000), Words(0x80000000, 0x7FFFFFFF, 0xFFFFFFFE, 0x7FFFFFFF)},
    {"paddsh saturates", MMI0, 0x14, Halves({0x7FFF, 0x8000, 0x7FFE, 0xFFFF}), Halves({1, 0xFFFF, 1, 1}),
     Halves({0x7FFF, 0x8000, 0x7FFF, 0})},
    {"psubsh saturates", MMI0, 0x15, Halves({0x8000, 0x7FFF, 3}), Halves({1, 0xFFFF, 5}),
     Halves({0x8000, 0x7FFF, 0xFFFE})},
    {"pextlh", MMI0, 0x16, HALVES_A, HALVES_B, Halves({0xB0, 0xA0, 0xB1, 0xA1, 0xB2, 0xA2, 0xB3, 0xA3})},
    {"paddsb saturates", MMI0, 0x18, Bytes({0x7F, 0x80, 0x10}), Bytes({1, 0xFF, 0x10}), Bytes({0x7F, 0x80, 0x20})},
    {"psubsb saturates", MMI0, 0x19, Bytes({0x80, 0x7F, 0}), Bytes({1, 0xFF, 1}), Bytes({0x80, 0x7F, 0xFF})},
    {"pext5 ignores the upper halfword", MMI0, 0x1E, GARBAGE, Words(0x0000FC1F, 0, 0x07E0, 0xFFFF8000),
     Words(0x80F800F8, 0, 0x0008F800, 0x80000000)},
    // MMI1
    {"pabsw saturates the most negative", MMI1, 0x01, GARBAGE, Words(0xFFFFFFFF, 0x80000000, 5, 0),
     Words(1, 0x7FFFFFFF, 5, 0)},
    {"pceqw", MMI1, 0x02, Words(1, 2, 3, 4), Words(1, 0, 3, 5), Words(0xFFFFFFFF, 0, 0xFFFFFFFF, 0)},
    {"pminw signed", MMI1, 0x03, Words(0xFFFFFFFF, 5, 0x80000000, 0x7FFFFFFF), Words(1, 3, 0, 0x80000000),
     Words(0xFFFFFFFF, 3, 0x80000000, 0x80000000)},
    {"padsbh subtracts low, adds high", MMI1, 0x04, Halves({5, 0, 1, 2, 0xFFFF, 0x7FFF, 1, 2}),
     Halves({7, 1, 1, 0, 1, 1, 2, 3}), Halves({0xFFFE, 0xFFFF, 0, 2, 0, 0x8000, 3, 5})},
    {"pabsh saturates the most negative", MMI1, 0x05, GARBAGE, Halves({0xFFFF, 0x8000, 3, 0}),
     Halves({1, 0x7FFF, 3, 0})},
    {"pceqh", MMI1, 0x06, Halves({1, 2}), Halves({1, 3}),
     Halves({0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF})},
    {"pminh signed", MMI1, 0x07, Halves({0xFFFF, 5, 0x8000, 0x7FFF}), Halves({1, 3, 0, 0x8000}),
     Halves({0xFFFF, 3, 0x8000, 0x8000})},
    {"psubuw stops at zero", MMI1, 0x11, Words(5, 3, 0xFFFFFFFF, 0), Words(3, 5, 1, 0), Words(2, 0, 0xFFFFFFFE, 0)},
    {"padduh saturates", MMI1, 0x14, Halves({0xFFF0, 1, 0x8000}), Halves({0x20, 2, 0x8000}), Halves({0xFFFF, 3, 0xFFFF})},
    {"psubuh stops at zero", MMI1, 0x15, Halves({5, 3}), Halves({3, 5}), Halves({2, 0})},
    {"pextuh", MMI1, 0x16, HALVES_A, HALVES_B, Halves({0xB4, 0xA4, 0xB5, 0xA5, 0xB6, 0xA6, 0xB7, 0xA7})},
    {"psubub stops at zero", MMI1, 0x19, Bytes({5, 3, 0xFF}), Bytes({3, 5, 1}), Bytes({2, 0, 0xFE})},
    {"pextub", MMI1, 0x1A, BYTES_A, BYTES_B,
     Bytes({0xB8, 0xA8, 0xB9, 0xA9, 0xBA, 0xAA, 0xBB, 0xAB, 0xBC, 0xAC, 0xBD, 0xAD, 0xBE, 0xAE, 0xBF, 0xAF})},
    // MMI2
    {"psllvw words 0 and 2, sign-extended", MMI2, 0x02, Words(4, 99, 63, 0), Words(0x10000001, 0xDEAD, 3, 0xBEEF),
     Dwords(0x10, 0xFFFFFFFF80000000)},
    {"psrlvw", MMI2, 0x03, Words(4, 0, 0, 0), Words(0x80000000, 0xDEAD, 0x80000000, 0xBEEF),
     Dwords(0x08000000, 0xFFFFFFFF80000000)},
    {"pinth", MMI2, 0x0A, HALVES_A, HALVES_B, Halves({0xB0, 0xA4, 0xB1, 0xA5, 0xB2, 0xA6, 0xB3, 0xA7})},
    {"pexeh", MMI2, 0x1A, GARBAGE, HALVES_B, Halves({0xB2, 0xB1, 0xB0, 0xB3, 0xB6, 0xB5, 0xB4, 0xB7})},
    // MMI3
    {"psravw", MMI3, 0x03, Words(4, 0, 33, 0), Words(0x80000000, 0, 0x7FFFFFFF, 0),
     Dwords(0xFFFFFFFFF8000000, 0x3FFFFFFF)},
    {"pinteh", MMI3, 0x0A, HALVES_A, HALVES_B, Halves({0xB0, 0xA0, 0xB2, 0xA2, 0xB4, 0xA4, 0xB6, 0xA6})},
    {"pexch", MMI3, 0x1A, GARBAGE, HALVES_B, Halves({0xB0, 0xB2, 0xB1, 0xB3, 0xB4, 0xB6, 0xB5, 0xB7})},
    {"pexcw", MMI3, 0x1E, GARBAGE, WORDS_B, Words(0xB0, 0xB2, 0xB1, 0xB3)},
    // SPECIAL2 shifts by the sa field
    {"psllh 4", PSLLH, 4, GARBAGE, Halves({0x1234, 0x8001}), Halves({0x2340, 0x0010})},
    {"psllh uses sa mod 16", PSLLH, 17, GARBAGE, Halves({0x8001}), Halves({0x0002})},
    {"psrlh 4", PSRLH, 4, GARBAGE, Halves({0x8000, 0x1234}), Halves({0x0800, 0x0123})},
    {"psrah 4", PSRAH, 4, GARBAGE, Halves({0x8000, 0x1234}), Halves({0xF800, 0x0123})},
    {"psllw 31", PSLLW, 31, GARBAGE, Words(1, 3, 0, 0xFFFFFFFF), Words(0x80000000, 0x80000000, 0, 0x80000000)},
    {"psrlw 1", PSRLW, 1, GARBAGE, Words(0x80000000, 3, 0, 0), Words(0x40000000, 1, 0, 0)},
    {"psraw 31", PSRAW, 31, GARBAGE, Words(0x80000000, 0x7FFFFFFF, 0, 0), Words(0xFFFFFFFF, 0, 0, 0)},
};

class MmiLaneSet : public ::testing::Test {
protected:
    // Every test starts from a reset machine.
    void SetUp() override { zorvan_test::ResetMachine(); }
};

}  // namespace

// Among the cases, psllvw shifts rt words 0 and 2 by the low five bits of rs. 0x10000001 << 4 =
// 0x10 and 3 << (63 mod 32 = 31) = 0x80000000, each stored sign-extended as a dword.
TEST_F(MmiLaneSet, LanesAreComputedFromTheSourcesAsTheyWere) { ExpectLaneResults(LANE_CASES); }

// Takes the same table, so every case added above is also checked with register 0 as the
// destination.
TEST_F(MmiLaneSet, RegisterZeroStaysZero) { ExpectRegisterZeroStaysZero(LANE_CASES); }

// QFSRV shifts the 256-bit rs:rt right by SA bytes; SA is set by MTSAB (a
// byte count) or MTSAH (a halfword count) from rs XOR the immediate.
TEST_F(MmiLaneSet, FunnelShiftBySaBytes) {
    // REGIMM rt values selecting MTSAB and MTSAH, encoded with opcode 0x01 through EncodeI.
    constexpr u32 RT_MTSAB = 0x18, RT_MTSAH = 0x19;
    const struct {
        const char* name;
        u32 setter;  // REGIMM selector
        // Value placed in the low dword of GPR 4, and the 16-bit immediate it is XORed with.
        u32 regValue, immediate;
        // SA expected after the setter. For MTSAB it is the low four bits of the XOR: 3 ^ 2 = 1,
        // and 0xFFFFFFF0 ^ 0xF = 0xFFFFFFFF gives 15. For MTSAH it is twice the low three bits: 6
        // ^ 2 = 4 halfwords = 8 bytes.
        u64 sa;
        // rd after QFSRV with rs = BYTES_A and rt = BYTES_B. Shifting by one byte drops rt byte 0
        // and brings rs byte 0 (0xA0) in at the top.
        Reg128 expected;
    } cases[] = {
        {"sa 0 gives rt", RT_MTSAB, 0, 0, 0, BYTES_B},
        {"one byte", RT_MTSAB, 3, 2, 1,
         Bytes({0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xA0})},
        {"fifteen bytes, the register's upper bits ignored", RT_MTSAB, 0xFFFFFFF0, 0xF, 15,
         Bytes({0xBF, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE})},
        {"four halfwords", RT_MTSAH, 6, 2, 8,
         Bytes({0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7})},
    };
    for (const auto& c : cases) {
        // rd 3 is separate, 1 is rs and 2 is rt, so the shift must read both sources before it
        // writes.
        for (u32 rd : {3u, 1u, 2u}) {
            SCOPED_TRACE(std::string(c.name) + ", rd " + std::to_string(rd));
            // Reset on each pass, so SA and the registers do not carry over between rd choices.
            zorvan_test::ResetMachine();
            // A nonzero SA before the setter shows that the setter replaces it rather than leaving
            // or merging it.
            MipsCpu.SA = 0x77;
            // Only the low dword of GPR 4 is written; GPR 4 is the setter's rs.
            MipsCpu.GPR[4].UD[0] = c.regValue;
            RunWord(zorvan_test::EncodeI(0x01, 4, c.setter, c.immediate));
            // SA is checked on its own before QFSRV uses it, so a wrong count is reported at the
            // setter.
            EXPECT_EQ(MipsCpu.SA, c.sa);
            MipsCpu.GPR[1] = BYTES_A;
            MipsCpu.GPR[2] = BYTES_B;
            // QFSRV is MMI1 sub-function 0x1B; it reads rs 1 and rt 2 and writes rd.
            RunWord(Special2(MMI1, 1, 2, rd, 0x1B));
            EXPECT_EQ(Hex(MipsCpu.GPR[rd]), Hex(c.expected));
        }
    }
}

// MFSA and MTSA save and restore SA (a context switch does this).
TEST_F(MmiLaneSet, ShiftAmountSavesAndRestores) {
    // SA is set directly to a value for MFSA to copy out.
    MipsCpu.SA = 9;
    // Marks the upper dword of a1 to show that MFSA writes only the low dword.
    MipsCpu.GPR[5].UD[1] = 0xCCCC;
    RunWord(zorvan_test::EncodeR(0, 0, 5, 0, 0x28));  // mfsa a1
    EXPECT_EQ(MipsCpu.GPR[5].UD[0], 9u);
    EXPECT_EQ(MipsCpu.GPR[5].UD[1], 0xCCCCu);
    // Cleared, so MTSA must restore 9 from a1.
    MipsCpu.SA = 0;
    RunWord(zorvan_test::EncodeR(5, 0, 0, 0, 0x29));  // mtsa a1
    EXPECT_EQ(MipsCpu.SA, 9u);
    // MTSA advances PC by one instruction like any other.
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
    // MFSA into register 0 is discarded: GPR 0 stays zero even though SA is 9.
    RunWord(zorvan_test::EncodeR(0, 0, 0, 0, 0x28));  // mfsa r0
    EXPECT_EQ(MipsCpu.GPR[0].UD[0], 0u);
}
