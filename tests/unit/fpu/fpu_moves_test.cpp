// FPU moves, loads and stores, condition branches, the not-emulated
// encodings, trace lines and the decode tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/debug_switches.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_tables.h"
#include "kernel/kernel_reset.h"
#include "memory/r5900_memory.h"
#include "support/test_support.h"
#include "unit/fpu/fpu_test_util.h"

using namespace fpu_test;
using zorvan_test::EncodeI;

namespace {

// rs-field values passed to Cop1Move. BC1 selects the branch group, whose rt field then chooses
// among the four branch forms.
constexpr u32 MFC1 = 0, MTC1 = 4, CTC1 = 6, BC1 = 8;
// GPR indices used as t0 and sp.
constexpr u32 T0 = 8, SP = 29;

class FpuMoves : public ::testing::Test {
protected:
    void SetUp() override { zorvan_test::ResetMachine(); }
};

// MFC1 fills the low doubleword with the register sign-extended, turning 0x80000000 into
// 0xFFFFFFFF80000000, and leaves the upper 64 bits of the 128-bit GPR untouched.
TEST_F(FpuMoves, MoveFromSignExtendsAndKeepsTheUpperHalf) {
    MipsCpu.FPR[5] = 0x80000000;
    MipsCpu.GPR[T0].UD[1] = 0xAAAABBBBCCCCDDDD;
    RunWord(Cop1Move(MFC1, T0, 5));
    EXPECT_EQ(MipsCpu.GPR[T0].UD[0], 0xFFFFFFFF80000000);
    EXPECT_EQ(MipsCpu.GPR[T0].UD[1], 0xAAAABBBBCCCCDDDD);
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);

    // A write to GPR 0 must be discarded.
    RunWord(Cop1Move(MFC1, 0, 5));
    EXPECT_EQ(MipsCpu.GPR[0].UD[0], 0u);
}

TEST_F(FpuMoves, MoveToAndControlWriteTakeTheLowWord) {
    MipsCpu.GPR[T0].UD[0] = 0x12345678DEADBEEF;
    RunWord(Cop1Move(MTC1, T0, 7));
    EXPECT_EQ(MipsCpu.FPR[7], 0xDEADBEEF);

    // Filling FCR31 with all ones first shows that CTC1 replaces the whole 64-bit value with the
    // zero-extended low word instead of merging into it.
    MipsCpu.FCR[31] = 0xFFFFFFFFFFFFFFFF;
    RunWord(Cop1Move(CTC1, T0, 31));
    EXPECT_EQ(MipsCpu.FCR[31], 0x00000000DEADBEEF);
}

TEST_F(FpuMoves, LoadAndStoreWordWithSignedOffset) {
    MipsMemoryWriteW(MipsMemory, 0x3F800000, 0x2000);
    MipsCpu.GPR[SP].UD[0] = 0x2010;
    // The offset 0xFFF0 is sign-extended to -16, so 0x2010 - 16 gives address 0x2000.
    RunWord(EncodeI(0x31, SP, 4, 0xFFF0));  // lwc1 fp4, -16(sp)
    EXPECT_EQ(MipsCpu.FPR[4], 0x3F800000);

    MipsCpu.FPR[6] = 0xCAFEF00D;
    RunWord(EncodeI(0x39, SP, 6, 0x0004));  // swc1 fp6, 4(sp)
    u32 stored = 0;
    std::memcpy(&stored, MipsMemory + 0x2014, sizeof stored);
    EXPECT_EQ(stored, 0xCAFEF00D);
    u32 after = 0xFFFFFFFF;
    // The word after 0x2014 stays zero, so SWC1 wrote only four bytes.
    std::memcpy(&after, MipsMemory + 0x2018, sizeof after);
    EXPECT_EQ(after, 0u);
}

