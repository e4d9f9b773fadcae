// The multimedia multiplies, multiply-adds and divides with HI/LO/HI1/LO1 as
// the R5900 keeps them, the HI/LO moves, and every PMFHL format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/debug_switches.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "support/test_support.h"
#include "unit/mmi/mmi_test_util.h"

using namespace mmi_test;

namespace {

// Function-field values for the SPECIAL2 forms tested here, passed as the first argument of
// Special2. The MMI0 to MMI3 selectors come from the shared test header.
constexpr u32 MADDU = 0x01, MULTU1 = 0x19, MADD1 = 0x20, MADDU1 = 0x21, PMFHL = 0x30, PMTHL = 0x31;
// PMFHL and PMTHL formats, given as the fifth Special2 argument. The scalar test expects PMFHL
// formats above FMT_SH and PMTHL formats above FMT_LW to pause as unassigned.
constexpr u32 FMT_LW = 0, FMT_UW = 1, FMT_SLW = 2, FMT_LH = 3, FMT_SH = 4;

// rs is register 1, rt register 2, rd register 3 (reading 0x5555... before).
struct HiLoCase {
    // Label for SCOPED_TRACE, so a failure names the case it came from.
    const char* name;
    // The whole encoded instruction, run once at the test PC.
    u32 word;
    // Values loaded into GPR 1 and 2 and into HI and LO before the run. A case that ignores a
    // source passes Z.
    Reg128 rs, rt, hi, lo;
    // Expected GPR 3, HI and LO afterwards. All three are compared as full 128-bit values, so a
    // write to the wrong half or pipeline fails.
    Reg128 rdAfter, hiAfter, loAfter;
};

// Loaded into GPR 3 before each case. The divides and the moves into HI/LO encode rd as 0, so
// their rdAfter is RD_BEFORE. The scalar cases expect its upper dword to survive.
const Reg128 RD_BEFORE = Dwords(0x5555555555555555, 0x5555555555555555);
// Each dword of HI and LO gets its own pattern, so any half a case must leave alone shows up if it
// is overwritten. Scalar cases quote KEEP_HI.UD[1] or UD[0] for the pipeline they do not use.
const Reg128 KEEP_HI = Dwords(0x1111111111111111, 0x2222222222222222);
const Reg128 KEEP_LO = Dwords(0x3333333333333333, 0x4444444444444444);
// All-zero register, used for unused sources and for HI/LO that a case accumulates into from zero.
const Reg128 Z = Dwords(0, 0);
// Lane products are 10, 40, 90, 160, 250, 360 and 490. In lane 7, 0x8000 x 0x8000 = (-32768)^2 =
// 0x40000000, which holds only if the halves are multiplied as signed values.
const Reg128 HALF_PRODUCTS_S = Halves({1, 2, 3, 4, 5, 6, 7, 0x8000});
// Traced for pmulth: LO = (10, 40, 250, 360), HI = (90, 160, 490, 0x40000000), and rd = (10, 90,
// 250, 490), the even words of LO and HI in turn. pmaddh and pmsubh add these to, or subtract them
// from, LO = 1 and HI = 2 in every word, e.g. 2 - 0x40000000 = 0xC0000002.
const Reg128 HALF_PRODUCTS_T = Halves({10, 20, 30, 40, 50, 60, 70, 0x8000});
// LO and HI for every PMFHL case: saturation edges in both directions.
const Reg128 FHL_LO = Words(0x80000000, 0x00007FFF, 0x00000005, 0xFFFF8000);
// Traced for pmfhl.slw: HI word 0 above LO word 0 is 0x0000000080000000, above 0x7FFFFFFF, so it
// gives 0x7FFFFFFF. Words 2 give 0xFFFFFFFF00000005, below -2^31, so they give 0xFFFFFFFF80000000.
// For pmfhl.sh each word is clamped to 16 bits: 0x00010000 becomes 0x7FFF and 0xFFFF8000 becomes
// 0x8000.
const Reg128 FHL_HI = Words(0x00000000, 0xFFFFFFFF, 0xFFFFFFFF, 0x00010000);

// clang-format off
const HiLoCase CASES[] = {
    // Scalar multiply-adds: rd (low 64 bits) gets the new LO of their pipeline;
    // the other pipeline is untouched.
    {"maddu carries into HI", Special2(MADDU, 1, 2, 3), Dwords(0xFFFFFFFF, 0), Dwords(2, 0),
     Dwords(0, KEEP_HI.UD[1]), Dwords(0xFFFFFFFF, KEEP_LO.UD[1]),
     Dwords(0xFFFFFFFFFFFFFFFD, RD_BEFORE.UD[1]), Dwords(2, KEEP_HI.UD[1]), Dwords(0xFFFFFFFFFFFFFFFD, KEEP_LO.UD[1])},
    {"madd1 sign-extends LO1", Special2(MADD1, 1, 2, 3), Dwords(1, 0), Dwords(1, 0),
     Dwords(KEEP_HI.UD[0], 0), Dwords(KEEP_LO.UD[0], 0xFFFFFFFF80000000),
     Dwords(0xFFFFFFFF80000001, RD_BEFORE.UD[1]), Dwords(KEEP_HI.UD[0], 0), Dwords(KEEP_LO.UD[0], 0xFFFFFFFF80000001)},
    {"madd1 negative product", Special2(MADD1, 1, 2, 3), Dwords(0xFFFFFFFF, 0), Dwords(1, 0), Z, Z,
     Dwords(0xFFFFFFFFFFFFFFFF, RD_BEFORE.UD[1]), Dwords(0, 0xFFFFFFFFFFFFFFFF), Dwords(0, 0xFFFFFFFFFFFFFFFF)},
    {"maddu1 wraps the 64-bit sum", Special2(MADDU1, 1, 2, 3), Dwords(0xFFFFFFFF, 0), Dwords(0xFFFFFFFF, 0),
     Dwords(0, 1), Z, Dwords(1, RD_BEFORE.UD[1]), Dwords(0, 0xFFFFFFFFFFFFFFFF), Dwords(0, 1)},
    {"multu1 unsigned, sign-extended halves", Special2(MULTU1, 1, 2, 3), Dwords(0xFFFFFFFF, 0), Dwords(2, 0),
     KEEP_HI, KEEP_LO, Dwords(0xFFFFFFFFFFFFFFFE, RD_BEFORE.UD[1]), Dwords(KEEP_HI.UD[0], 1),
     Dwords(KEEP_LO.UD[0], 0xFFFFFFFFFFFFFFFE)},
    // Parallel word forms: words 0 and 2, one per pipeline; rd gets the 64-bit results.
    {"pmultw", Special2(MMI2, 1, 2, 3, 0x0C), Words(0xFFFFFFFF, 9, 0x10000, 9), Words(5, 9, 0x10000, 9), KEEP_HI, KEEP_LO,
     Dwords(0xFFFFFFFFFFFFFFFB, 0x100000000), Dwords(0xFFFFFFFFFFFFFFFF, 1), Dwords(0xFFFFFFFFFFFFFFFB, 0)},
    {"pmultuw", Special2(MMI3, 1, 2, 3, 0x0C), Words(0xFFFFFFFF, 9, 2, 9), Words(5, 9, 0x80000000, 9), KEEP_HI, KEEP_LO,
     Dwords(0x4FFFFFFFB, 0x100000000), Dwords(4, 1), Dwords(0xFFFFFFFFFFFFFFFB, 0)},
    {"pmaddw", Special2(MMI2, 1, 2, 3, 0x00), Words(2, 9, 3, 9), Words(3, 9, 1, 9),
     Dwords(1, 0xFFFFFFFFFFFFFFFF), Dwords(0, 0xFFFFFFFFFFFFFFFF),
     Dwords(0x100000006, 2), Dwords(1, 0), Dwords(6, 2)},
    {"pmsubw", Special2(MMI2, 1, 2, 3, 0x04), Words(2, 9, 3, 9), Words(3, 9, 1, 9),
     Dwords(1, 0xFFFFFFFFFFFFFFFF), Dwords(0, 0xFFFFFFFFFFFFFFFF),
     Dwords(0xFFFFFFFA, 0xFFFFFFFFFFFFFFFC), Dwords(0, 0xFFFFFFFFFFFFFFFF), Dwords(0xFFFFFFFFFFFFFFFA, 0xFFFFFFFFFFFFFFFC)},
    {"pmadduw", Special2(MMI3, 1, 2, 3, 0x00), Words(0xFFFFFFFF, 9, 1, 9), Words(2, 9, 1, 9),
     Dwords(1, 0xFFFFFFFFFFFFFFFF), Dwords(0, 0xFFFFFFFFFFFFFFFF),
     Dwords(0x2FFFFFFFE, 0), Dwords(2, 0), Dwords(0xFFFFFFFFFFFFFFFE, 0)},
    // Divides leave rd alone; a zero divisor gives LO = -1 (dividend >= 0 or
    // unsigned) or +1 and HI = the dividend.
    {"pdivw with the overflowing quotient", Special2(MMI2, 1, 2, 0, 0x0D), Words(u32(-7), 9, 0x80000000, 9),
     Words(2, 9, u32(-1), 9), KEEP_HI, KEEP_LO, RD_BEFORE,
     Dwords(0xFFFFFFFFFFFFFFFF, 0), Dwords(0xFFFFFFFFFFFFFFFD, 0xFFFFFFFF80000000)},
    {"pdivw by zero in pipeline 1", Special2(MMI2, 1, 2, 0, 0x0D), Words(7, 9, 7, 9), Words(2, 9, 0, 9),
     KEEP_HI, KEEP_LO, RD_BEFORE, Dwords(1, 7), Dwords(3, 0xFFFFFFFFFFFFFFFF)},
    {"pdivw of negative dividends by zero", Special2(MMI2, 1, 2, 0, 0x0D), Words(u32(-53), 9, 0x80000000, 9),
     Words(0, 9, 0, 9), KEEP_HI, KEEP_LO, RD_BEFORE, Dwords(0xFFFFFFFFFFFFFFCB, 0xFFFFFFFF80000000), Dwords(1, 1)},
    {"pdivuw", Special2(MMI3, 1, 2, 0, 0x0D), Words(0xFFFFFFFF, 9, 7, 9), Words(2, 9, 0, 9), KEEP_HI, KEEP_LO,
     RD_BEFORE, Dwords(1, 7), Dwords(0x7FFFFFFF, 0xFFFFFFFFFFFFFFFF)},
    {"pdivuw by zero: LO = -1 whatever the sign bit", Special2(MMI3, 1, 2, 0, 0x0D), Words(0xFFFFFFCB, 9, 0, 9),
     Words(0, 9, 0, 9), KEEP_HI, KEEP_LO, RD_BEFORE, Dwords(0xFFFFFFFFFFFFFFCB, 0),
     Dwords(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF)},
    {"pdivbw by halfword 0", Special2(MMI2, 1, 2, 0, 0x1D), Words(u32(-7), 7, 0x80000000, 100), Words(0xFFFF0002, 9, 9, 9),
     KEEP_HI, KEEP_LO, RD_BEFORE, Words(u32(-1), 1, 0, 0), Words(u32(-3), 3, 0xC0000000, 50)},
    {"pdivbw by -1", Special2(MMI2, 1, 2, 0, 0x1D), Words(0x80000000, 5, u32(-5), 0), Words(0xFFFF, 9, 9, 9),
     KEEP_HI, KEEP_LO, RD_BEFORE, Words(0, 0, 0, 0), Words(0x80000000, u32(-5), 5, 0)},
    {"pdivbw by zero", Special2(MMI2, 1, 2, 0, 0x1D), Words(1, u32(-2), 0, 0x80000000), Words(0xFFFF0000, 9, 9, 9),
     KEEP_HI, KEEP_LO, RD_BEFORE, Words(1, u32(-2), 0, 0x80000000), Words(u32(-1), 1, u32(-1), 1)},
    // Halfword forms: products 0,1 / 2,3 / 4,5 / 6,7 to LO, HI, LO, HI word pairs.
    {"pmulth", Special2(MMI2, 1, 2, 3, 0x1C), HALF_PRODUCTS_S, HALF_PRODUCTS_T, KEEP_HI, KEEP_LO,
     Words(10, 90, 250, 490), Words(90, 160, 490, 0x40000000), Words(10, 40, 250, 360)},
    {"pmaddh", Special2(MMI2, 1, 2, 3, 0x10), HALF_PRODUCTS_S, HALF_PRODUCTS_T, Words(2, 2, 2, 2), Words(1, 1, 1, 1),
     Words(11, 92, 251, 492), Words(92, 162, 492, 0x40000002), Words(11, 41, 251, 361)},
    {"pmsubh", Special2(MMI2, 1, 2, 3, 0x14), HALF_PRODUCTS_S, HALF_PRODUCTS_T, Words(2, 2, 2, 2), Words(1, 1, 1, 1),
     Words(u32(-9), u32(-88), u32(-249), u32(-488)), Words(u32(-88), u32(-158), u32(-488), 0xC0000002),
     Words(u32(-9), u32(-39), u32(-249), u32(-359))},
    {"phmadh", Special2(MMI2, 1, 2, 3, 0x11), HALF_PRODUCTS_S, HALF_PRODUCTS_T, Words(0x11, 0x22, 0x33, 0x44),
     Words(0xAA, 0xBB, 0xCC, 0xDD), Words(50, 250, 610, 0x400001EA), Words(250, 0x22, 0x400001EA, 0x44),
     Words(50, 0xBB, 610, 0xDD)},
    {"phmsbh", Special2(MMI2, 1, 2, 3, 0x15), HALF_PRODUCTS_S, HALF_PRODUCTS_T, Words(0x11, 0x22, 0x33, 0x44),
     Words(0xAA, 0xBB, 0xCC, 0xDD), Words(30, 70, 110, 0x3FFFFE16), Words(70, 0x22, 0x3FFFFE16, 0x44),
     Words(30, 0xBB, 110, 0xDD)},
    // Moves between HI/LO and the 128-bit registers.
    {"pmfhi", Special2(MMI2, 0, 0, 3, 0x08), Z, Z, KEEP_HI, KEEP_LO, KEEP_HI, KEEP_HI, KEEP_LO},
    {"pmflo", Special2(MMI2, 0, 0, 3, 0x09), Z, Z, KEEP_HI, KEEP_LO, KEEP_LO, KEEP_HI, KEEP_LO},
    {"pmthi", Special2(MMI3, 1, 0, 0, 0x08), Words(1, 2, 3, 4), Z, KEEP_HI, KEEP_LO, RD_BEFORE, Words(1, 2, 3, 4), KEEP_LO},
    {"pmtlo", Special2(MMI3, 1, 0, 0, 0x09), Words(1, 2, 3, 4), Z, KEEP_HI, KEEP_LO, RD_BEFORE, KEEP_HI, Words(1, 2, 3, 4)},
    {"pmthl.lw", Special2(PMTHL, 1, 0, 0, FMT_LW), Words(1, 2, 3, 4), Z, KEEP_HI, KEEP_LO, RD_BEFORE,
     Words(2, KEEP_HI.UW[1], 4, KEEP_HI.UW[3]), Words(1, KEEP_LO.UW[1], 3, KEEP_LO.UW[3])},
    {"pmfhl.lw", Special2(PMFHL, 0, 0, 3, FMT_LW), Z, Z, FHL_HI, FHL_LO, Words(0x80000000, 0, 5, 0xFFFFFFFF), FHL_HI, FHL_LO},
    {"pmfhl.uw", Special2(PMFHL, 0, 0, 3, FMT_UW), Z, Z, FHL_HI, FHL_LO, Words(0x7FFF, 0xFFFFFFFF, 0xFFFF8000, 0x10000),
     FHL_HI, FHL_LO},
    {"pmfhl.slw saturates both ways", Special2(PMFHL, 0, 0, 3, FMT_SLW), Z, Z, FHL_HI, FHL_LO,
     Dwords(0x7FFFFFFF, 0xFFFFFFFF80000000), FHL_HI, FHL_LO},
    {"pmfhl.slw in range", Special2(PMFHL, 0, 0, 3, FMT_SLW), Z, Z, Words(0xFFFFFFFF, 0, 0, 0), Words(0xFFFFFFFE, 0, 5, 0),
     Dwords(0xFFFFFFFFFFFFFFFE, 5), Words(0xFFFFFFFF, 0, 0, 0), Words(0xFFFFFFFE, 0, 5, 0)},
    {"pmfhl.lh", Special2(PMFHL, 0, 0, 3, FMT_LH), Z, Z, FHL_HI, FHL_LO,
     Halves({0, 0x7FFF, 0, 0xFFFF, 5, 0x8000, 0xFFFF, 0}), FHL_HI, FHL_LO},
    {"pmfhl.sh saturates", Special2(PMFHL, 0, 0, 3, FMT_SH), Z, Z, FHL_HI, FHL_LO,
     Halves({0x8000, 0x7FFF, 0, 0xFFFF, 5, 0x8000, 0xFFFF, 0x7FFF}), FHL_HI, FHL_LO},
};
// clang-format on

class MmiHiLoSet : public ::testing::Test {
protected:
    // Every test starts from a reset machine; the table-driven tests also reset before each case.
    void SetUp() override { zorvan_test::ResetMachine(); }
};

}  // namespace

