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

// Three zero words give three steps. Each step adds 4 to PC, so 0x00100000 becomes 0x0010000C, and
// adds one to InstrNumber. Nothing is printed to the emulator output.
TEST(EeStep, ZeroWordIsNopAndAdvancesPc) {
    Prepare({}, {Nop(), Nop(), Nop()});
    for (int i = 0; i < 3; ++i) MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.PC, START_PC + 12u);
    EXPECT_EQ(MipsCpu.InstrNumber, 3u);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    EXPECT_TRUE(Captured().emu.empty());
}

// Primary opcode 19 is an NI slot, and 19 << 26 is 0x4C000000. The step still counts the
// instruction, but it leaves PC on the word and pauses. The report is two lines: a header with the
// PC and the word, then the primary table's line for that slot.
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
    // Setting RunState back to running is the whole resume. Because PC never moved, the next step
    // fetches the same word, reports it again and pauses on it again.
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, START_PC);
}

// Every unassigned encoding pauses on itself and names its slot.
TEST(EeStep, UnassignedEncodingsPauseAndNameThemselves) {
    struct Case {
        u32 word;
        const char* report;
    };
    // The words cover primary slots 29 and 48, SPECIAL functions 1, 5, 53 and 55, and REGIMM
    // selectors 4, 13, 20 and 26. Each report line names its family, so the check also proves
    // which table the step consulted.
    const Case cases[] = {
        {29u << 26, "r5900:dbg_opcode: NI \n"},
        {48u << 26, "r5900:dbg_opcode: NI \n"},
        {Special(1, A0, A1, A2), "r5900:dbg_opcode_special: NI \n"},
        {Special(5, A0, A1, A2), "r5900:dbg_opcode_special: NI \n"},
        {Special(53, 0, A1, A2), "r5900:dbg_opcode_special: NI \n"},
        {Special(55, 0, A1, A2), "r5900:dbg_opcode_special: NI \n"},
        {Regimm(4, A0, 1), "r5900:dbg_opcode_regimm: NI \n"},
        {Regimm(13, A0, 1), "r5900:dbg_opcode_regimm: NI \n"},
        {Regimm(20, A0, 1), "r5900:dbg_opcode_regimm: NI \n"},
        {Regimm(26, A0, 1), "r5900:dbg_opcode_regimm: NI \n"},
    };
    // RA starts at 0x1234 so that a handler which wrote a link register would show up. Only the
    // last line is compared, because the header line before it repeats the word.
    for (const Case& c : cases) {
        // The trace label joins the expected report and the full 64-bit hex word, so a failing
        // iteration names its encoding.
        SCOPED_TRACE(c.report + Hex(c.word));
        Prepare({{RA, 0x1234}}, {c.word});
        MipsUpdateCpu();
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
        EXPECT_EQ(MipsCpu.PC, START_PC);
        EXPECT_EQ(ReadReg(RA), 0x1234u);
        ASSERT_FALSE(Captured().emu.empty());
        EXPECT_EQ(Captured().emu.back(), c.report);
    }
}

// The check compilers put after a division: silent unless the divisor is 0.
TEST(EeStep, TeqContinuesSilentlyUnlessItsConditionHolds) {
    // With a1 = 7 the TEQ compares 7 against r0. The comparison fails, so the step only advances
    // PC and prints nothing.
    Prepare({{A1, 7}}, {Special(F_TEQ, 0, A1, R0)});
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    EXPECT_EQ(MipsCpu.PC, START_PC + 4u);
    EXPECT_TRUE(Captured().emu.empty());

    // Prepare starts from a fresh machine at START_PC again. Now a1 = 0 equals r0, so the trap
    // fires, prints a trap line plus its SPECIAL report, and pauses on the instruction.
    Prepare({{A1, 0}}, {Special(F_TEQ, 0, A1, R0)});
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, START_PC);
    EXPECT_TRUE(EmuOutputContains("Emu:Trap"));
    EXPECT_TRUE(EmuOutputContains("r5900:dbg_opcode_special: TEQ \n"));
}

TEST(EeStep, BreakAndSyncOnlyAdvance) {
    // BREAK and SYNC are both plain advances. There is no pause and no output, unlike the traps
    // and the NI slots.
    for (u32 word : {Special(F_BREAK, 0, 0, 0), Special(F_SYNC, 0, 0, 0)}) {
        SCOPED_TRACE(Hex(word));
        Prepare({}, {word});
        MipsUpdateCpu();
        EXPECT_EQ(MipsCpu.PC, START_PC + 4u);
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
        EXPECT_TRUE(Captured().emu.empty());
    }
}

