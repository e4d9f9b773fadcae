// The interpreter step: fetch, count, dispatch, the unimplemented report and
// pause, and the debug-window refresh in trace mode.
#include <gtest/gtest.h>

#include <string>

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee_test_util.h"
#include "kernel/r5900_syscalls.h"

using namespace ee_test;
using zorvan_test::Captured;
using zorvan_test::EmuOutputContains;

TEST(EeStep, ZeroWordIsNopAndAdvancesPc) {
    Prepare({}, {Nop(), Nop(), Nop()});
    for (int i = 0; i < 3; ++i) MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.PC, START_PC + 12u);
    EXPECT_EQ(MipsCpu.InstrNumber, 3u);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    EXPECT_TRUE(Captured().emu.empty());
}

TEST(EeStep, UnassignedOpcode19ReportsPausesAndStaysOnTheInstruction) {
    Prepare({}, {OP_UNASSIGNED_19 << 26});
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, START_PC);
    EXPECT_EQ(MipsCpu.InstrNumber, 1u);
    ASSERT_EQ(Captured().emu.size(), 2u);
    EXPECT_EQ(Captured().emu[0], "00100000:(opcode:4c000000):");
    EXPECT_EQ(Captured().emu[1], "r5900:dbg_opcode: NI \n");

    // Resuming executes the same instruction again.
    MipsCpu.RunState = RUNSTATE_RUNNING;
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, START_PC);
}

