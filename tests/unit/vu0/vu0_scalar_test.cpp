// VU0 Q-register operations with their status bits, clipping judgements and
// the R register.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "ee/r5900_cpu.h"
#include "vu/r5900_cop2_flags.h"
#include "support/case_names.h"
#include "unit/vu0/vu0_test_util.h"

using namespace vu0_test;

namespace {

// Each test resets VU0, presets Q to 7.0 and runs one macro-mode word. The Q cases load operands
// into VF1 and VF2 and preset STATUS and MAC. They then check the exact bit pattern of Q, the new
// STATUS, an unchanged MAC and a one-word PC advance, and a rejected division leaves Q at 7.0. The
// VCLIP and VRINIT tests check the 24-bit clip history and the R register.
constexpr u32 DIV_SQRT = 0x0E;  // t60 VDIV, t61 VSQRT, t62 VRSQRT
constexpr u32 LANE_X = 0, LANE_Y = 1, LANE_Z = 2, LANE_W = 3;
constexpr u32 CLIP = 0x07, RINIT = 0x10;
// Q starts at this value in every test, so an operation that does not write Q is visible as an
// unchanged Q.
constexpr float Q_BEFORE = 7.0f;
// There is no infinity: the largest magnitudes, exponent 255 and every fraction bit set.
const float LARGEST = std::bit_cast<float>(0x7FFFFFFFu);
// Same magnitude as LARGEST with the sign bit set, for a negative result.
const float LARGEST_NEGATIVE = std::bit_cast<float>(0xFFFFFFFFu);

class Vu0Scalar : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVu0();
        SetControlFloat(VU_Q, Q_BEFORE);
    }
};

// Div packs fs, fsf, ft and ftf; Sqrt reads only ft and ftf; Rsqrt divides fs by the root of ft.
u32 Div(u32 fs, u32 fsf, u32 ft, u32 ftf) { return VuScalar(DIV_SQRT, 0, fs, fsf, ft, ftf); }
u32 Sqrt(u32 ft, u32 ftf) { return VuScalar(DIV_SQRT, 1, 0, 0, ft, ftf); }
u32 Rsqrt(u32 fs, u32 fsf, u32 ft, u32 ftf) { return VuScalar(DIV_SQRT, 2, fs, fsf, ft, ftf); }

// VF1 = (dividend or fs, 2, 3, 4) and VF2 = (divisor or ft, 6, 7, 8).
struct QCase {
    const char* name;
    u32 word;
    float fs, ft;
    // MAC is preset because its sign bits feed the sticky status bits, and it must come out
    // unchanged.
    u32 statusBefore, macBefore;
    float q;
    u32 statusAfter;
};

class Vu0ScalarQ : public Vu0Scalar, public ::testing::WithParamInterface<QCase> {};

constexpr u32 I = VU_STATUS_I, D = VU_STATUS_D, IS = VU_STATUS_IS, DS = VU_STATUS_DS;
// Worked cases: fsf = y and ftf = w divide 2 by 8, giving 0.25. Rsqrt of -16 with dividend 8 gives
// 8 / 4 = 2 and sets I. 1e-40 is a denormal and counts as zero, so Q stays 7.0 with D set. 1/3
// yields 0x3EAAAAAA, truncated rather than the round-to-nearest 0x3EAAAAAB.
const QCase kQCases[] = {
    {"0/0 is invalid", Div(1, LANE_X, 2, LANE_X), 0.0f, 0.0f, D, 0, Q_BEFORE, I | IS},
    {"1/0 divides by zero", Div(1, LANE_X, 2, LANE_X), 1.0f, 0.0f, I, 0, Q_BEFORE, D | DS},
    {"1/-0 divides by zero", Div(1, LANE_X, 2, LANE_X), 1.0f, -0.0f, 0, 0, Q_BEFORE, D | DS},
    {"6/3", Div(1, LANE_X, 2, LANE_X), 6.0f, 3.0f, 0, 0, 2.0f, 0},
    {"6/3 keeps I and D", Div(1, LANE_X, 2, LANE_X), 6.0f, 3.0f, I | D, 0, 2.0f, I | D | IS | DS},
    {"a MAC sign bit makes both sticky", Div(1, LANE_X, 2, LANE_X), 6.0f, 3.0f, 0, 0x0010, 2.0f, IS | DS},
    {"lanes chosen by fsf and ftf", Div(1, LANE_Y, 2, LANE_W), 0.0f, 0.0f, 0, 0, 0.25f, 0},
    {"sqrt of -4", Sqrt(2, LANE_X), 0.0f, -4.0f, D, 0, 2.0f, I | IS},
    {"sqrt of 9 clears I and D", Sqrt(2, LANE_X), 0.0f, 9.0f, I | D | IS, 0, 3.0f, IS},
    {"sqrt of lane z", Sqrt(2, LANE_Z), 0.0f, 0.0f, 0, 0, std::sqrt(7.0f), 0},
    {"rsqrt of -16", Rsqrt(1, LANE_X, 2, LANE_X), 8.0f, -16.0f, 0, 0, 2.0f, I | IS},
    {"rsqrt of 0 is the largest magnitude", Rsqrt(1, LANE_X, 2, LANE_X), 1.0f, 0.0f, D, 0, LARGEST, 0},
    {"rsqrt of 0 keeps the dividend's sign", Rsqrt(1, LANE_X, 2, LANE_X), -1.0f, 0.0f, 0, 0, LARGEST_NEGATIVE, 0},
    {"a denormal divisor is zero", Div(1, LANE_X, 2, LANE_X), 1.0f, 1e-40f, 0, 0, Q_BEFORE, D | DS},
    {"sqrt rounds toward zero", Sqrt(2, LANE_X), 0.0f, 5.0f, 0, 0, std::bit_cast<float>(0x400F1BBCu), 0},
    {"1/3 rounds toward zero", Div(1, LANE_X, 2, LANE_X), 1.0f, 3.0f, 0, 0, std::bit_cast<float>(0x3EAAAAAAu), 0},
};

