// The console's float model on the FPU: rounding toward zero, exponent 255 as
// an ordinary number, clamping at the largest magnitude, denormals as zeros;
// and the FPU instructions that came with it (SUBA.S, MIN.S, C.F.S, CFC1).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/debug_switches.h"
#include "ee/r5900_exec.h"
#include "support/test_support.h"
#include "unit/fpu/fpu_test_util.h"

using namespace fpu_test;

namespace {

constexpr u32 ADD = 0x00, SUB = 0x01, MUL = 0x02, DIV = 0x03, SQRT = 0x04, SUBA = 0x19, MADD = 0x1C, MSUB = 0x1D;
constexpr u32 MAX = 0x28, MIN = 0x29, C_F = 0x30;
constexpr u32 CFC1 = 2, CTC1 = 6;

constexpr u32 ONE = 0x3F800000, MINUS_ONE = 0xBF800000, HALF = 0x3F000000, THREE = 0x40400000, FOUR = 0x40800000;
constexpr u32 PLUS_ZERO = 0, MINUS_ZERO = 0x80000000;
constexpr u32 LARGEST = 0x7FFFFFFF, MINUS_LARGEST = 0xFFFFFFFF;
constexpr u32 TWO_127 = 0x7F000000, TWO_128 = 0x7F800000;  // the host's infinity pattern is 2^128 here
constexpr u32 TWO_M60 = 0x21800000;
constexpr u32 SMALLEST = 0x00800000;  // 2^-126
constexpr u32 DENORMAL = 0x00400000, MINUS_DENORMAL = 0x80000001;

class FpuConsoleModel : public ::testing::Test {
protected:
    void SetUp() override { zorvan_test::ResetMachine(); }
};

struct ModelCase {
    const char* name;
    u32 funct;
    u32 fs, ft, expected;
};

// fd = fs op ft (SQRT reads ft only). Each case names what an IEEE host would
// have given instead.
const ModelCase MODEL_CASES[] = {
    {"1/3 truncates (IEEE rounds up to ...AB)", DIV, ONE, THREE, 0x3EAAAAAA},
    {"-1/3 truncates toward zero", DIV, MINUS_ONE, THREE, 0xBEAAAAAA},
    {"product truncates (IEEE: ...04)", MUL, 0x3F800003, 0x3FA00000, 0x3FA00003},
    // The adder shifts the smaller operand to the larger one's exponent and
    // drops what falls below its last place: a difference can then be one
    // unit above the exact one truncated.
    {"1 - 2^-60 is 1: the small operand is shifted out", SUB, ONE, TWO_M60, ONE},
    {"-1 + 2^-60 is -1", ADD, MINUS_ONE, TWO_M60, MINUS_ONE},
    {"1 + 2^-60 stays 1", ADD, ONE, TWO_M60, ONE},
    {"3 - 0.75 units is 3 (exact truncated: ...FF)", SUB, THREE, 0x34400000, THREE},
    {"3 - 2.25 units loses the quarter (exact truncated: ...FD)", SUB, THREE, 0x35100000, 0x403FFFFE},
    {"-3 + 0.75 units is -3", ADD, THREE | MINUS_ZERO, 0x34400000, THREE | MINUS_ZERO},
    {"the smaller operand first: 0.75 units - 3 is -3", SUB, 0x34400000, THREE, THREE | MINUS_ZERO},
    {"sums of one sign are the exact sum truncated", ADD, THREE, 0x35100000, 0x40400002},
    {"sqrt 5 truncates (IEEE: ...BD)", SQRT, 0, 0x40A00000, 0x400F1BBC},
    {"2^127 x 4 clamps (IEEE: infinity)", MUL, TWO_127, FOUR, LARGEST},
    {"-2^127 x 4 clamps with its sign", MUL, TWO_127 | MINUS_ZERO, FOUR, MINUS_LARGEST},
    {"largest + largest clamps", ADD, LARGEST, LARGEST, LARGEST},
    {"largest / 0.5 clamps", DIV, LARGEST, HALF, LARGEST},
    {"exponent 255 x 0.5 (IEEE: infinity)", MUL, TWO_128, HALF, TWO_127},
    {"exponent 255 minus itself is +0 (IEEE: NaN)", SUB, TWO_128, TWO_128, PLUS_ZERO},
    {"largest minus 2^128", SUB, LARGEST, TWO_128, 0x7F7FFFFE},
    {"denormal operand is zero (IEEE: 2^-30)", MUL, DENORMAL, 0x5F000000, PLUS_ZERO},
    {"negative denormal keeps its sign", MUL, MINUS_DENORMAL, ONE, MINUS_ZERO},
    {"denormal plus one is one", ADD, DENORMAL, ONE, ONE},
    {"2^-126 x 0.5 flushes (IEEE: denormal)", MUL, SMALLEST, HALF, PLUS_ZERO},
    {"-2^-126 x 0.5 flushes to -0", MUL, SMALLEST | MINUS_ZERO, HALF, MINUS_ZERO},
    {"difference below 2^-126 flushes", SUB, SMALLEST + 1, SMALLEST, PLUS_ZERO},
    {"division by a denormal is division by zero", DIV, ONE, DENORMAL, LARGEST},
    {"division by zero signs the result by both operands", DIV, ONE, MINUS_DENORMAL, MINUS_LARGEST},
    {"sqrt of a denormal is zero", SQRT, 0, DENORMAL, PLUS_ZERO},
};

}  // namespace

