// VU0 float arithmetic: results, the destination mask, MAC and status flags,
// conversions, and the shared operations VU1 micro mode reuses.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "ee/r5900_cpu.h"
#include "vu/r5900_cop2_flags.h"
#include "vu/r5900_cop2_ops.h"
#include "support/case_names.h"
#include "unit/vu0/vu0_test_util.h"

using namespace vu0_test;

namespace {

// Upper-instruction operation numbers; the bc forms take the broadcast lane as their low two bits,
// so VADDbc + BC_Y names the y-broadcast add.
constexpr u32 VADDbc = 0x00, VSUBbc = 0x04, VMADDbc = 0x08, VMSUBbc = 0x0C, VMAXbc = 0x10, VMINIbc = 0x14,
              VMULbc = 0x18, VMULq = 0x1C, VMINIi = 0x1F, VADDq = 0x20, VSUBq = 0x24, VMSUBq = 0x25, VADD = 0x28,
              VMUL = 0x2A, VMAX = 0x2B, VSUB = 0x2C, VOPMSUB = 0x2E;
// Sub-table slots.
constexpr u32 ADDAbc = 0x00, MADDAbc = 0x02, MSUBAbc = 0x03, ITOF = 0x04, FTOI = 0x05, MULAbc = 0x06, ABS = 0x07,
              MOVE_MR32 = 0x0C, OPMULA = 0x0B;
// Broadcast lane numbers added to a bc operation number.
constexpr u32 BC_X = 0, BC_Y = 1, BC_Z = 2, BC_W = 3;

// 1.5 x 2^128: a NaN on the host, an ordinary number on the console.
const float EXPONENT_255 = std::bit_cast<float>(0x7FC00000u);

// Every test starts from ResetVu0WithOperands, which sets the operand values listed above
// ArithCase.
class Vu0Arith : public ::testing::Test {
protected:
    void SetUp() override { ResetVu0WithOperands(); }
};

// A NaN never compares equal as a float, so NaN lanes, such as EXPONENT_255 on the host, are
// compared by their bit patterns instead.
void ExpectLanes(const Reg128& actual, const float (&expected)[4]) {
    for (int lane = 0; lane < 4; ++lane) {
        if (std::isnan(expected[lane])) {
            EXPECT_EQ(actual.UW[lane], std::bit_cast<u32>(expected[lane])) << "lane " << lane;
        } else {
            EXPECT_EQ(actual.F[lane], expected[lane]) << "lane " << lane;
        }
    }
}

// VF1 = (1, 2, 3, 4) as fs, VF2 = (5, 6, 7, 8) as ft, VF3 = 99s as fd,
// ACC = (10, 20, 30, 40), Q = 2, I = 3.
struct ArithCase {
    // Name shown for the instance in the test list.
    const char* name;
    u32 word;
    // Whether the result is read from ACC (the accumulator forms) rather than from VF3.
    bool toAcc;
    float expected[4];
};

// Each case on a fresh unit.
class Vu0ArithLanes : public Vu0Arith, public ::testing::WithParamInterface<ArithCase> {};

// Worked values: vmaddbc x gives ACC + fs * ft.x = (10,20,30,40) + (1,2,3,4) * 5; vopmsub gives
// ACC - (fs.y*ft.z, fs.z*ft.x, fs.x*ft.y) = (10 - 14, 20 - 15, 30 - 6), with w left at 99.
const ArithCase kLaneCases[] = {
    {"vadd", VuOp(VADD, XYZW, 2, 1, 3), false, {6, 8, 10, 12}},
    {"vsub", VuOp(VSUB, XYZW, 2, 1, 3), false, {-4, -4, -4, -4}},
    {"vmul", VuOp(VMUL, XYZW, 2, 1, 3), false, {5, 12, 21, 32}},
    {"vaddq", VuOp(VADDq, XYZW, 0, 1, 3), false, {3, 4, 5, 6}},
    {"vsubq", VuOp(VSUBq, XYZW, 0, 1, 3), false, {-1, 0, 1, 2}},
    {"vmulq", VuOp(VMULq, XYZW, 0, 1, 3), false, {2, 4, 6, 8}},
    {"vaddbc y", VuOp(VADDbc + BC_Y, XYZW, 2, 1, 3), false, {7, 8, 9, 10}},
    {"vsubbc z", VuOp(VSUBbc + BC_Z, XYZW, 2, 1, 3), false, {-6, -5, -4, -3}},
    {"vmulbc w", VuOp(VMULbc + BC_W, XYZW, 2, 1, 3), false, {8, 16, 24, 32}},
    {"vmaddbc x", VuOp(VMADDbc + BC_X, XYZW, 2, 1, 3), false, {15, 30, 45, 60}},
    {"vmsubbc x", VuOp(VMSUBbc + BC_X, XYZW, 2, 1, 3), false, {5, 10, 15, 20}},
    {"vmsubq", VuOp(VMSUBq, XYZW, 0, 1, 3), false, {8, 16, 24, 32}},
    {"vopmsub leaves w", VuOp(VOPMSUB, XYZW, 2, 1, 3), false, {-4, 5, 24, 99}},
    {"vaddabc x", VuSub(ADDAbc, BC_X, XYZW, 2, 1), true, {6, 7, 8, 9}},
    {"vmulabc y", VuSub(MULAbc, BC_Y, XYZW, 2, 1), true, {6, 12, 18, 24}},
    {"vmaddabc z", VuSub(MADDAbc, BC_Z, XYZW, 2, 1), true, {17, 34, 51, 68}},
    {"vmsubabc w", VuSub(MSUBAbc, BC_W, XYZW, 2, 1), true, {2, 4, 6, 8}},
    {"vopmula leaves w", VuSub(OPMULA, 2, XYZW, 2, 1), true, {14, 15, 6, 40}},
    {"vmove", VuSub(MOVE_MR32, 0, XYZW, 3, 1), false, {1, 2, 3, 4}},
    {"vmr32", VuSub(MOVE_MR32, 1, XYZW, 3, 1), false, {2, 3, 4, 1}},
};

TEST_P(Vu0ArithLanes, LaneResults) {
    const ArithCase& c = GetParam();
    RunWord(c.word);
    ExpectLanes(c.toAcc ? VectorUnit0.ACC : VectorUnit0.VF[3], c.expected);
    // Each word must advance PC by exactly one instruction from TEST_PC.
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
}

INSTANTIATE_TEST_SUITE_P(Vu0Arith, Vu0ArithLanes, ::testing::ValuesIn(kLaneCases), zorvan_test::CaseName());

// fd naming ft or fs: every lane still sees the sources as they were.
class Vu0ArithOverlap : public Vu0Arith, public ::testing::WithParamInterface<ArithCase> {};

// vopmsub into fs reads fs = VF2 = (5,6,7,8) and ft = VF1, so x is 10 - 6 * 3; a lane-by-lane
// write would already have changed VF2 before y and z read it.
const ArithCase kOverlapCases[] = {
    {"vaddbc x into ft", VuOp(VADDbc + BC_X, XYZW, 2, 1, 2), false, {6, 7, 8, 9}},
    {"vmr32 onto itself", VuSub(MOVE_MR32, 1, XYZW, 2, 2), false, {6, 7, 8, 5}},
    {"vopmsub into fs", VuOp(VOPMSUB, XYZW, 1, 2, 2), false, {10 - 6 * 3, 20 - 7 * 1, 30 - 5 * 2, 8}},
};

TEST_P(Vu0ArithOverlap, SourcesAreReadBeforeAnyLaneIsWritten) {
    RunWord(GetParam().word);
    ExpectLanes(VectorUnit0.VF[2], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Vu0Arith, Vu0ArithOverlap, ::testing::ValuesIn(kOverlapCases), zorvan_test::CaseName());

TEST_F(Vu0Arith, SelectionsOrderEveryWord) {
    // VF4 = (1, 9, +0, exponent 255) against VF5 = (2, 3, -0, 5): the cases cover signed zeros and
    // a value the host would treat as NaN but the console treats as a number above 5.
    SetVf(4, 1, 9, 0.0f, EXPONENT_255);
    SetVf(5, 2, 3, -0.0f, 5);
    SetControlFloat(VU_I, 4);
    // vmaxbc y compares each fs lane with ft.y = 3, so (1,9,0,E) becomes (3,9,3,E); vminii
    // compares with I = 4 and gives (1,4,0,4).
    const ArithCase cases[] = {
        {"vmax", VuOp(VMAX, XYZW, 5, 4, 3), false, {2, 9, -0.0f, EXPONENT_255}},
        {"vmaxbc y", VuOp(VMAXbc + BC_Y, XYZW, 5, 4, 3), false, {3, 9, 3, EXPONENT_255}},
        {"vminibc y", VuOp(VMINIbc + BC_Y, XYZW, 5, 4, 3), false, {1, 3, 0, 3}},
        {"vminii", VuOp(VMINIi, XYZW, 0, 4, 3), false, {1, 4, 0, 4}},
    };
    for (const ArithCase& c : cases) {
        SCOPED_TRACE(c.name);
        VectorUnit0.CCR[VU_MAC] = 0x1234;
        RunWord(c.word);
        ExpectLanes(VectorUnit0.VF[3], c.expected);
        EXPECT_EQ(VectorUnit0.CCR[VU_MAC], 0x1234u);  // selections set no flags
    }
    RunWord(VuOp(VMAX, XYZW, 5, 4, 3));
    // max of +0 and -0 yields the ft value, -0, which a plain float comparison cannot tell apart
    // from +0.
    EXPECT_TRUE(std::signbit(VectorUnit0.VF[3].F[2]));  // equal zeros: ft
}

TEST_F(Vu0Arith, AbsoluteValueWritesFt) {
    // -0 and -infinity check that ABS clears the sign bit, so -0 becomes +0 rather than staying
    // negative.
    SetVf(1, -1, 2, -0.0f, -INFINITY);
    RunWord(VuSub(ABS, 1, XYZW, 3, 1));
    ExpectLanes(VectorUnit0.VF[3], {1, 2, 0, INFINITY});
    EXPECT_FALSE(std::signbit(VectorUnit0.VF[3].F[2]));
}

// VSUB gives -4 in every lane: each mask writes and flags exactly its lanes.
class Vu0ArithMask : public Vu0Arith, public ::testing::WithParamInterface<u32> {};

// Mask bit 8 >> lane picks the lane, x first; the MAC sign bits sit four bits higher, so mask X
// (8) gives MAC 0x80, and all 16 masks are tried.
TEST_P(Vu0ArithMask, DestinationMaskSelectsLanesAndMacIsClearedFirst) {
    const u32 mask = GetParam();
    VectorUnit0.CCR[VU_MAC] = 0xFFFF;
    RunWord(VuOp(VSUB, mask, 2, 1, 3));
    // MAC is set to 0xFFFF first, so any leftover bit from an unselected lane would show up here.
    EXPECT_EQ(VectorUnit0.CCR[VU_MAC], mask << 4);
    for (int lane = 0; lane < 4; ++lane) {
        const bool selected = (mask & (8 >> lane)) != 0;
        EXPECT_EQ(VectorUnit0.VF[3].F[lane], selected ? -4.0f : 99.0f) << "lane " << lane;
    }
}

INSTANTIATE_TEST_SUITE_P(Vu0Arith, Vu0ArithMask, ::testing::Range(0u, 16u));

struct AccumulatorCase {
    const char* name;
    u32 word;
    u32 macAfter;
};

class Vu0ArithAccumulator : public Vu0Arith, public ::testing::WithParamInterface<AccumulatorCase> {};

// MAC before: every zero and underflow bit; lane x computes 6 (no bits).
const AccumulatorCase kAccumulatorCases[] = {
    {"vaddabc keeps y z w", VuSub(ADDAbc, BC_X, X, 2, 1), 0x0707},
    {"vmulabc keeps y z w", VuSub(MULAbc, BC_Y, X, 2, 1), 0x0707},
    {"vmaddabc clears", VuSub(MADDAbc, BC_X, X, 2, 1), 0},
    {"vmsubabc clears", VuSub(MSUBAbc, BC_W, X, 2, 1), 0},
    {"vopmula clears w", VuSub(OPMULA, 2, X, 2, 1), 0},
};

TEST_P(Vu0ArithAccumulator, AccumulatorFormsClearMacOrKeepUnselectedLanes) {
    VectorUnit0.CCR[VU_MAC] = 0x0F0F;
    RunWord(GetParam().word);
    EXPECT_EQ(VectorUnit0.CCR[VU_MAC], GetParam().macAfter);
}

INSTANTIATE_TEST_SUITE_P(Vu0Arith, Vu0ArithAccumulator, ::testing::ValuesIn(kAccumulatorCases),
                         zorvan_test::CaseName());

// MAC lane x bits, as these cases show: zero 0x0008, sign 0x0080, underflow 0x0800 (below -2^31)
// and overflow 0x8000 (above 2^31); the three remaining lanes use the next lower bit of each
// group.
TEST_F(Vu0Arith, MacBitsAtTheWordRangeThresholds) {
    struct Case {
        const char* name;
        double value;
        u32 mac;
    };
    const Case cases[] = {
        {"2^31 is no overflow", 2147483648.0, 0},
        {"above 2^31 overflows", 2147483904.0, 0x8000},
        {"3e9 overflows though representable", 3.0e9, 0x8000},
        {"-2^31 is no underflow", -2147483648.0, 0x0080},
        {"below -2^31 underflows", -2147483904.0, 0x0880},
        {"+0 is zero", 0.0, 0x0008},
        {"-0 is zero, not negative", -0.0, 0x0008},
        {"NaN sets nothing", std::nan(""), 0},
        {"negative", -1.0, 0x0080},
        {"positive", 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 0x7777 fills the y, z and w bits of all four groups, so OR-ing the expected x bits
        // checks that only lane x changes.
        VectorUnit0.CCR[VU_MAC] = 0x7777;  // bits of lanes y, z, w stay
        VectorUnit0_UPDATE_MAC_REG_X(c.value);
        EXPECT_EQ(VectorUnit0.CCR[VU_MAC], 0x7777u | c.mac);
    }
    VectorUnit0.CCR[VU_MAC] = 0;
    VectorUnit0_UPDATE_MAC_REG_Y(-1.0);
    VectorUnit0_UPDATE_MAC_REG_Z(-1.0);
    VectorUnit0_UPDATE_MAC_REG_W(-1.0);
    // Sign bits of y, z and w are 0x40, 0x20 and 0x10, giving 0x70.
    EXPECT_EQ(VectorUnit0.CCR[VU_MAC], 0x0070u);
    // The routine returns the value as a float: 1 + 2^-30 rounds to 1.0f.
    EXPECT_EQ(VectorUnit0_UPDATE_MAC_REG_X(1.0 + std::ldexp(1.0, -30)), 1.0f);
}

TEST_F(Vu0Arith, OverflowFlaggedFromAnAddition) {
    // 2147483904 is the first float above 2^31, so the x lane overflows and sets both O and its
    // sticky OS.
    SetVf(1, 2147483904.0f, 0, 0, 0);
    SetVf(2, 0, 0, 0, 0);
    RunWord(VuOp(VADD, X, 2, 1, 3));
    EXPECT_EQ(VectorUnit0.CCR[VU_MAC], 0x8000u);
    EXPECT_EQ(VectorUnit0.CCR[VU_STATUS], VU_STATUS_O | VU_STATUS_OS);
}

// The console's own floats, lane x: results rounded toward zero once,
// exponent 255 an ordinary number, the largest magnitude instead of
// infinity, denormals read and written as zero.
TEST_F(Vu0Arith, ConsoleFloatModel) {
    struct Case {
        const char* name;
        u32 word;
        u32 fs, ft, acc;
        u32 fd, mac;
    };
    // ONE and MINUS_ONE are the bit patterns of 1.0f and -1.0f; the powers of two are used as
    // products: 2^100 * 2^100 exceeds the range, and a sufficiently small product is a denormal.
    constexpr u32 ONE = 0x3F800000, MINUS_ONE = 0xBF800000, TWO_TO_100 = 0x71800000, TWO_TO_MINUS_100 = 0x0D800000;
    constexpr u32 MAC_X_ZERO = 0x0008, MAC_X_SIGN = 0x0080, MAC_X_OVERFLOW = 0x8000;
    constexpr u32 MAC_X_BELOW_WORDS = 0x0800;  // the underflow bit: below -2^31
    const Case cases[] = {
        {"a sum is truncated, not rounded up", VuOp(VADD, X, 2, 1, 3), ONE, 0x33C00000, 0, ONE, 0},
        {"a sum just under a single rounds down", VuOp(VSUB, X, 2, 1, 3), ONE, 0x21800000, 0, 0x3F7FFFFF, 0},
        {"a product beyond the range clamps", VuOp(VMUL, X, 2, 1, 3), TWO_TO_100, TWO_TO_100, 0, 0x7FFFFFFF,
         MAC_X_OVERFLOW},
        {"negative too", VuOp(VMUL, X, 2, 1, 3), TWO_TO_100, 0xF1800000, 0, 0xFFFFFFFF,
         MAC_X_SIGN | MAC_X_BELOW_WORDS},
        {"exponent 255 is a number", VuOp(VMUL, X, 2, 1, 3), 0x7F800000, 0x3F000000, 0, 0x7F000000,
         MAC_X_OVERFLOW},
        {"exponent 255 plus one", VuOp(VADD, X, 2, 1, 3), 0x7F800000, ONE, 0, 0x7F800000, MAC_X_OVERFLOW},
        {"a denormal operand is zero", VuOp(VADD, X, 2, 1, 3), 0x00000001, 0, 0, 0, MAC_X_ZERO},
        {"a denormal result is signed zero", VuOp(VMUL, X, 2, 1, 3), 0x8D800000, TWO_TO_MINUS_100, 0,
         0x80000000, MAC_X_SIGN},
        {"multiply-add rounds once", VuOp(VMADDbc + BC_X, X, 2, 1, 3), 0x3F800800, 0x3F800800, MINUS_ONE,
         0x3A000400, 0},
        {"a sum a hair above 2^31 overflows though its double is 2^31", VuOp(VADD, X, 2, 1, 3), 0x4F000000,
         0x30800000, 0, 0x4F000000, MAC_X_OVERFLOW},
        {"equal and opposite give +0", VuOp(VADD, X, 2, 1, 3), ONE, MINUS_ONE, 0, 0, MAC_X_ZERO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only lane x is set and compared; every case uses mask X, so the other lanes do not
        // matter.
        VectorUnit0.VF[1].UW[0] = c.fs;
        VectorUnit0.VF[2].UW[0] = c.ft;
        VectorUnit0.ACC.UW[0] = c.acc;
        RunWord(c.word);
        EXPECT_EQ(VectorUnit0.VF[3].UW[0], c.fd);
        EXPECT_EQ(VectorUnit0.CCR[VU_MAC], c.mac);
    }
}

TEST_F(Vu0Arith, StatusBitsAreSticky) {
    RunWord(VuOp(VSUB, XYZW, 2, 1, 3));  // all lanes negative
    // Sticky bits stay once set, so the positive VADD after the negative VSUB leaves the status as
    // it was, although its own MAC is 0.
    const u32 afterNegative = VU_STATUS_S | VU_STATUS_ZS | VU_STATUS_SS | VU_STATUS_US | VU_STATUS_OS;
    EXPECT_EQ(VectorUnit0.CCR[VU_STATUS], afterNegative);

    RunWord(VuOp(VADD, XYZW, 2, 1, 3));  // all lanes positive
    EXPECT_EQ(VectorUnit0.CCR[VU_MAC], 0u);
    EXPECT_EQ(VectorUnit0.CCR[VU_STATUS], afterNegative);

    // Mask Y on fs - fs: 2 - 2 = 0 in lane y only, which adds Z.
    RunWord(VuOp(VSUB, Y, 1, 1, 3));  // 2 - 2 = 0
    EXPECT_EQ(VectorUnit0.CCR[VU_STATUS], afterNegative | VU_STATUS_Z);

    // Clearing STATUS by hand stands for a CTC2 write; after it, an all-positive result leaves
    // every bit clear.
    VectorUnit0.CCR[VU_STATUS] = 0;  // as a CTC2 would
    RunWord(VuOp(VADD, XYZW, 2, 1, 3));
    EXPECT_EQ(VectorUnit0.CCR[VU_STATUS], 0u);
}

TEST_F(Vu0Arith, ConversionsClearMacAndSaturate) {
    struct Case {
        const char* name;
        u32 word;
        Reg128 source;
        u32 expected[4];
    };
    // Builds a float vector, since a Reg128 literal cannot set the float view directly.
    auto floats = [](float x, float y, float z, float w) {
        Reg128 r;
        r.F[0] = x;
        r.F[1] = y;
        r.F[2] = z;
        r.F[3] = w;
        return r;
    };
    Reg128 words;
    words.SW[0] = -5;
    words.SW[1] = 0x7FFFFFFF;
    words.SW[2] = 0;
    words.SW[3] = 16777217;
    // vftoi4 scales by 16 before truncating: 1.5 gives 24 and -0.0625 gives -1; 134217728 * 16 =
    // 2^31 does not fit and saturates to 0x7FFFFFFF, and -0.03 * 16 = -0.48 truncates to 0.
    const Case cases[] = {
        {"vftoi0: beyond a word saturates by sign", VuSub(FTOI, 0, XYZW, 3, 1),
         floats(-1.9f, 3.0e9f, EXPONENT_255, -2147483648.0f), {u32(-1), 0x7FFFFFFF, 0x7FFFFFFF, 0x80000000}},
        {"vftoi0 of large negatives", VuSub(FTOI, 0, XYZW, 3, 1), floats(-3.0e9f, -2147483520.0f, 2147483520.0f, 0.0f),
         {0x80000000, u32(-2147483520), 2147483520u, 0}},
        {"vftoi0 in range", VuSub(FTOI, 0, XYZW, 3, 1), floats(2.5f, -0.5f, 1e9f, 123.0f), {2, 0, 1000000000, 123}},
        {"vftoi4", VuSub(FTOI, 1, XYZW, 3, 1), floats(1.5f, -0.0625f, 134217728.0f, -0.03f),
         {24, u32(-1), 0x7FFFFFFF, 0}},
        {"vitof0", VuSub(ITOF, 0, XYZW, 3, 1), words,
         {std::bit_cast<u32>(-5.0f), std::bit_cast<u32>(2147483520.0f), 0, std::bit_cast<u32>(16777216.0f)}},  // toward zero
        {"vftoi0 x and w only", VuSub(FTOI, 0, X | W, 3, 1), floats(7.0f, 7.0f, 7.0f, 7.0f), {7, 99, 99, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorUnit0.VF[1] = c.source;
        // VF3 lanes are preset to 99 so the X | W case can show y and z untouched.
        for (u32& lane : VectorUnit0.VF[3].UW) lane = 99;
        // MAC starts all ones, so every conversion must clear it, not just leave it unchanged.
        VectorUnit0.CCR[VU_MAC] = 0xFFFF;
        RunWord(c.word);
        for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(VectorUnit0.VF[3].UW[lane], c.expected[lane]) << "lane " << lane;
        EXPECT_EQ(VectorUnit0.CCR[VU_MAC], 0u);
    }
}

// The micro-mode-only operations VU1 takes from the shared set.
TEST_F(Vu0Arith, SharedOperationsWorkOnTheUnitGiven) {
    // VU1 receives VU0's operands, so the expected lanes match the VU0 worked values: addi gives
    // fs + I = (1,2,3,4) + 3, and maddi gives ACC + fs * 3.
    VectorUnitSetViews(VectorUnit1);
    VectorUnit1.VF[1] = VectorUnit0.VF[1];
    VectorUnit1.VF[2] = VectorUnit0.VF[2];
    VectorUnit1.ACC = VectorUnit0.ACC;
    VectorUnit1.CCR[VU_I] = std::bit_cast<u32>(3.0f);
    VectorUnit1.CCR[VU_MAC] = 0;
    struct Case {
        const char* name;
        void (*operation)(VectorUnitRegisters&);
        float expected[4];
    };
    const Case cases[] = {
        {"addi", VuOpAddI, {4, 5, 6, 7}},
        {"muli", VuOpMulI, {3, 6, 9, 12}},
        {"maddi", VuOpMaddI, {13, 26, 39, 52}},
        {"mini", VuOpMini, {1, 2, 3, 4}},
    };
    const u32 vu0Mac = VectorUnit0.CCR[VU_MAC];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared operations read their register numbers from MipsCpu.VUOpcode, so it must hold
        // ft 2, fs 1, fd 3 before each call.
        MipsCpu.VUOpcode = VuOp(0, XYZW, 2, 1, 3);
        c.operation(VectorUnit1);
        ExpectLanes(VectorUnit1.VF[3], c.expected);
    }
    // Both checks on VU0 prove that the operations touched only the unit passed in.
    EXPECT_EQ(VectorUnit0.CCR[VU_MAC], vu0Mac);
    EXPECT_EQ(VectorUnit0.VF[3].F[0], 99.0f);
}

TEST_F(Vu0Arith, Vu1FlagRoutinesTouchVu1Only) {
    // MAC and STATUS are zeroed so the only bits present afterwards come from these routines: lane
    // z's sign bit 0x20 and the status bits asserted below.
    VectorUnit1.CCR[VU_MAC] = 0;
    VectorUnit1.CCR[VU_STATUS] = 0;
    VectorUnit1_UPDATE_MAC_REG_Z(-1.0);
    VectorUnit1_UPDATE_STAT_REG();
    VectorUnit1_UPDATE_STAT_REG_DI();
    EXPECT_EQ(VectorUnit1.CCR[VU_MAC], 0x0020u);
    EXPECT_EQ(VectorUnit1.CCR[VU_STATUS],
              VU_STATUS_S | VU_STATUS_ZS | VU_STATUS_SS | VU_STATUS_US | VU_STATUS_OS | VU_STATUS_IS | VU_STATUS_DS);
    // VU0's registers stay zero, so the VectorUnit1 routines never write VU0's flags.
    EXPECT_EQ(VectorUnit0.CCR[VU_MAC], 0u);
    EXPECT_EQ(VectorUnit0.CCR[VU_STATUS], 0u);
}

}  // namespace
