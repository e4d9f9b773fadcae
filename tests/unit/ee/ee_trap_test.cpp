// The traps (silent when their condition fails, a report and a pause on the
// trap when it holds), the PREF hint and DADDI.
#include <gtest/gtest.h>

#include <cstring>

#include "base/debug_switches.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee_test_util.h"

using namespace ee_test;
using zorvan_test::Captured;
using zorvan_test::EmuOutputContains;

namespace {

constexpr u32 F_TGEU = 49, F_TLT = 50, F_TLTU = 51;
constexpr u32 RT_TGEIU = 9, RT_TLTI = 10, RT_TLTIU = 11, RT_TNEI = 14;

struct TrapCase {
    const char* name;
    u32 word;
    u64 a0, a1;
    bool fires;
    const char* mnemonic;  // as the report names it
};

// a0 is rs; a1 is rt of the register forms. The cases sit on the edges: equal
// values, signed against unsigned order, upper words, sign-extended immediates.
const TrapCase TRAP_CASES[] = {
    {"teq equal", Special(F_TEQ, 0, A0, A1), 5, 5, true, "TEQ"},
    {"teq upper words differ", Special(F_TEQ, 0, A0, A1), 0x100000005, 5, false, "TEQ"},
    {"tne differ", Special(F_TNE, 0, A0, A1), 1, 2, true, "TNE"},
    {"tne equal", Special(F_TNE, 0, A0, A1), 2, 2, false, "TNE"},
    {"tge equal", Special(F_TGE, 0, A0, A1), 3, 3, true, "TGE"},
    {"tge signed -1 < 1", Special(F_TGE, 0, A0, A1), u64(-1), 1, false, "TGE"},
    {"tgeu unsigned -1 >= 1", Special(F_TGEU, 0, A0, A1), u64(-1), 1, true, "TGEU"},
    {"tgeu less", Special(F_TGEU, 0, A0, A1), 0, 1, false, "TGEU"},
    {"tlt signed -1 < 1", Special(F_TLT, 0, A0, A1), u64(-1), 1, true, "TLT"},
    {"tlt equal", Special(F_TLT, 0, A0, A1), 4, 4, false, "TLT"},
    {"tltu 1 < -1 unsigned", Special(F_TLTU, 0, A0, A1), 1, u64(-1), true, "TLTU"},
    {"tltu -1 not below 1", Special(F_TLTU, 0, A0, A1), u64(-1), 1, false, "TLTU"},
    {"teqi sign-extended immediate", Regimm(RT_TEQI, A0, 0xFFFF), u64(-1), 0, true, "TEQI"},
    {"teqi 0xFFFF is not 65535", Regimm(RT_TEQI, A0, 0xFFFF), 0xFFFF, 0, false, "TEQI"},
    {"tnei differ", Regimm(RT_TNEI, A0, 3), 4, 0, true, "TNEI"},
    {"tnei equal", Regimm(RT_TNEI, A0, 3), 3, 0, false, "TNEI"},
    {"tgei -1 >= -2", Regimm(RT_TGEI, A0, 0xFFFE), u64(-1), 0, true, "TGEI"},
    {"tgei -3 < -2", Regimm(RT_TGEI, A0, 0xFFFE), u64(-3), 0, false, "TGEI"},
    {"tgeiu -1 >= 0xFFFF...FFFE unsigned", Regimm(RT_TGEIU, A0, 0xFFFE), u64(-1), 0, true, "TGEIU"},
    {"tgeiu 5 below the extended immediate", Regimm(RT_TGEIU, A0, 0xFFFE), 5, 0, false, "TGEIU"},
    {"tlti -3 < -2", Regimm(RT_TLTI, A0, 0xFFFE), u64(-3), 0, true, "TLTI"},
    {"tlti 0 not below -2", Regimm(RT_TLTI, A0, 0xFFFE), 0, 0, false, "TLTI"},
    {"tltiu 5 below the extended immediate", Regimm(RT_TLTIU, A0, 0xFFFE), 5, 0, true, "TLTIU"},
    {"tltiu equal", Regimm(RT_TLTIU, A0, 7), 7, 0, false, "TLTIU"},
};

}  // namespace