TEST_F(FpuConsoleModel, ArithmeticTable) {
    for (const ModelCase& c : MODEL_CASES) {
        SCOPED_TRACE(c.name);
        MipsCpu.FPR[1] = c.fs;
        MipsCpu.FPR[2] = c.ft;
        RunWord(Cop1S(c.funct, 3, 1, 2));
        EXPECT_EQ(MipsCpu.FPR[3], c.expected) << std::hex << MipsCpu.FPR[3];
        EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
    }
}

// The multiply-adds go through the same adder: a tiny product is shifted out
// and leaves 1 as it is; a product beyond the largest magnitude is not clamped
// before the sum, so it outweighs any accumulator.
TEST_F(FpuConsoleModel, MultiplyAddShiftsOutAFarSmallerProduct) {
    constexpr u32 TWO_M40 = 0x2B800000;
    MipsCpu.ACC = ONE;
    MipsCpu.FPR[1] = TWO_M40;
    MipsCpu.FPR[2] = TWO_M40 | MINUS_ZERO;
    RunWord(Cop1S(MADD, 3, 1, 2));
    EXPECT_EQ(MipsCpu.FPR[3], ONE);
    MipsCpu.FPR[2] = TWO_M40;
    RunWord(Cop1S(MSUB, 3, 1, 2));
    EXPECT_EQ(MipsCpu.FPR[3], ONE);
    MipsCpu.ACC = MINUS_LARGEST;
    MipsCpu.FPR[1] = LARGEST;
    MipsCpu.FPR[2] = LARGEST;
    RunWord(Cop1S(MADD, 3, 1, 2));
    EXPECT_EQ(MipsCpu.FPR[3], LARGEST) << "the console: -largest + largest x largest";
    MipsCpu.ACC = LARGEST;
    MipsCpu.FPR[1] = TWO_127;
    MipsCpu.FPR[2] = FOUR;
    RunWord(Cop1S(MADD, 3, 1, 2));
    EXPECT_EQ(MipsCpu.FPR[3], LARGEST);
}