// 0xA0100000 is the KSEG1 alias of physical 0x00100000, where Prepare stored the word, so the
// fetch reads it. PC itself keeps the alias form and moves to 0xA0100004.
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
    // Prepare places no words here. The instruction goes into the last word below 0x02000000, and
    // PC 0x01FFFFFF with its low two bits dropped fetches exactly that word.
    Prepare({}, {});
    zorvan_test::PutInstructions(0x01FFFFFC, {Addiu(T0, R0, 9)});
    MipsCpu.PC = 0x01FFFFFF;
    MipsUpdateCpu();
    EXPECT_EQ(ReadReg(T0), 9u);
}

namespace {

// Every hook appends to one vector, so the log records both which debug-window hooks ran and their
// order. Opcode lines carry an "opcode:" prefix to tell them apart from the refresh markers.
std::vector<std::string> refreshEvents;
void recordOpcodeLine(const char* text) { refreshEvents.push_back(std::string("opcode:") + text); }
void recordRegisters() { refreshEvents.push_back("registers"); }
void recordCop1Registers() { refreshEvents.push_back("cop1"); }
void recordExtra() { refreshEvents.push_back("extra"); }

// Clears the log, then points the four PrintTargets hooks at the recorders. A test calls it after
// Prepare and before stepping.
void recordRefreshes() {
    refreshEvents.clear();
    PrintTargets.OpcodePane = recordOpcodeLine;
    PrintTargets.RegistersRefresh = recordRegisters;
    PrintTargets.Cop1RegistersRefresh = recordCop1Registers;
    PrintTargets.ExtraRefresh = recordExtra;
}

}  // namespace

// debug_op = 1 turns on trace mode for exactly one step and is cleared straight after. The
// expected order is the opcode line, then the general registers, the COP1 registers and the extra
// pane.
TEST(EeStep, TraceModeRefreshesTheDebugWindowAfterEachStep) {
    Prepare({}, {Nop()});
    recordRefreshes();
    debug_op = 1;
    MipsUpdateCpu();
    debug_op = 0;
    const std::vector<std::string> expected = {"opcode:00100000: nop", "registers", "cop1", "extra"};
    EXPECT_EQ(refreshEvents, expected);
}

// With debug_op at 0, two steps must not call any of the four hooks.
TEST(EeStep, NoRefreshOutsideTraceMode) {
    Prepare({}, {Nop(), Addiu(T0, R0, 1)});
    recordRefreshes();
    MipsUpdateCpu();
    MipsUpdateCpu();
    EXPECT_TRUE(refreshEvents.empty());
}

// A taken branch prints its own line before its slot, and the slot's line
// once: the branch's step ends without printing it again.
TEST(EeStep, TakenBranchPrintsItsLineBeforeItsDelaySlotOnce) {
    // BEQ r0,r0 is always taken. With offset 3 the target is 0x00100004 + 3*4 = 0x00100010, which
    // is what the trace prints. One MipsUpdateCpu call yields both lines, so the branch's step
    // also runs its delay slot.
    Prepare({}, {Imm(OP_BEQ, R0, R0, 3), Addiu(T0, R0, 1)});
    recordRefreshes();
    debug_op = 1;
    MipsUpdateCpu();
    debug_op = 0;
    std::vector<std::string> lines;
    // rfind with start position 0 can only match at the front, so it acts as a prefix test.
    // substr(7) then strips the "opcode:" prefix.
    for (const std::string& event : refreshEvents) {
        if (event.rfind("opcode:", 0) == 0) lines.push_back(event.substr(7));
    }
    const std::vector<std::string> expected = {"00100000: beq r0,r0,100010", "00100004: addiu t0,r0,   1"};
    EXPECT_EQ(lines, expected);
}

namespace {

// Counts the calls and moves PC past the SYSCALL itself, standing in for a kernel entry that does
// the advancing.
int kernelEntryCalls = 0;
void countKernelEntry() {
    ++kernelEntryCalls;
    MipsCpu.PC += 4;
}

}  // namespace

// The instruction hands over to the kernel's dispatch; v1 = -0x3C selects entry
// 0x3C. The kernel advances PC itself.
TEST(EeStep, SyscallReachesTheKernelsLiveTable) {
    // v1 = -0x3C makes the dispatch pick slot 0x3C of syscall_fct_ns. The slot is swapped for the
    // counter and put back right after the step, before any check runs.
    Prepare({{V1, u64(-0x3C)}}, {Special(F_SYSCALL, 0, 0, 0)});
    OpHandler saved = syscall_fct_ns[0x3C];
    syscall_fct_ns[0x3C] = countKernelEntry;
    kernelEntryCalls = 0;
    MipsUpdateCpu();
    syscall_fct_ns[0x3C] = saved;
    EXPECT_EQ(kernelEntryCalls, 1);
    // PC ends at START_PC + 4 only through countKernelEntry, which shows that the SYSCALL handler
    // does not add its own 4.
    EXPECT_EQ(MipsCpu.PC, START_PC + 4u);
}