TEST_P(Vu0ScalarQ, DivideAndRootsSetQAndTheirStatusBits) {
    const QCase& c = GetParam();
    SetVf(1, c.fs, 2, 3, 4);
    SetVf(2, c.ft, 6, 7, 8);
    VectorUnit0.CCR[VU_STATUS] = c.statusBefore;
    VectorUnit0.CCR[VU_MAC] = c.macBefore;
    RunWord(c.word);
    // Compared as bits so that the rounding and largest-magnitude cases must match exactly.
    EXPECT_EQ(VectorUnit0.CCR[VU_Q], std::bit_cast<u32>(c.q));
    EXPECT_EQ(VectorUnit0.CCR[VU_STATUS], c.statusAfter);
    EXPECT_EQ(VectorUnit0.CCR[VU_MAC], c.macBefore);
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
}

INSTANTIATE_TEST_SUITE_P(Vu0Scalar, Vu0ScalarQ, ::testing::ValuesIn(kQCases), zorvan_test::CaseName());

TEST_F(Vu0Scalar, ClipKeepsAHistoryOfFourJudgements) {
    // With |w| = 1, x = 2 lies beyond +w and y = -2 beyond -w, while z = 0.5 is inside.
    SetVf(1, 2.0f, -2.0f, 0.5f, 0);
    SetVf(2, 0, 0, 0, -1.0f);  // |w| = 1
    RunWord(VuSub(CLIP, 3, 0, 2, 1));  // the mask is ignored
    EXPECT_EQ(VectorUnit0.CCR[VU_CLIP], 0x09u);  // +x, -y

    SetVf(1, 1.0f, -1.0f, -3.0f, 0);  // on the bounds: no judgement
    RunWord(VuSub(CLIP, 3, 0, 2, 1));
    EXPECT_EQ(VectorUnit0.CCR[VU_CLIP], (0x09u << 6) | 0x20);  // the first one moved up

    // Each VCLIP shifts the history up 6 bits and the register holds 24 bits, so four judgements
    // fit and the top six bits fall off.
    VectorUnit0.CCR[VU_CLIP] = 0xFFFFFF;
    SetVf(1, 0, 0, 0, 0);
    RunWord(VuSub(CLIP, 3, XYZW, 2, 1));
    EXPECT_EQ(VectorUnit0.CCR[VU_CLIP], 0xFFFFC0u);  // kept to 24 bits

    // Exponent-255 words are numbers beyond any bound, not NaNs.
    SetVf(1, NAN, -NAN, NAN, 0);
    RunWord(VuSub(CLIP, 3, XYZW, 2, 1));
    // +x is bit 0, -y is bit 3 and +z is bit 4, which gives 0x19.
    EXPECT_EQ(VectorUnit0.CCR[VU_CLIP] & 0x3F, 0x19u);  // +x, -y, +z
}

TEST_F(Vu0Scalar, RandomInitTakesTheFractionBits) {
    VectorUnit0.VF[1].UW[2] = 0xBFABCDEF;
    RunWord(VuSub(RINIT, 2, Z, 0, 1));  // fsf = z sits in the mask field
    // R takes the low 23 bits of 0xBFABCDEF, which is 0x2BCDEF; the sign and exponent are dropped.
    EXPECT_EQ(VectorUnit0.CCR[VU_R], 0x002BCDEFu);
}

}  // namespace