// bc1x at TEST_PC to TEST_PC + 16, delay slot "addiu t0, t0, 1".
TEST_F(FpuMoves, ConditionBranchesAndTheirDelaySlots) {
    struct Case {
        const char* name;
        u32 form;  // rt field: 0 bc1f, 1 bc1t, 2 bc1fl, 3 bc1tl
        bool condition;
        u64 pcAfter;
        u64 t0After;
        u64 instructions;
    };
    const Case cases[] = {
        {"bc1f taken", 0, false, TEST_PC + 16, 1, 2},
        {"bc1f not taken falls into the slot", 0, true, TEST_PC + 4, 0, 1},
        {"bc1t taken", 1, true, TEST_PC + 16, 1, 2},
        {"bc1t not taken", 1, false, TEST_PC + 4, 0, 1},
        {"bc1fl taken", 2, false, TEST_PC + 16, 1, 2},
        {"bc1fl not taken skips the slot", 2, true, TEST_PC + 8, 0, 1},
        {"bc1tl taken", 3, true, TEST_PC + 16, 1, 2},
        {"bc1tl not taken skips the slot", 3, false, TEST_PC + 8, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zorvan_test::ResetMachine();
        // The offset field 3 counts words from the delay slot, so the target is TEST_PC + 4 + 12 =
        // TEST_PC + 16.
        zorvan_test::PutInstructions(TEST_PC, {Cop1Move(BC1, c.form, 0) | 3, EncodeI(9, T0, T0, 1)});
        MipsCpu.FCR[31] = c.condition ? 0x00800000 : 0;
        MipsCpu.PC = TEST_PC;
        MipsCpu.InstrNumber = 0;
        // The expected values mean one call runs a taken branch together with its slot, but stops
        // after an untaken one. PC is then left at the slot for bc1f/bc1t, or past it for the
        // likely forms.
        MipsUpdateCpu();
        EXPECT_EQ(MipsCpu.PC, c.pcAfter);
        EXPECT_EQ(MipsCpu.GPR[T0].UD[0], c.t0After);
        EXPECT_EQ(MipsCpu.InstrNumber, c.instructions);
    }
}

// Each unassigned encoding must pause the machine and report the "NI" entry instead of running.
TEST_F(FpuMoves, NotEmulatedEncodingsPauseOnThemselves) {
    struct Case {
        const char* name;
        u32 word;
        const char* report;
    };
    const Case cases[] = {
        {"c.un.s slot", Cop1S(0x31, 0, 1, 2), "NI"},
        {"cvt.w.s neighbour", Cop1S(0x25, 3, 1, 2), "NI"},
        {"empty S slot", Cop1S(0x08, 3, 1, 2), "NI"},
        {"empty W slot", Cop1(FMT_W, 0, 1, 3, 0x24), "NI"},
        {"empty format", Cop1Move(17, 0, 0), "NI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zorvan_test::ResetMachine();
        RunWord(c.word);
        zorvan_test::ExpectPausedOn(c.report);
    }
}

TEST_F(FpuMoves, TraceLines) {
    // ResetMachine is passed in as the reset step. The second expected line ends in a newline and
    // the last comes from a branch that is not taken.
    zorvan_test::ExpectTraceLines({
        {Cop1S(0x00, 3, 1, 2), "00100000: add_s fp3,fp1,fp2"},
        {Cop1S(0x01, 3, 1, 2), "00100000: sub_s fp3,fp1,fp2\n"},
        {Cop1S(0x03, 3, 1, 2), "00100000: div_s fp3,fp1,fp2"},
        {Cop1S(0x04, 3, 1, 2), "00100000: sqrt_s fp2,fp3"},
        {Cop1S(0x06, 3, 1, 2), "00100000: mov_s fp3,fp1"},
        {Cop1S(0x18, 0, 1, 2), "00100000: adda_s fp1,fp2"},
        {Cop1S(0x1F, 3, 1, 2), "00100000: msuba_s fp3,fp1,fp2"},
        {Cop1S(0x24, 3, 1, 0), "00100000: cvt_w_s\tfp3, fp1"},
        {Cop1(FMT_W, 0, 1, 3, 0x20), "00100000: cvt_w_s\tfp1,fp3"},
        {Cop1S(0x32, 0, 1, 2) | (5 << 8), "00100000: c_eq_s 5,fp1,fp2"},
        {Cop1S(0x34, 0, 1, 2), "00100000: c_olt_s fp1,fp2"},
        {Cop1S(0x36, 0, 1, 2), "00100000: c_ole_s fp1,fp2"},
        {Cop1Move(MFC1, T0, 5), "00100000: mfc1 t0,fp5"},
        {EncodeI(0x31, SP, 4, 0xFFF0), "00100000: lwc1 fp4,fff0(sp)"},
        {EncodeI(0x39, SP, 4, 0x0010), "00100000: swc1 fp4,  10(sp)"},
        {Cop1Move(BC1, 1, 0) | 3, "00100000: bc1t 0,100010"},  // not taken: C is clear
    }, zorvan_test::ResetMachine);
}

TEST_F(FpuMoves, TablesAndTheirMnemonicTwins) {
    // Each entry gives a dispatch table, its debug twin, a slot index and the expected name. The
    // index is the decoded field: for example, 22 is RSQRT's funct 0x16 and 32 is CVT_S's 0x20.
    zorvan_test::ExpectTableSlots({
        {cop1_opc, debug_cop1_opc, 8, "BC1"},        {cop1_opc, debug_cop1_opc, 20, "COP1_W"},
        {cop1_opc, debug_cop1_opc, 1, "NI"},         {cop1_bc1_opc, debug_cop1_bc1_opc, 3, "BC1TL"},
        {cop1_s_opc, debug_cop1_s_opc, 22, "RSQRT_S"}, {cop1_s_opc, debug_cop1_s_opc, 36, "CVT_W_S"},
        {cop1_s_opc, debug_cop1_s_opc, 54, "C_OLE_S"}, {cop1_s_opc, debug_cop1_s_opc, 63, "NI"},
        {cop1_W_L_opc, debug_cop1_W_L_opc, 32, "CVT_S"}, {cop1_W_L_opc, debug_cop1_W_L_opc, 33, "NI"},
    });
}

TEST_F(FpuMoves, ResetPointsTheViewsAndClearsTheRegisters) {
    // A register, ACC and one view are disturbed first, so the checks show that FPUReset restores
    // each of them.
    MipsCpu.FPR[9] = 1;
    MipsCpu.ACC = 2;
    MipsCpu.FPRPtr[9] = nullptr;
    FPUReset();
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(MipsCpu.FPRPtr[i], &MipsCpu.FPR[i]);
        EXPECT_EQ(MipsCpu.FPR[i], 0u);
    }
    EXPECT_EQ(MipsCpu.ACCPtr, &MipsCpu.ACC);
    EXPECT_EQ(MipsCpu.ACC, 0u);
}

}  // namespace
