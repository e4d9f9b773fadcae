// FPU arithmetic, compares and conversions, one table per family.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/test_support.h"
#include "unit/fpu/fpu_test_util.h"

using namespace fpu_test;

namespace {

// Funct field values of the S-format instructions under test; Cop1S places them in the lowest
// field of the encoded word.
constexpr u32 ADD = 0x00, SUB = 0x01, MUL = 0x02, DIV = 0x03, SQRT = 0x04, ABS = 0x05, MOV = 0x06, NEG = 0x07;
constexpr u32 RSQRT = 0x16, ADDA = 0x18, MULA = 0x1A, MADD = 0x1C, MSUB = 0x1D, MADDA = 0x1E, MSUBA = 0x1F;
// CVT_S is encoded with the W format in ConvertWordToSingleRoundsTowardZero; every other value
// here goes with the S format.
constexpr u32 CVT_W = 0x24, MAX = 0x28, C_EQ = 0x32, C_LT = 0x34, C_LE = 0x36, CVT_S = 0x20;

// A division by zero: the largest magnitude, with the sign of the product.
constexpr u32 PLUS_LARGEST = 0x7FFFFFFF, MINUS_LARGEST = 0xFFFFFFFF;
// The two zeros differ only in bit 31, and that bit is what flips the sign of a division-by-zero
// result in the tables below.
constexpr u32 PLUS_ZERO = 0x00000000, MINUS_ZERO = 0x80000000;
// Patterns a host reads as NaN and infinity: the console has neither, they are
// ordinary numbers of exponent 255 (1.5 x 2^128 and 2^128).
constexpr u32 QUIET_NAN = 0x7FC00000;
// The two patterns differ only in bit 31; the convert and compare tables use them as ordinary
// large operands.
constexpr u32 PLUS_INF = 0x7F800000, MINUS_INF = 0xFF800000;

// Reinterprets a host float as its 32-bit pattern, so table entries can be written as decimal
// floats while the registers hold raw bits.
u32 Bits(float value) { return std::bit_cast<u32>(value); }

// Each test starts from a freshly reset machine, so register, ACC and FCR31 contents cannot leak
// from one test into the next.
class FpuArith : public ::testing::Test {
protected:
    void SetUp() override { zorvan_test::ResetMachine(); }
};

// fd = fs op ft, all as bit patterns.
struct BinaryCase {
    const char* name;
    // fs, ft and expected are raw register patterns rather than floats, so signed zeros and
    // exponent-255 values compare exactly.
    u32 funct;
    u32 fs, ft, expected;
};

// The result's sign is the product of the operand signs; for example, -0 / -0 has two negative
// signs, so the product is positive and the result is PLUS_LARGEST. Likewise 5 / -0 mixes signs
// and gives MINUS_LARGEST.
TEST_F(FpuArith, BinaryOperationsAndDivisionByZero) {
    const BinaryCase cases[] = {
        {"add", ADD, Bits(1.5f), Bits(2.25f), Bits(3.75f)},
        {"sub", SUB, Bits(1.5f), Bits(2.25f), Bits(-0.75f)},
        {"mul", MUL, Bits(-3.0f), Bits(0.5f), Bits(-1.5f)},
        {"div", DIV, Bits(7.0f), Bits(-2.0f), Bits(-3.5f)},
        {"div positive by +0", DIV, Bits(5.0f), PLUS_ZERO, PLUS_LARGEST},
        {"div negative by +0", DIV, Bits(-5.0f), PLUS_ZERO, MINUS_LARGEST},
        {"div positive by -0", DIV, Bits(5.0f), MINUS_ZERO, MINUS_LARGEST},
        {"div negative by -0", DIV, Bits(-5.0f), MINUS_ZERO, PLUS_LARGEST},
        {"div +0 by +0", DIV, PLUS_ZERO, PLUS_ZERO, PLUS_LARGEST},
        {"div +0 by -0", DIV, PLUS_ZERO, MINUS_ZERO, MINUS_LARGEST},
        {"div -0 by -0", DIV, MINUS_ZERO, MINUS_ZERO, PLUS_LARGEST},
        {"div exponent-255 number by zero", DIV, QUIET_NAN, PLUS_ZERO, PLUS_LARGEST},
        {"div zero by non-zero", DIV, PLUS_ZERO, Bits(4.0f), PLUS_ZERO},
        {"div zero by negative", DIV, PLUS_ZERO, Bits(-4.0f), MINUS_ZERO},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        MipsCpu.FPR[1] = c.fs;
        MipsCpu.FPR[2] = c.ft;
        // fd is preloaded with a pattern that no case expects, so a handler that left fd unwritten
        // fails the check.
        MipsCpu.FPR[3] = 0x12345678;
        RunWord(Cop1S(c.funct, 3, 1, 2));
        // The comparison is on bits rather than floats, so -0 and +0 are told apart.
        EXPECT_EQ(MipsCpu.FPR[3], c.expected);
        // None of these instructions branch, so each must advance PC by exactly one word.
        EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
    }
}

TEST_F(FpuArith, DivisionOfAnExponent255NumberIsOrdinary) {
    MipsCpu.FPR[1] = QUIET_NAN;  // 1.5 x 2^128
    SetF(2, 3.0f);
    // Dividing 1.5 x 2^128 by 3 gives the finite 2^127; an IEEE host would read the input as NaN
    // and produce NaN.
    RunWord(Cop1S(DIV, 3, 1, 2));
    EXPECT_EQ(MipsCpu.FPR[3], 0x7F000000u);  // 2^127
}

// fd = op(fs) or op(ft); the square roots read ft, the others fs.
struct UnaryCase {
    const char* name;
    u32 funct;
    u32 source, expected;
};

TEST_F(FpuArith, UnaryOperations) {
    // The mov case uses an exponent-255 pattern to show that MOV returns the source bits unchanged
    // rather than passing them through float arithmetic.
    const UnaryCase cases[] = {
        {"sqrt", SQRT, Bits(9.0f), Bits(3.0f)},
        {"sqrt of negative takes the magnitude", SQRT, Bits(-4.0f), Bits(2.0f)},
        {"abs", ABS, Bits(-1.5f), Bits(1.5f)},
        {"abs of -0", ABS, MINUS_ZERO, PLUS_ZERO},
        {"neg", NEG, Bits(2.5f), Bits(-2.5f)},
        {"mov copies bits", MOV, 0x7F800001, 0x7F800001},
    };
    for (const UnaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only SQRT reads ft. The other register is zeroed, so a handler that reads the wrong one
        // sees 0 and fails; for example, the root of 0 is 0, not 3.
        const bool readsFt = c.funct == SQRT;
        MipsCpu.FPR[1] = readsFt ? 0 : c.source;
        MipsCpu.FPR[2] = readsFt ? c.source : 0;
        RunWord(Cop1S(c.funct, 3, 1, 2));
        EXPECT_EQ(MipsCpu.FPR[3], c.expected);
    }
}

// RSQRT gives fs / sqrt(ft), so 8 / sqrt(16) = 8 / 4 = 2.
TEST_F(FpuArith, ReciprocalSquareRootDividesFsByTheRootOfFt) {
    SetF(1, 8.0f);
    SetF(2, 16.0f);
    RunWord(Cop1S(RSQRT, 3, 1, 2));
    EXPECT_EQ(GetF(3), 2.0f);

    SetF(2, -16.0f);  // the root of the magnitude, as SQRT.S takes it
    RunWord(Cop1S(RSQRT, 3, 1, 2));
    // Taking the root of the magnitude, -16 gives 4 and the quotient is again 2.
    EXPECT_EQ(GetF(3), 2.0f);

    // The root of zero: the division-by-zero answer, signed by fs and ft.
    const struct {
        float fs, ft;
        u32 expected;
    } byZero[] = {{8.0f, 0.0f, PLUS_LARGEST}, {-8.0f, 0.0f, MINUS_LARGEST}, {8.0f, -0.0f, MINUS_LARGEST},
                  {-8.0f, -0.0f, PLUS_LARGEST}};
    // The root of a signed zero is that zero, so each case reduces to division by zero. For
    // example, 8 / sqrt(-0) has mixed signs and gives MINUS_LARGEST.
    for (const auto& c : byZero) {
        SetF(1, c.fs);
        SetF(2, c.ft);
        RunWord(Cop1S(RSQRT, 3, 1, 2));
        // There is no SCOPED_TRACE in this loop, so the streamed message names the failing
        // operands.
        EXPECT_EQ(MipsCpu.FPR[3], c.expected) << c.fs << " / sqrt(" << c.ft << ")";
    }
}

// The steps share ACC and must run in this order. ADDA sets ACC to 3+4=7, MULA overwrites it with
// 3*4=12, MADDA adds 12 to reach 24, and MSUBA subtracts 12 to return to 12. MADD then writes
// 12+12=24 to fd 5 and leaves ACC unchanged; MSUB writes 12-12=0.
TEST_F(FpuArith, AccumulatorForms) {
    SetF(1, 3.0f);
    SetF(2, 4.0f);
    RunWord(Cop1S(ADDA, 0, 1, 2));
    EXPECT_EQ(GetAcc(), 7.0f);
    RunWord(Cop1S(MULA, 0, 1, 2));
    EXPECT_EQ(GetAcc(), 12.0f);
    RunWord(Cop1S(MADDA, 0, 1, 2));
    EXPECT_EQ(GetAcc(), 24.0f);
    RunWord(Cop1S(MSUBA, 0, 1, 2));
    EXPECT_EQ(GetAcc(), 12.0f);
    RunWord(Cop1S(MADD, 5, 1, 2));
    EXPECT_EQ(GetF(5), 24.0f);
    EXPECT_EQ(GetAcc(), 12.0f);
    RunWord(Cop1S(MSUB, 5, 1, 2));
    EXPECT_EQ(GetF(5), 0.0f);
}

// (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: the multiplier truncates the product to
// a single's 24 bits before the adder sees it, so the 2^-24 term is lost and
// the accumulator's -(1 + 2^-11) cancels the product exactly.
TEST_F(FpuArith, MultiplyAddAddsTheProductAsTheMultiplierTruncatesIt) {
    constexpr u32 ONE_PLUS_2M12 = 0x3F800800;
    constexpr u32 ONE_PLUS_2M11 = 0x3F801000;
    constexpr u32 TWO_M24 = 0x33800000;
    struct Case {
        const char* name;
        u32 funct;
        u32 acc;
        bool toAcc;
        u32 expected;
    };
    // For madd.s, ACC is -(1 + 2^-11), because the sign bit is ORed in. The truncated product is 1
    // + 2^-11, so the sum is exactly +0. The msub forms instead subtract the product from a
    // positive ACC.
    const Case cases[] = {
        {"madd.s", MADD, ONE_PLUS_2M11 | 0x80000000, false, PLUS_ZERO},
        {"msub.s", MSUB, ONE_PLUS_2M11, false, PLUS_ZERO},
        {"madda.s", MADDA, ONE_PLUS_2M11 | 0x80000000, true, PLUS_ZERO},
        {"msuba.s", MSUBA, ONE_PLUS_2M11, true, PLUS_ZERO},
        {"madd.s: 2^-24 below the accumulator's last place is shifted out", MADD, TWO_M24 | 0x80000000, false,
         ONE_PLUS_2M11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MipsCpu.FPR[1] = ONE_PLUS_2M12;
        MipsCpu.FPR[2] = ONE_PLUS_2M12;
        MipsCpu.ACC = c.acc;
        RunWord(Cop1S(c.funct, 3, 1, 2));
        // The *A forms write ACC and the others write fd, so toAcc picks the register whose
        // contents are checked.
        EXPECT_EQ(c.toAcc ? MipsCpu.ACC : MipsCpu.FPR[3], c.expected);
    }
}

// Conversion truncates toward zero (-2.75 gives -2, 0.99 gives 0). Magnitudes of 2^31 or more
// saturate to 0x7FFFFFFF or 0x80000000 according to the sign bit, and so do exponent-255 patterns.
TEST_F(FpuArith, ConvertToWordTruncatesAndSaturates) {
    struct Case {
        const char* name;
        u32 source;
        u32 expected;
    };
    const Case cases[] = {
        {"largest below 2^31", Bits(2147483520.0f), 2147483520u},
        {"2^31", Bits(2147483648.0f), 0x7FFFFFFF},
        {"-2^31", Bits(-2147483648.0f), 0x80000000},
        {"-2.75", Bits(-2.75f), u32(-2)},
        {"0.99", Bits(0.99f), 0},
        {"3e9", Bits(3.0e9f), 0x7FFFFFFF},
        {"-3e9", Bits(-3.0e9f), 0x80000000},
        {"+infinity", PLUS_INF, 0x7FFFFFFF},
        {"-infinity", MINUS_INF, 0x80000000},
        {"NaN", QUIET_NAN, 0x7FFFFFFF},
        {"negative NaN", QUIET_NAN | 0x80000000, 0x80000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MipsCpu.FPR[1] = c.source;
        // CVT.W.S reads only fs, so the ft field is 0.
        RunWord(Cop1S(CVT_W, 3, 1, 0));
        EXPECT_EQ(MipsCpu.FPR[3], c.expected);
    }
}

// 16777219 is 2^24 + 3 and sits midway between the representable 16777218 and 16777220. Truncation
// keeps 16777218, where IEEE round-to-even would give 16777220. The negative case mirrors this
// toward zero.
TEST_F(FpuArith, ConvertWordToSingleRoundsTowardZero) {
    const struct {
        s32 word;
        float expected;
    } cases[] = {{-7, -7.0f},
                 {16777217, 16777216.0f},
                 {16777219, 16777218.0f},
                 {-16777219, -16777218.0f},
                 {0x7FFFFFBF, std::bit_cast<float>(0x4EFFFFFFu)},
                 {s32(0x80000000), -2147483648.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        MipsCpu.FPR[1] = u32(c.word);
        // Cop1 takes its fields in the order format, ft, fs, fd, funct, so this reads word
        // register 1 and writes single register 3.
        RunWord(Cop1(FMT_W, 0, 1, 3, CVT_S));
        EXPECT_EQ(GetF(3), c.expected);
    }
}

// -0 orders below +0, so MAX gives +0 whichever operand comes first. Exponent-255 patterns rank
// above every smaller exponent of the same sign, which makes a negative one smaller than -1.
TEST_F(FpuArith, MaxOrdersMinusZeroBelowPlusZeroAndExponent255) {
    struct Case {
        const char* name;
        u32 fs, ft, expected;
    };
    const Case cases[] = {
        {"ft larger", Bits(1.0f), Bits(2.0f), Bits(2.0f)},
        {"fs larger", Bits(3.0f), Bits(2.0f), Bits(3.0f)},
        {"+0 and -0 give +0", PLUS_ZERO, MINUS_ZERO, PLUS_ZERO},
        {"-0 and +0 give +0", MINUS_ZERO, PLUS_ZERO, PLUS_ZERO},
        {"exponent 255 in fs is larger", QUIET_NAN, Bits(1.0f), QUIET_NAN},
        {"exponent 255 in ft is larger", Bits(1.0f), QUIET_NAN, QUIET_NAN},
        {"negative exponent 255 is smaller", QUIET_NAN | 0x80000000, Bits(-1.0f), Bits(-1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MipsCpu.FPR[1] = c.fs;
        MipsCpu.FPR[2] = c.ft;
        RunWord(Cop1S(MAX, 3, 1, 2));
        EXPECT_EQ(MipsCpu.FPR[3], c.expected);
    }
}

// Each case runs twice, once with C clear and once with C set beforehand. A compare must therefore
// both set and clear C, not only OR it in. +0 equals -0, a denormal equals zero, and exponent-255
// patterns compare as numbers.
TEST_F(FpuArith, ComparesOrderEveryValue) {
    struct Case {
        const char* name;
        u32 funct;
        u32 fs, ft;
        bool condition;
    };
    const Case cases[] = {
        {"eq equal", C_EQ, Bits(2.0f), Bits(2.0f), true},
        {"eq +0 -0", C_EQ, PLUS_ZERO, MINUS_ZERO, true},
        {"eq different", C_EQ, Bits(2.0f), Bits(3.0f), false},
        {"eq exponent 255", C_EQ, QUIET_NAN, QUIET_NAN, true},
        {"eq exponent 255 apart", C_EQ, QUIET_NAN, PLUS_INF, false},
        {"eq denormal and zero", C_EQ, 0x00000001, MINUS_ZERO, true},
        {"lt less", C_LT, Bits(1.0f), Bits(2.0f), true},
        {"lt equal", C_LT, Bits(2.0f), Bits(2.0f), false},
        {"lt exponent 255 fs", C_LT, QUIET_NAN, Bits(2.0f), false},
        {"lt exponent 255 ft", C_LT, Bits(1.0f), QUIET_NAN, true},
        {"lt between exponent 255 numbers", C_LT, PLUS_INF, QUIET_NAN, true},
        {"lt negative exponent 255", C_LT, MINUS_INF, Bits(-1.0f), true},
        {"le equal", C_LE, Bits(2.0f), Bits(2.0f), true},
        {"le greater", C_LE, Bits(3.0f), Bits(2.0f), false},
        {"le exponent 255", C_LE, Bits(1.0f), QUIET_NAN, true},
        {"le exponent 255 greater", C_LE, QUIET_NAN, Bits(1.0f), false},
    };
    constexpr u64 OTHER_BITS = 0x01000003;  // whatever CTC1 left there stays
    for (const Case& c : cases) {
        for (bool before : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (before ? ", C set before" : ", C clear before"));
            // Bit 0x00800000 is the one Condition() reads.
            MipsCpu.FCR[31] = OTHER_BITS | (before ? 0x00800000 : 0);
            MipsCpu.FPR[1] = c.fs;
            MipsCpu.FPR[2] = c.ft;
            RunWord(Cop1S(c.funct, 0, 1, 2));
            EXPECT_EQ(Condition(), c.condition);
            // Apart from the condition bit, FCR31 must come out exactly as it went in.
            EXPECT_EQ(MipsCpu.FCR[31] & ~u64(0x00800000), OTHER_BITS);
        }
    }
}

// Float handlers reach the registers through the views, not the cells.
TEST_F(FpuArith, ArithmeticGoesThroughTheRegisterViews) {
    u32 elsewhere = 0;
    SetF(1, 1.0f);
    SetF(2, 2.0f);
    // With view 3 pointed at a local, a handler that writes through the view puts the sum in
    // elsewhere and leaves FPR[3] at 0.
    MipsCpu.FPRPtr[3] = &elsewhere;
    RunWord(Cop1S(ADD, 3, 1, 2));
    EXPECT_EQ(elsewhere, Bits(3.0f));
    EXPECT_EQ(MipsCpu.FPR[3], 0u);
    // Points the view back at its register so it does not keep the local's address after the test.
    MipsCpu.FPRPtr[3] = &MipsCpu.FPR[3];
}

}  // namespace
