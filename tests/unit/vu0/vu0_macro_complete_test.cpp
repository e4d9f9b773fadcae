// VU0 macro mode, the forms added to the first set: I, Q and ACC forms, the
// fixed-point conversions, integer and data-memory forms, the R register,
// VCALLMS into VU0's micro memory and the BC2 branches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/debug_switches.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "support/test_support.h"
#include "support/case_names.h"
#include "unit/vu0/vu0_test_util.h"

using namespace vu0_test;

namespace {

// Each test runs one COP2 macro-mode word through RunWord, then checks VU0 registers, VU0 data or
// micro memory, and the EE program counter. The fixture resets VU0 with the standard operands
// before every test. Table-driven groups use gtest value parameters named through CaseName, while
// smaller groups loop over local case arrays under SCOPED_TRACE. The micro-program tests write
// instruction pairs straight into VU0 micro memory with putPair and start them with VCALLMS or
// VCALLMSR. The BC2 and trace tests reset the machine or VU0 themselves for each case, and the
// trace test switches the global debug_op off when it is done.
class Vu0Complete : public ::testing::Test {
protected:
    // Loads the operands listed above FloatFormsCase; the float, integer and data-memory
    // expectations below are worked out from these values.
    void SetUp() override { ResetVu0WithOperands(); }
};

// VF1 = (1, 2, 3, 4) as fs, VF2 = (5, 6, 7, 8) as ft, VF3 = 99s as fd,
// ACC = (10, 20, 30, 40), Q = 2, I = 3.
struct FloatFormsCase {
    const char* name;
    u32 word;
    // Selects whether expected is compared with ACC, for the A forms, or with VF3, which is the fd
    // of every non-ACC case.
    bool toAcc;
    float expected[4];
};

class Vu0CompleteFloatForms : public Vu0Complete, public ::testing::WithParamInterface<FloatFormsCase> {};

// Worked examples: vmadd gives ACC + fs*ft, so x is 10 + 1*5 = 15 and w is 40 + 4*8 = 72. vmaddq
// uses Q, so x is 10 + 1*2 = 12. vsubabc x subtracts ft.x = 5 from every fs lane, so x is 1 - 5 =
// -4. vmsubai.y writes only ACC.y = 20 - 2*3 = 14 and leaves the other ACC lanes at 10, 30 and 40.
const FloatFormsCase kFloatFormCases[] = {
    {"vmadd", VuOp(0x29, XYZW, 2, 1, 3), false, {15, 32, 51, 72}},
    {"vmsub", VuOp(0x2D, XYZW, 2, 1, 3), false, {5, 8, 9, 8}},
    {"vmaddq", VuOp(0x21, XYZW, 0, 1, 3), false, {12, 24, 36, 48}},
    {"vaddi", VuOp(0x22, XYZW, 0, 1, 3), false, {4, 5, 6, 7}},
    {"vmaddi", VuOp(0x23, XYZW, 0, 1, 3), false, {13, 26, 39, 52}},
    {"vsubi", VuOp(0x26, XYZW, 0, 1, 3), false, {-2, -1, 0, 1}},
    {"vmsubi", VuOp(0x27, XYZW, 0, 1, 3), false, {7, 14, 21, 28}},
    {"vmuli", VuOp(0x1E, XYZW, 0, 1, 3), false, {3, 6, 9, 12}},
    {"vmaxi", VuOp(0x1D, XYZW, 0, 1, 3), false, {3, 3, 3, 4}},
    {"vmini", VuOp(0x2F, XYZW, 2, 1, 3), false, {1, 2, 3, 4}},
    {"vmini.zw keeps x and y", VuOp(0x2F, Z | W, 1, 2, 3), false, {99, 99, 3, 4}},
    {"vsubabc x", VuSub(0x01, 0, XYZW, 2, 1), true, {-4, -3, -2, -1}},
    {"vmulaq", VuSub(0x07, 0, XYZW, 2, 1), true, {2, 4, 6, 8}},
    {"vaddaq", VuSub(0x08, 0, XYZW, 2, 1), true, {3, 4, 5, 6}},
    {"vsubaq", VuSub(0x09, 0, XYZW, 2, 1), true, {-1, 0, 1, 2}},
    {"vadda", VuSub(0x0A, 0, XYZW, 2, 1), true, {6, 8, 10, 12}},
    {"vsuba", VuSub(0x0B, 0, XYZW, 2, 1), true, {-4, -4, -4, -4}},
    {"vmaddaq", VuSub(0x08, 1, XYZW, 2, 1), true, {12, 24, 36, 48}},
    {"vmsubaq", VuSub(0x09, 1, XYZW, 2, 1), true, {8, 16, 24, 32}},
    {"vmadda", VuSub(0x0A, 1, XYZW, 2, 1), true, {15, 32, 51, 72}},
    {"vmsuba", VuSub(0x0B, 1, XYZW, 2, 1), true, {5, 8, 9, 8}},
    {"vmulai", VuSub(0x07, 2, XYZW, 2, 1), true, {3, 6, 9, 12}},
    {"vaddai", VuSub(0x08, 2, XYZW, 2, 1), true, {4, 5, 6, 7}},
    {"vsubai", VuSub(0x09, 2, XYZW, 2, 1), true, {-2, -1, 0, 1}},
    {"vmula", VuSub(0x0A, 2, XYZW, 2, 1), true, {5, 12, 21, 32}},
    {"vmaddai", VuSub(0x08, 3, XYZW, 2, 1), true, {13, 26, 39, 52}},
    {"vmsubai.y", VuSub(0x09, 3, Y, 2, 1), true, {10, 14, 30, 40}},
};

TEST_P(Vu0CompleteFloatForms, FloatForms) {
    const FloatFormsCase& c = GetParam();
    RunWord(c.word);
    // Each form is a single word, so the EE must advance by exactly one instruction.
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
    const Reg128& result = c.toAcc ? VectorUnit0.ACC : VectorUnit0.VF[3];
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(result.F[lane], c.expected[lane]) << "lane " << lane;
}

INSTANTIATE_TEST_SUITE_P(Vu0Complete, Vu0CompleteFloatForms, ::testing::ValuesIn(kFloatFormCases),
                         zorvan_test::CaseName());

struct FixedPointConversionsCase {
    const char* name;
    u32 word;
    u32 source[4];
    u32 expected[4];
};

class Vu0CompleteFixedPointConversions : public Vu0Complete,
                                         public ::testing::WithParamInterface<FixedPointConversionsCase> {};

const FixedPointConversionsCase kFixedPointConversionsCases[] = {
    {"vitof4", VuSub(0x04, 1, XYZW, 3, 1), {24, u32(-8), 0, 1}, {0x3FC00000, 0xBF000000, 0, 0x3D800000}},
    {"vitof12", VuSub(0x04, 2, XYZW, 3, 1), {4096, 2048, 0, 0}, {0x3F800000, 0x3F000000, 0, 0}},
    {"vitof15", VuSub(0x04, 3, XYZW, 3, 1), {u32(-32768), 0, 0, 0}, {0xBF800000, 0, 0, 0}},
    {"vftoi12", VuSub(0x05, 2, XYZW, 3, 1), {0x3FC00000, 0xBF400000, 0x49742400, 0}, {6144, u32(-3072), 0x7FFFFFFF, 0}},
    {"vftoi15",
     VuSub(0x05, 3, XYZW, 3, 1),
     {0xBF000000, 0x477FFF00, 0x47800000, 0},
     {u32(-16384), 0x7FFF8000, 0x7FFFFFFF, 0}},
};

TEST_P(Vu0CompleteFixedPointConversions, FixedPointConversions) {
    const FixedPointConversionsCase& c = GetParam();
    // Raw bit patterns are copied, because the integer sources are not floats; VF3 receives the
    // converted lanes.
    std::memcpy(VectorUnit0.VF[1].UW, c.source, 16);
    RunWord(c.word);
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(VectorUnit0.VF[3].UW[lane], c.expected[lane]) << "lane " << lane;
}

INSTANTIATE_TEST_SUITE_P(Vu0Complete, Vu0CompleteFixedPointConversions,
                         ::testing::ValuesIn(kFixedPointConversionsCases), zorvan_test::CaseName());

struct IntegerFormsCase {
    const char* name;
    u32 word;
    u32 vi1, vi2, vi3;
    u32 expected;  // in the written register
    // Index of the VI register compared against expected; it is 0 for the cases whose destination
    // is vi00, which must still read zero.
    int written;
};

class Vu0CompleteIntegerForms : public Vu0Complete, public ::testing::WithParamInterface<IntegerFormsCase> {};

// VuOp packs it, is and id as its third to fifth arguments, so viadd writes vi1 = vi2 + vi3, and
// 0xFFFF + 2 = 0x10001 is kept to 16 bits as 1. For viaddi the fifth argument is a 5-bit signed
// immediate: 0x1F is -1, so 5 - 1 = 4, and 0x0F is 15, so 0xFFF2 + 15 wraps to 1. Results hold
// only 16 bits, so 0x1F0F0 | 0x000F reads back as 0xF0FF.
const IntegerFormsCase kIntegerFormCases[] = {
    {"viadd wraps", VuOp(0x30, 0, 3, 2, 1), 0, 0xFFFF, 2, 1, 1},
    {"visub below zero", VuOp(0x31, 0, 3, 2, 1), 0, 1, 2, 0xFFFF, 1},
    {"viaddi -1", VuOp(0x32, 0, 2, 1, 0x1F), 5, 0, 0, 4, 2},
    {"viaddi 1 - 1 wraps to 0", VuOp(0x32, 0, 2, 1, 0x1F), 1, 0, 0, 0, 2},
    {"viaddi wraps past 0xFFFF", VuOp(0x32, 0, 2, 1, 0x0F), 0xFFF2, 0, 0, 1, 2},
    {"viadd into vi00 is dropped", VuOp(0x30, 0, 3, 2, 0), 0, 0x1337, 0x7331, 0, 0},
    {"viaddi into vi00 is dropped", VuOp(0x32, 0, 0, 1, 7), 0x1337, 0, 0, 0, 0},
    {"vior into vi00 is dropped", VuOp(0x35, 0, 3, 2, 0), 0, 0x1337, 0x7331, 0, 0},
    {"viand", VuOp(0x34, 0, 3, 2, 1), 0, 0x1F0F0, 0x0FF0, 0x00F0, 1},
    {"vior", VuOp(0x35, 0, 3, 2, 1), 0, 0x1F0F0, 0x000F, 0xF0FF, 1},
};

TEST_P(Vu0CompleteIntegerForms, IntegerForms) {
    const IntegerFormsCase& c = GetParam();
    VectorUnit0.CCR[1] = c.vi1;
    VectorUnit0.CCR[2] = c.vi2;
    VectorUnit0.CCR[3] = c.vi3;
    RunWord(c.word);
    EXPECT_EQ(VectorUnit0.CCR[c.written], c.expected);
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
}

INSTANTIATE_TEST_SUITE_P(Vu0Complete, Vu0CompleteIntegerForms, ::testing::ValuesIn(kIntegerFormCases),
                         zorvan_test::CaseName());

// Reads a 32-bit word of VU0 data memory at a byte address; memcpy avoids an unaligned or
// type-punned load.
u32 dataWord(u32 byteAddress) {
    u32 value;
    std::memcpy(&value, VectorUnit0.DataMemory + byteAddress, 4);
    return value;
}

// VU0 data memory is 256 quadwords and wraps: no index reaches past it.
TEST_F(Vu0Complete, DataMemoryFormsWrapAtFourKilobytes) {
    // The same quadword is placed at both ends of the 4 KiB memory, so a wrapped access finds
    // known data at either end.
    const u32 quad[4] = {0x11, 0x22, 0x33, 0x44};
    std::memcpy(VectorUnit0.DataMemory + 0xFF0, quad, 16);
    std::memcpy(VectorUnit0.DataMemory + 0x000, quad, 16);

    VectorUnit0.CCR[1] = 0x100;  // quadword 0 again
    RunWord(VuSub(0x0D, 0, X | W, 4, 1));  // VLQI.xw vf4, (vi1++)
    EXPECT_EQ(VectorUnit0.VF[4].UW[0], 0x11u);
    EXPECT_EQ(VectorUnit0.VF[4].UW[3], 0x44u);
    // The index register steps past 0xFF without wrapping; only the address it selects is wrapped.
    EXPECT_EQ(VectorUnit0.CCR[1], 0x101u);

    VectorUnit0.CCR[1] = 0;
    RunWord(VuSub(0x0D, 2, XYZW, 5, 1));  // VLQD vf5, (--vi1): 0xFFFF, the last quadword
    EXPECT_EQ(VectorUnit0.VF[5].UW[1], 0x22u);
    EXPECT_EQ(VectorUnit0.CCR[1], 0xFFFFu);

    VectorUnit0.CCR[2] = 0;
    RunWord(VuSub(0x0D, 3, Y, 2, 1));  // VSQD.y vf1, (--vi2)
    EXPECT_EQ(dataWord(0xFF4), 0x40000000u);  // 2.0
    // Only y is stored, at 0xFF4; x at 0xFF0 keeps the 0x11 written at the start.
    EXPECT_EQ(dataWord(0xFF0), 0x11u);
    EXPECT_EQ(VectorUnit0.CCR[2], 0xFFFFu);

    VectorUnit0.CCR[1] = 0x1FF;  // quadword 0xFF
    RunWord(VuSub(0x0F, 2, W, 6, 1));  // VILWR.w vi6, (vi1)
    // Quadword index 0x1FF wraps to 0xFF, and the w word of that quadword, at byte 0xFFC, holds
    // 0x44.
    EXPECT_EQ(VectorUnit0.CCR[6], 0x44u);

    // VISWR stores only the low 16 bits of vi6, 0x2345, into each selected lane of quadword 0x102
    // & 0xFF = 2, which is bytes 0x20 and 0x28; the y word at 0x24 stays zero.
    VectorUnit0.CCR[6] = 0x12345;
    VectorUnit0.CCR[1] = 0x102;
    RunWord(VuSub(0x0F, 3, X | Z, 6, 1));  // VISWR.xz vi6, (vi1)
    EXPECT_EQ(dataWord(0x20), 0x2345u);
    EXPECT_EQ(dataWord(0x24), 0u);
    EXPECT_EQ(dataWord(0x28), 0x2345u);
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
}

TEST_F(Vu0Complete, RegisterMovesAndTheRandomRegister) {
    VectorUnit0.VF[1].UW[2] = 0xABCD8765;
    RunWord(VuScalar(0x0F, 0, 1, 2, 7, 0));  // VMTIR vi7, vf1.z
    // VMTIR keeps the low 16 bits of the lane, so 0xABCD8765 gives 0x8765.
    EXPECT_EQ(VectorUnit0.CCR[7], 0x8765u);

    RunWord(VuSub(0x0F, 1, X | Y, 3, 7));  // VMFIR.xy vf3, vi7
    // VMFIR sign-extends the 16-bit value, so 0x8765 becomes 0xFFFF8765 in each masked lane; z
    // keeps the 99 set by the fixture.
    EXPECT_EQ(VectorUnit0.VF[3].UW[0], 0xFFFF8765u);
    EXPECT_EQ(VectorUnit0.VF[3].UW[1], 0xFFFF8765u);
    EXPECT_EQ(VectorUnit0.VF[3].F[2], 99.0f);

    VectorUnit0.CCR[VU_R] = 0x000010;
    RunWord(VuSub(0x10, 0, W, 4, 0));  // VRNEXT.w vf4, R
    // From 0x10 the next R value is 0x21, and the lane receives 0x3F800000 with R in its fraction
    // bits; x is outside the mask and stays 0.
    EXPECT_EQ(VectorUnit0.CCR[VU_R], 0x21u);
    EXPECT_EQ(VectorUnit0.VF[4].UW[3], 0x3F800021u);
    EXPECT_EQ(VectorUnit0.VF[4].UW[0], 0u);

    RunWord(VuSub(0x10, 1, X, 4, 0));  // VRGET.x vf4, R
    // VRGET copies the current R without stepping it, so x gets the same 0x3F800021.
    EXPECT_EQ(VectorUnit0.VF[4].UW[0], 0x3F800021u);

    VectorUnit0.VF[1].UW[0] = 0xFFFFFFFF;
    RunWord(VuScalar(0x10, 3, 1, 0, 0, 0));  // VRXOR R, vf1.x
    // R stays 23 bits wide: 0x21 XOR 0xFFFFFFFF, kept to 23 bits, is 0x7FFFDE.
    EXPECT_EQ(VectorUnit0.CCR[VU_R], 0x7FFFDEu);
}

// One VU0 micro instruction pair.
void putPair(u32 pair, u32 lower, u32 upper) {
    // Pair n occupies bytes 8n to 8n+7, with the lower word first and the upper word at 8n+4.
    std::memcpy(VectorUnit0.MicroMemory + pair * 8, &lower, 4);
    std::memcpy(VectorUnit0.MicroMemory + pair * 8 + 4, &upper, 4);
}
// E_BIT set in an upper word marks the pair that ends the program; one more pair after it still
// runs.
constexpr u32 UPPER_NOP = 0x000002FF, LOWER_NOP = 0x8000033C, E_BIT = 1u << 30;
u32 iaddiu(u32 it, u32 is, u32 imm) {
    // The 15-bit immediate is split: bits 11-14 go into instruction bits 21-24 and bits 0-10 stay
    // at the bottom, so 0x1234 packs as 2 in the upper field and 0x234 below it.
    return (0x08u << 25) | (((imm >> 11) & 0xF) << 21) | (it << 16) | (is << 11) | (imm & 0x7FF);
}
// The start pair goes into bits 6-20 and is kept to 15 bits.
u32 vcallms(u32 startPair) { return VuOp(0x38, 0, 0, 0, 0) | ((startPair & 0x7FFF) << 6); }

// The program runs at once on VU0's registers and memories, with VU1 untouched.
TEST_F(Vu0Complete, VcallmsRunsAMicroProgramOnVu0) {
    // ADD gives vf3 = vf1 + vf2 = (6, 8, 10, 12) from the fixture operands, in the same pair that
    // sets vi1 = 0x1234.
    putPair(4, iaddiu(1, 0, 0x1234), 0x01E00000 | (2 << 16) | (1 << 11) | (3 << 6) | 0x28);  // ADD vf3, vf1, vf2
    putPair(5, LOWER_NOP, UPPER_NOP | E_BIT);
    putPair(6, iaddiu(2, 0, 7), UPPER_NOP);  // the pair after the end still runs
    putPair(7, iaddiu(3, 0, 9), UPPER_NOP);
    const u32 vu1Vi1 = VectorUnit1.CCR[1];
    RunWord(vcallms(4));
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
    EXPECT_EQ(VectorUnit0.CCR[1], 0x1234u);
    EXPECT_EQ(VectorUnit0.CCR[2], 7u);
    // Pair 7 lies past the pair that follows the end, so vi3 is never written.
    EXPECT_EQ(VectorUnit0.CCR[3], 0u);
    EXPECT_EQ(VectorUnit0.VF[3].F[0], 6.0f);
    EXPECT_EQ(VectorUnit0.VF[3].F[3], 12.0f);
    // TPC is left at pair 7, the pair after the last one that ran.
    EXPECT_EQ(VectorUnit0.CCR[VU_TPC], 7u);
    // VU1's vi1 is compared with its value from before the call, which shows the program touched
    // only VU0.
    EXPECT_EQ(VectorUnit1.CCR[1], vu1Vi1);
}

TEST_F(Vu0Complete, VcallmsrStartsAtCmsar0AndStartsWrap) {
    putPair(2, iaddiu(1, 0, 5), UPPER_NOP | E_BIT);
    // VCALLMSR takes its start pair from CMSAR0 rather than from the instruction word.
    VectorUnit0.CCR[VU_CMSAR0] = 2;
    RunWord(VuOp(0x39, 0, 0, 0, 0));  // VCALLMSR
    EXPECT_EQ(VectorUnit0.CCR[1], 5u);

    // vi1 is cleared so that the second run has to write 5 again.
    VectorUnit0.CCR[1] = 0;
    RunWord(vcallms(0x200 + 2));  // 0x1010 bytes wraps to pair 2
    EXPECT_EQ(VectorUnit0.CCR[1], 5u);
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
}

// XGKICK has no GS path on VU0: the program stops with a report naming VU0.
TEST_F(Vu0Complete, VcallmsStopsOnAVu1OnlyInstruction) {
    // Captured output is cleared so that the report checked below can only come from this run.
    zorvan_test::ClearCapturedOutput();
    putPair(0, 0x800006FC | (1 << 11), UPPER_NOP);  // XGKICK vi1
    putPair(1, iaddiu(2, 0, 3), UPPER_NOP);
    putPair(2, iaddiu(3, 0, 3), UPPER_NOP | E_BIT);
    RunWord(vcallms(0));
    // After the stop, the pair following XGKICK still runs (vi2 = 3), but the next one does not
    // (vi3 stays 0).
    EXPECT_EQ(VectorUnit0.CCR[2], 3u);
    EXPECT_EQ(VectorUnit0.CCR[3], 0u);
    EXPECT_TRUE(zorvan_test::EmuOutputContains("VU0_PC:0000:"));
    EXPECT_TRUE(zorvan_test::EmuOutputContains("VU1_XGKICK"));
}

// VU0 programs end before VCALLMS returns, so VU0 is never busy: BC2F
// branches, BC2T does not. bc2x at TEST_PC to TEST_PC + 16, delay slot
// "addiu t0, t0, 1".
TEST_F(Vu0Complete, Bc2Branches) {
    // T0 is GPR 8, and BC2 is the rs value 8 of the COP2 branch group.
    constexpr u32 T0 = 8, BC2 = 8;
    const struct {
        const char* name;
        u32 form;
        u64 pcAfter;
        u64 t0After;
    } cases[] = {
        {"bc2f taken", 0, TEST_PC + 16, 1},
        {"bc2t not taken", 1, TEST_PC + 4, 0},
        {"bc2fl taken", 2, TEST_PC + 16, 1},
        {"bc2tl not taken skips the slot", 3, TEST_PC + 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zorvan_test::ResetMachine();
        // Offset 3 targets TEST_PC + 4 + 3*4 = TEST_PC + 16. form selects bc2f, bc2t, bc2fl or
        // bc2tl, and the second word is the delay slot that adds 1 to t0.
        zorvan_test::PutInstructions(TEST_PC, {Cop2Move(BC2, c.form, 0) | 3, zorvan_test::EncodeI(9, T0, T0, 1)});
        MipsCpu.PC = TEST_PC;
        // A taken branch runs together with its delay slot in this one update; t0 shows whether
        // the slot executed.
        MipsUpdateCpu();
        EXPECT_EQ(MipsCpu.PC, c.pcAfter);
        EXPECT_EQ(MipsCpu.GPR[T0].UD[0], c.t0After);
    }
}

TEST_F(Vu0Complete, TraceLines) {
    const struct {
        u32 word;
        const char* text;
    } cases[] = {
        {VuOp(0x29, XYZW, 2, 1, 3), "00100000: VMADD_f  VUf_3, VUf_1, VUf_2 "},
        {VuOp(0x26, X, 0, 1, 3), "00100000: VSUBi_8  VUf_3, VUf_1, I "},
        {VuSub(0x0A, 0, XYZW, 2, 1), "00100000: VADDA_f  ACC, VUf_1, VUf_2 "},
        {VuSub(0x08, 1, Y, 2, 1), "00100000: VMADDAq_4  ACC, VUf_1, Q "},
        {VuSub(0x04, 2, XYZW, 3, 1), "00100000: VITOF12_f  VUf_3, VUf_1,"},
        {VuOp(0x30, 0, 3, 2, 1), "00100000: VIADD  vi01, vi02, vi03"},
        {VuSub(0x0D, 0, XYZW, 4, 1), "00100000: VLQI_f  VUf_4, (vi01++)"},
        {vcallms(0x20), "00100000: VCALLMS  0020"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ResetVu0();
        // Tracing is switched on for each case, and the buffer is zeroed so that a short line
        // cannot carry text left from the previous case.
        debug_op = 1;
        std::memset(debugTempText, 0, sizeof debugTempText);
        RunWord(c.word);
        EXPECT_STREQ(debugTempText, c.text);
    }
    // debug_op is global, so it is switched off to keep later tests from tracing.
    debug_op = 0;
}

}  // namespace