// The console's multiplier recodes ft and loses the lowest column of its
// partial products: a significand of all ones in ft times 1.0 in fs falls one
// place short, the other order is exact, and the multiply-adds add the short
// product. The cases the console showed.
TEST_F(FpuConsoleModel, MultiplierFallsShortWithAllOnesInFt) {
    constexpr u32 MULA = 0x1A, MADDA = 0x1E, MSUBA = 0x1F;
    constexpr u32 ALL_ONES = 0x3FFFFFFF;  // 2 - 2^-23
    const struct {
        const char* name;
        u32 funct, fs, ft, expected;
        bool toAcc;
    } cases[] = {
        {"1 x all ones is short", MUL, ONE, ALL_ONES, 0x3FFFFFFE, false},
        {"all ones x 1 is exact", MUL, ALL_ONES, ONE, ALL_ONES, false},
        {"1 x largest is short", MUL, ONE, LARGEST, 0x7FFFFFFE, false},
        {"largest x 1 is exact", MUL, LARGEST, ONE, LARGEST, false},
        {"1 x -largest is short", MUL, ONE, MINUS_LARGEST, 0xFFFFFFFE, false},
        {"all ones squared truncates as the exact product", MUL, ALL_ONES, ALL_ONES, 0x407FFFFE, false},
        {"0.5 x 0x7F7FFFFF is short", MUL, HALF, 0x7F7FFFFF, 0x7EFFFFFE, false},
        {"mula: 1 x all ones", MULA, ONE, ALL_ONES, 0x3FFFFFFE, true},
        {"madd: 0 + 1 x all ones", MADD, ONE, ALL_ONES, 0x3FFFFFFE, false},
        {"madd: 0 + all ones x 1", MADD, ALL_ONES, ONE, ALL_ONES, false},
        {"madd: 0 + 1 x largest", MADD, ONE, LARGEST, 0x7FFFFFFE, false},
        {"msub: 0 - 1 x all ones", MSUB, ONE, ALL_ONES, 0xBFFFFFFE, false},
        {"msub: 0 - 1 x -largest", MSUB, ONE, MINUS_LARGEST, 0x7FFFFFFE, false},
        {"madda: 0 + 1 x all ones", MADDA, ONE, ALL_ONES, 0x3FFFFFFE, true},
        {"msuba: 0 - 1 x largest", MSUBA, ONE, LARGEST, 0xFFFFFFFE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MipsCpu.ACC = PLUS_ZERO;
        MipsCpu.FPR[1] = c.fs;
        MipsCpu.FPR[2] = c.ft;
        MipsCpu.FPR[3] = 0x12345678;
        RunWord(Cop1S(c.funct, 3, 1, 2));
        EXPECT_EQ(c.toAcc ? MipsCpu.ACC : MipsCpu.FPR[3], c.expected) << std::hex << MipsCpu.ACC << " " << MipsCpu.FPR[3];
    }
}

TEST_F(FpuConsoleModel, SubtractIntoTheAccumulator) {
    const struct {
        u32 fs, ft, acc;
    } cases[] = {{FOUR, ONE, THREE}, {ONE, TWO_M60, ONE}, {THREE, 0x34400000, THREE},
                 {LARGEST | MINUS_ZERO, TWO_128, MINUS_LARGEST}};
    for (const auto& c : cases) {
        MipsCpu.FPR[1] = c.fs;
        MipsCpu.FPR[2] = c.ft;
        MipsCpu.FPR[3] = 0x12345678;
        RunWord(Cop1S(SUBA, 3, 1, 2));
        EXPECT_EQ(MipsCpu.ACC, c.acc);
        EXPECT_EQ(MipsCpu.FPR[3], 0x12345678u) << "SUBA writes only the accumulator";
    }
}

// The console orders -0 below +0 in both (its MIN of +0 and -0 is -0, its
// MAX +0, whichever comes first).
TEST_F(FpuConsoleModel, MinimumAndMaximumOrderEveryValueAndMinusZeroBelowPlusZero) {
    const struct {
        const char* name;
        u32 funct, fs, ft, expected;
    } cases[] = {
        {"min: ft smaller", MIN, FOUR, ONE, ONE},
        {"min: fs smaller", MIN, ONE, FOUR, ONE},
        {"min of +0 and -0 is -0", MIN, PLUS_ZERO, MINUS_ZERO, MINUS_ZERO},
        {"min of -0 and +0 is -0", MIN, MINUS_ZERO, PLUS_ZERO, MINUS_ZERO},
        {"min: exponent 255 is the larger", MIN, TWO_128, ONE, ONE},
        {"min: negative exponent 255 is the smaller", MIN, ONE, TWO_128 | MINUS_ZERO, TWO_128 | MINUS_ZERO},
        {"min: largest against 2^128", MIN, LARGEST, TWO_128, TWO_128},
        {"max of +0 and -0 is +0", MAX, PLUS_ZERO, MINUS_ZERO, PLUS_ZERO},
        {"max of -0 and +0 is +0", MAX, MINUS_ZERO, PLUS_ZERO, PLUS_ZERO},
        {"max: -1 and -largest", MAX, MINUS_ONE, MINUS_LARGEST, MINUS_ONE},
        {"max: largest against 2^128", MAX, TWO_128, LARGEST, LARGEST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MipsCpu.FPR[1] = c.fs;
        MipsCpu.FPR[2] = c.ft;
        RunWord(Cop1S(c.funct, 3, 1, 2));
        EXPECT_EQ(MipsCpu.FPR[3], c.expected);
    }
}

TEST_F(FpuConsoleModel, CompareFalseClearsTheConditionOnly) {
    for (u64 before : {u64(0x00800000), u64(0x01800003), u64(0)}) {
        MipsCpu.FCR[31] = before;
        MipsCpu.FPR[1] = ONE;
        MipsCpu.FPR[2] = ONE;
        RunWord(Cop1S(C_F, 0, 1, 2));
        EXPECT_FALSE(Condition());
        EXPECT_EQ(MipsCpu.FCR[31], before & ~u64(0x00800000));
    }
}

// Every control register but FCR31 reads the FPU's revision, whatever CTC1
// stored there; FCR31 reads what CTC1 and the compares left; the word arrives
// sign-extended.
TEST_F(FpuConsoleModel, ControlRegisterReads) {
    constexpr u32 T0 = 8;
    for (u32 reg : {0u, 1u, 15u, 30u}) {
        MipsCpu.GPR[T0].UD[1] = 0xAAAA;
        MipsCpu.GPR[9].UD[0] = 0x1234;
        RunWord(Cop1Move(CTC1, 9, reg));
        RunWord(Cop1Move(CFC1, T0, reg));
        EXPECT_EQ(MipsCpu.GPR[T0].UD[0], 0x2E30u) << "FCR" << reg;
        EXPECT_EQ(MipsCpu.GPR[T0].UD[1], 0xAAAAu) << "FCR" << reg;
    }

    MipsCpu.GPR[9].UD[0] = 0x81000001;
    RunWord(Cop1Move(CTC1, 9, 31));
    MipsCpu.FPR[1] = ONE;
    MipsCpu.FPR[2] = ONE;
    RunWord(Cop1S(0x32, 0, 1, 2));  // c.eq.s sets C
    RunWord(Cop1Move(CFC1, T0, 31));
    EXPECT_EQ(MipsCpu.GPR[T0].UD[0], 0xFFFFFFFF81800001u);
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);

    RunWord(Cop1Move(CFC1, 0, 31));
    EXPECT_EQ(MipsCpu.GPR[0].UD[0], 0u);
}

TEST_F(FpuConsoleModel, TraceLines) {
    const struct {
        u32 word;
        const char* text;
    } cases[] = {
        {Cop1Move(CFC1, 8, 31), "00100000: cfc1 t0,1f"},
        {Cop1S(SUBA, 0, 1, 2), "00100000: suba_s fp1,fp2"},
        {Cop1S(MIN, 3, 1, 2), "00100000: min_s fp3,fp1,fp2"},
        {Cop1S(C_F, 0, 1, 2), "00100000: c_f_s fp1,fp2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::memset(debugTempText, 0, sizeof debugTempText);
        debug_op = 1;
        RunWord(c.word);
        debug_op = 0;
        EXPECT_STREQ(debugTempText, c.text);
    }
}