TEST(EeTrap, FiresOnlyWhenItsConditionHolds) {
    for (const TrapCase& c : TRAP_CASES) {
        SCOPED_TRACE(c.name);
        Prepare({{A0, c.a0}, {A1, c.a1}}, {c.word});
        MipsUpdateCpu();
        if (c.fires) {
            EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
            EXPECT_EQ(MipsCpu.PC, START_PC);
            EXPECT_TRUE(EmuOutputContains("Emu:Trap"));
            EXPECT_TRUE(EmuOutputContains("(opcode:" + Hex(c.word).substr(10) + ")"));
            EXPECT_TRUE(EmuOutputContains(std::string(": ") + c.mnemonic + " \n"));
        } else {
            EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
            EXPECT_EQ(MipsCpu.PC, START_PC + 4u);
            EXPECT_TRUE(Captured().emu.empty());
        }
    }
}

TEST(EeTrap, ResumingAFiredTrapStopsOnItAgain) {
    Prepare({{A0, 1}}, {Regimm(RT_TNEI, A0, 0)});
    MipsUpdateCpu();
    MipsCpu.RunState = RUNSTATE_RUNNING;
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, START_PC);
    EXPECT_EQ(MipsCpu.InstrNumber, 2u);
}

// A cache hint: no register, no memory, no report.
TEST(EeTrap, PrefetchDoesNothing) {
    Prepare({{A1, 0xFFFFFFFFFFFFFFF0}, {T0, 0x77}}, {Imm(OP_PREF, 0, A1, 0x7FF0), Imm(OP_PREF, 31, A1, 0)});
    MipsUpdateCpu();
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.PC, START_PC + 8u);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    EXPECT_EQ(ReadReg(T0), 0x77u);
    EXPECT_EQ(ReadReg(A1), 0xFFFFFFFFFFFFFFF0u);
    EXPECT_TRUE(Captured().emu.empty());
}

// Overflow exceptions are not emulated: DADDI wraps in 64 bits like DADDIU.
TEST(EeTrap, DaddiAddsTheSignExtendedImmediateIn64Bits) {
    const InstructionCase cases[] = {
        {"daddi carries past bit 31", Imm(OP_DADDI, T0, A0, 1), {{A0, 0x7FFFFFFF}}, {{T0, 0x80000000}}},
        {"daddi negative immediate", Imm(OP_DADDI, T0, A0, 0xFFFF), {{A0, 0}}, {{T0, 0xFFFFFFFFFFFFFFFF}}},
        {"daddi wraps at 64 bits", Imm(OP_DADDI, T0, A0, 1), {{A0, 0x7FFFFFFFFFFFFFFF}}, {{T0, 0x8000000000000000}}},
        {"daddi into r0", Imm(OP_DADDI, R0, A0, 1), {{A0, 5}}, {{R0, 0}}},
    };
    for (const InstructionCase& c : cases) RunInstructionCase(c);
}

// One line per new handler in the style of its neighbours; traps and branches
// that do not fire keep their line in the buffer.
TEST(EeTrap, TraceLines) {
    const struct {
        u32 word;
        const char* text;
    } cases[] = {
        {Special(F_TEQ, 0, A0, A1), "00100000: teq a0,a1"},
        {Special(F_TLTU, 0, A0, A1), "00100000: tltu a0,a1"},
        {Regimm(RT_TNEI, A0, 1), "00100000: tnei a0,   1"},
        {Regimm(RT_TGEIU, A0, 0x10), "00100000: tgeiu a0,  10"},
        {Imm(OP_PREF, 0, A1, 0x40), "00100000: pref 0,  40(a1)"},
        {Imm(OP_DADDI, T0, SP, 0xFFF0), "00100000: daddi t0,sp,fff0"},
        {Regimm(RT_BLTZAL, A0, 3), "00100000: bltzal a0,100010"},
        {Regimm(RT_BGEZALL, A2, 3), "00100000: bgezall a2,100010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // a0 = 1, a1 = 2, a2 = -1: no trap fires and no branch is taken.
        Prepare({{A0, 1}, {A1, 2}, {A2, u64(-1)}}, {c.word});
        std::memset(debugTempText, 0, sizeof debugTempText);
        debug_op = 1;
        MipsUpdateCpu();
        debug_op = 0;
        EXPECT_STREQ(debugTempText, c.text);
    }
}