// Runs each case on its own. For 'maddu carries into HI', 0xFFFFFFFF x 2 = 0x1FFFFFFFE, plus HI:LO
// = 0:0xFFFFFFFF, gives 0x2FFFFFFFD. So HI = 2 and LO = rd = 0xFFFFFFFD sign-extended to
// 0xFFFFFFFFFFFFFFFD, while the upper dwords keep KEEP_HI and KEEP_LO.
TEST_F(MmiHiLoSet, ResultsInHiLoAndTheDestination) {
    for (const HiLoCase& c : CASES) {
        SCOPED_TRACE(c.name);
        // Resets between cases, so nothing one case writes outside the registers set below carries
        // into the next.
        zorvan_test::ResetMachine();
        // Sources go in as full 128-bit values. The parallel word forms read words 0 and 2, one
        // per pipeline, and the cases put 9 in words 1 and 3 to show those are ignored.
        MipsCpu.GPR[1] = c.rs;
        MipsCpu.GPR[2] = c.rt;
        MipsCpu.GPR[3] = RD_BEFORE;
        // HI and LO are set whole. phmadh writes only words 0 and 2 of each, so words 1 and 3 must
        // keep 0x22/0x44 and 0xBB/0xDD. The pair sums 10 + 40 = 50, 90 + 160 = 250 and 250 + 360 =
        // 610 land in LO word 0, HI word 0 and LO word 2. phmsbh takes the odd product minus the
        // even, e.g. 40 - 10 = 30.
        MipsCpu.HI = c.hi;
        // pdivbw divides all four words of rs by the low halfword of rt word 0. With 2, the
        // dividends -7, 7, 0x80000000 and 100 give quotients -3, 3, 0xC0000000 and 50 in LO, and
        // remainders -1, 1, 0 and 0 in HI. A divisor of 0 gives LO = -1 for a dividend of 0 or
        // more, +1 below 0, with HI = the dividend.
        MipsCpu.LO = c.lo;
        // Executes the one instruction; the checks below expect the CPU still running with PC
        // moved past it.
        RunWord(c.word);
        // An encoding that is not assigned pauses the CPU, as the scalar test shows, so a running
        // state shows the word decoded to an instruction.
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
        // Each of these instructions advances PC by exactly one word.
        EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
        // Hex makes a 128-bit mismatch readable, and the streamed tag says which of the three
        // registers differs.
        EXPECT_EQ(Hex(MipsCpu.GPR[3]), Hex(c.rdAfter)) << "rd";
        EXPECT_EQ(Hex(MipsCpu.HI), Hex(c.hiAfter)) << "HI";
        EXPECT_EQ(Hex(MipsCpu.LO), Hex(c.loAfter)) << "LO";
    }
}