// Every instruction without emulation pauses on itself and names itself.
TEST(EeStep, UnimplementedInstructionsPauseAndNameThemselves) {
    struct Case {
        u32 word;
        const char* report;
    };
    const Case cases[] = {
        {Imm(OP_DADDI, A0, A1, 1), "r5900:dbg_opcode: DADDI \n"},
        {Imm(OP_PREF, 0, A1, 0), "r5900:dbg_opcode: PREF \n"},
        {29u << 26, "r5900:dbg_opcode: NI \n"},
        {48u << 26, "r5900:dbg_opcode: NI \n"},
        {Special(1, A0, A1, A2), "r5900:dbg_opcode_special: NI \n"},
        {Special(5, A0, A1, A2), "r5900:dbg_opcode_special: NI \n"},
        {Special(F_TGE, 0, A1, A2), "r5900:dbg_opcode_special: TGE \n"},
        {Special(49, 0, A1, A2), "r5900:dbg_opcode_special: TGEU \n"},
        {Special(50, 0, A1, A2), "r5900:dbg_opcode_special: TLT \n"},
        {Special(51, 0, A1, A2), "r5900:dbg_opcode_special: TLTU \n"},
        {Special(F_TNE, 0, A1, A2), "r5900:dbg_opcode_special: TNE \n"},
        {Regimm(4, A0, 1), "r5900:dbg_opcode_regimm: NI \n"},
        {Regimm(RT_TGEI, A0, 1), "r5900:dbg_opcode_regimm: TGEI \n"},
        {Regimm(9, A0, 1), "r5900:dbg_opcode_regimm: TGEIU \n"},
        {Regimm(10, A0, 1), "r5900:dbg_opcode_regimm: TLTI \n"},
        {Regimm(11, A0, 1), "r5900:dbg_opcode_regimm: TLTIU \n"},
        {Regimm(RT_TEQI, A0, 1), "r5900:dbg_opcode_regimm: TEQI \n"},
        {Regimm(14, A0, 1), "r5900:dbg_opcode_regimm: TNEI \n"},
        {Regimm(RT_BLTZAL, A0, 1), "r5900:dbg_opcode_regimm: BLTZAL \n"},
        {Regimm(RT_BGEZAL, A0, 1), "r5900:dbg_opcode_regimm: BGEZAL \n"},
        {Regimm(RT_BLTZALL, A0, 1), "r5900:dbg_opcode_regimm: BLTZALL \n"},
        {Regimm(RT_BGEZALL, A0, 1), "r5900:dbg_opcode_regimm: BGEZALL \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report + Hex(c.word));
        Prepare({{RA, 0x1234}}, {c.word});
        MipsUpdateCpu();
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
        EXPECT_EQ(MipsCpu.PC, START_PC);
        EXPECT_EQ(ReadReg(RA), 0x1234u) << "the link family links nothing";
        ASSERT_FALSE(Captured().emu.empty());
        EXPECT_EQ(Captured().emu.back(), c.report);
    }
}

TEST(EeStep, TeqReportsAndContinues) {
    Prepare({}, {Special(F_TEQ, 0, A1, A2)});
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    EXPECT_EQ(MipsCpu.PC, START_PC + 4u);
    EXPECT_TRUE(EmuOutputContains("r5900:dbg_opcode_special: TEQ \n"));
}

TEST(EeStep, BreakAndSyncOnlyAdvance) {
    for (u32 word : {Special(F_BREAK, 0, 0, 0), Special(F_SYNC, 0, 0, 0)}) {
        SCOPED_TRACE(Hex(word));
        Prepare({}, {word});
        MipsUpdateCpu();
        EXPECT_EQ(MipsCpu.PC, START_PC + 4u);
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
        EXPECT_TRUE(Captured().emu.empty());
    }
}

TEST(EeStep, FetchFromKseg1AliasReadsMainRam) {
    Prepare({}, {Addiu(T0, R0, 7)});
    MipsCpu.PC = 0xA0100000;
    MipsUpdateCpu();
    EXPECT_EQ(ReadReg(T0), 7u);
    EXPECT_EQ(MipsCpu.PC, 0xA0100004u);
}

// Only a jump through a register makes PC misaligned; the fetch drops the low
// two bits so it never reads past the end of the store.
TEST(EeStep, MisalignedPcAtTheTopOfMainRamFetchesTheAlignedWord) {
    Prepare({}, {});
    zorvan_test::PutInstructions(0x01FFFFFC, {Addiu(T0, R0, 9)});
    MipsCpu.PC = 0x01FFFFFF;
    MipsUpdateCpu();
    EXPECT_EQ(ReadReg(T0), 9u);
}

namespace {

std::vector<std::string> refreshEvents;
void recordOpcodeLine(const char* text) { refreshEvents.push_back(std::string("opcode:") + text); }
void recordRegisters() { refreshEvents.push_back("registers"); }
void recordCop1Registers() { refreshEvents.push_back("cop1"); }
void recordExtra() { refreshEvents.push_back("extra"); }

void recordRefreshes() {
    refreshEvents.clear();
    PrintTargets.OpcodePane = recordOpcodeLine;
    PrintTargets.RegistersRefresh = recordRegisters;
    PrintTargets.Cop1RegistersRefresh = recordCop1Registers;
    PrintTargets.ExtraRefresh = recordExtra;
}

}  // namespace

TEST(EeStep, TraceModeRefreshesTheDebugWindowAfterEachStep) {
    Prepare({}, {Nop()});
    recordRefreshes();
    debug_op = 1;
    MipsUpdateCpu();
    debug_op = 0;
    const std::vector<std::string> expected = {"opcode:00100000: nop", "registers", "cop1", "extra"};
    EXPECT_EQ(refreshEvents, expected);
}

TEST(EeStep, NoRefreshOutsideTraceMode) {
    Prepare({}, {Nop(), Addiu(T0, R0, 1)});
    recordRefreshes();
    MipsUpdateCpu();
    MipsUpdateCpu();
    EXPECT_TRUE(refreshEvents.empty());
}

// A taken branch prints its own line before its slot; the pane then shows the
// slot's line twice (the slot's step, then the branch's step).
TEST(EeStep, TakenBranchPrintsItsLineBeforeItsDelaySlot) {
    Prepare({}, {Imm(OP_BEQ, R0, R0, 3), Addiu(T0, R0, 1)});
    recordRefreshes();
    debug_op = 1;
    MipsUpdateCpu();
    debug_op = 0;
    std::vector<std::string> lines;
    for (const std::string& event : refreshEvents) {
        if (event.rfind("opcode:", 0) == 0) lines.push_back(event.substr(7));
    }
    const std::vector<std::string> expected = {"00100000: beq r0,r0,100010", "00100004: addiu t0,r0,   1",
                                               "00100004: addiu t0,r0,   1"};
    EXPECT_EQ(lines, expected);
}

namespace {

int kernelEntryCalls = 0;
void countKernelEntry() {
    ++kernelEntryCalls;
    MipsCpu.PC += 4;
}

}  // namespace

// The instruction hands over to the kernel's dispatch; v1 = -0x3C selects entry
// 0x3C. The kernel advances PC itself.
TEST(EeStep, SyscallReachesTheKernelsLiveTable) {
    Prepare({{V1, u64(-0x3C)}}, {Special(F_SYSCALL, 0, 0, 0)});
    OpHandler saved = syscall_fct_ns[0x3C];
    syscall_fct_ns[0x3C] = countKernelEntry;
    kernelEntryCalls = 0;
    MipsUpdateCpu();
    syscall_fct_ns[0x3C] = saved;
    EXPECT_EQ(kernelEntryCalls, 1);
    EXPECT_EQ(MipsCpu.PC, START_PC + 4u);
}