// rd may name a source: the sources are read before anything is written.
TEST_F(MmiHiLoSet, DestinationMayNameASource) {
    // The sources differ only in words 0 and 2; words 1 and 3 are zero.
    MipsCpu.GPR[1] = Words(3, 0, 5, 0);
    MipsCpu.GPR[2] = Words(7, 0, 11, 0);
    // rd is register 1, the same as rs. If lane 0's 64-bit result 21 were stored before word 2 of
    // rs was read, the second product would use the overwritten value instead of 5 x 11.
    RunWord(Special2(MMI2, 1, 2, 1, 0x0C));  // pmultw at, at, v0
    // 3 x 7 = 21 and 5 x 11 = 55, one dword per pipeline.
    EXPECT_EQ(Hex(MipsCpu.GPR[1]), Hex(Dwords(21, 55)));
    // LO holds the same two results, so the write to rd did not disturb them.
    EXPECT_EQ(Hex(MipsCpu.LO), Hex(Dwords(21, 55)));
}

// Checks the tracer's text for one instruction of each kind. Registers 1, 2 and 3 print as at, v0
// and v1, immediates print as four-wide hex, and psllvw lists rt before rs.
TEST_F(MmiHiLoSet, TraceLines) {
    const struct {
        u32 word;
        const char* text;
    } cases[] = {
        {Special2(MADDU, 1, 2, 3), "00100000: maddu v1,at,v0"},
        {Special2(MULTU1, 1, 2, 3), "00100000: multu1 v1,at,v0"},
        {Special2(MMI2, 1, 2, 3, 0x0C), "00100000: pmultw v1,at,v0"},
        {Special2(MMI2, 1, 2, 0, 0x0D), "00100000: pdivw at,v0"},
        {Special2(MMI2, 0, 0, 3, 0x08), "00100000: pmfhi v1"},
        {Special2(MMI3, 1, 0, 0, 0x09), "00100000: pmtlo at"},
        {Special2(PMFHL, 0, 0, 3, FMT_SLW), "00100000: pmfhl.slw v1"},
        {Special2(PMTHL, 1, 0, 0, FMT_LW), "00100000: pmthl.lw at"},
        {Special2(MMI0, 1, 2, 3, 0x10), "00100000: paddsw v1,at,v0"},
        {Special2(MMI1, 0, 2, 3, 0x01), "00100000: pabsw v1,v0"},
        {Special2(MMI2, 1, 2, 3, 0x02), "00100000: psllvw v1,v0,at"},
        {Special2(0x34, 0, 2, 3, 5), "00100000: psllh v1,v0,5"},
        {Special2(MMI1, 1, 2, 3, 0x1B), "00100000: qfsrv v1,at,v0"},
        {Special2(MMI3, 0, 2, 3, 0x1E), "00100000: pexcw v1,v0"},
        {zorvan_test::EncodeR(0, 0, 3, 0, 0x28), "00100000: mfsa v1"},
        {zorvan_test::EncodeI(0x01, 1, 0x18, 5), "00100000: mtsab at,   5"},
    };
    // Each line comes from running its word once with tracing on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        zorvan_test::ResetMachine();
        // Turns tracing on, so executing the word writes its line into debugTempText, which is
        // checked below.
        debug_op = 1;
        // Clears the buffer, so a line left by an earlier case cannot match.
        std::memset(debugTempText, 0, sizeof debugTempText);
        RunWord(c.word);
        // Turned off again, so later tests run without tracing.
        debug_op = 0;
        EXPECT_STREQ(debugTempText, c.text);
    }
}
