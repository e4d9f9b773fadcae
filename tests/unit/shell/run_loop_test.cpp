// The run-loop turn: batches, single steps, the device hand-off, vertical
// blanks, hot keys and the breakpoint of the debug window.
#include <string>

#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "dma/DMA_main.h"
#include "ee/r5900_cpu.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/window/breakpoint_entry.h"
#include "shell/run/machine_start.h"
#include "shell/run/pacing.h"
#include "shell/run/run_loop.h"
#include "support/test_support.h"
#include "unit/shell/shell_test_libs.h"

using namespace zorvan_test;

namespace {

// Programs are placed here and execution starts here: after three instructions from kStart the
// checks expect kStart + 12.
constexpr u32 kStart = 0x00100000;
// The all-zero word is sll r0,r0,0 in MIPS, which changes nothing.
constexpr u32 kNop = 0;
constexpr u32 kUnassigned = 0x13u << 26;  // primary opcode 0x13 has no instruction

// Primary opcode 9 is ADDIU, so addiu(8, 8, 1) adds one to register 8, shown as t0 in the traced
// text.
u32 addiu(u32 rt, u32 rs, u32 imm) { return EncodeI(9, rs, rt, imm); }
// BEQ r0,r0 is always taken. Its target is the delay slot's address plus offsetWords times 4. So
// beqSelfPlus(3) at kStart lands on kStart + 16, and 0xFFFE (minus 2) placed at kStart + 4 lands
// back on kStart.
u32 beqSelfPlus(u32 offsetWords) { return EncodeI(4, 0, 0, offsetWords); }

// Timers count once per turn that advances the devices.
u64 deviceSteps() { return Ps2Bios.PrescalePacer.Count; }

// Machine state, plugins and the breakpoint are globals, so every test starts from a reset machine
// with no plugin, no breakpoint and the CPU running.
class RunLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMachine();
        ForgetPlugins();
        ClearBreakpoint();
        MipsCpu.RunState = RUNSTATE_RUNNING;
    }
    // The breakpoint and plugins would otherwise carry into the next test.
    void TearDown() override {
        ClearBreakpoint();
        ForgetPlugins();
    }
};

}  // namespace

TEST_F(RunLoop, UntracedTurnRunsAFullBatchThenTheDevices) {
    // Eight more instructions than a batch, so the batch limit, not the end of the program, ends
    // the turn.
    std::vector<u32> program(RUN_LOOP_BATCH + 8, addiu(8, 8, 1));
    PutInstructions(kStart, program);
    u64 before = deviceSteps();
    EXPECT_TRUE(ZorvanMainEmuProc());
    // InstrNumber counts executed instructions and each addiu adds one to t0, so both equal the
    // batch size. The devices advance once for the whole turn.
    EXPECT_EQ(MipsCpu.InstrNumber, u64(RUN_LOOP_BATCH));
    EXPECT_EQ(MipsCpu.GPR[8].UD[0], u64(RUN_LOOP_BATCH));
    EXPECT_EQ(deviceSteps(), before + 1);
}

TEST_F(RunLoop, UnimplementedInstructionEndsTheBatchAndHoldsTheDevices) {
    // The fourth word has no instruction: three addiu run, then the turn stops there.
    PutInstructions(kStart, {addiu(8, 8, 1), addiu(8, 8, 1), addiu(8, 8, 1), kUnassigned, addiu(8, 8, 1)});
    u64 before = deviceSteps();
    ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    // The program counter stays on the unassigned word at kStart + 12, and a turn that ended this
    // way does not advance the devices.
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 12));
    EXPECT_EQ(MipsCpu.GPR[8].UD[0], 3u);
    EXPECT_EQ(deviceSteps(), before);
    // Paused turns execute nothing and advance nothing.
    u64 executed = MipsCpu.InstrNumber;
    ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.InstrNumber, executed);
    EXPECT_EQ(deviceSteps(), before);
}

TEST_F(RunLoop, TraceModeRunsOneInstructionPerTurn) {
    PutInstructions(kStart, {addiu(8, 8, 1), addiu(8, 8, 1), addiu(8, 8, 1)});
    // Setting debug_op to 1 traces the run. Each turn executes one instruction, leaves the run
    // state as it was, steps the devices and captures the opcode text.
    debug_op = 1;
    u64 before = deviceSteps();
    ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.InstrNumber, 1u);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    EXPECT_EQ(deviceSteps(), before + 1);
    EXPECT_FALSE(Captured().opcode.empty());
}

// A single step executes one instruction, or a taken branch with its delay slot (2 instructions),
// ending on the target kStart + 4 + 3 * 4 = kStart + 16. Either way the state becomes paused and
// the devices stay where they were.
TEST_F(RunLoop, NextExecutesExactlyOneInstructionWithoutTheDevices) {
    const struct {
        const char* what;
        std::vector<u32> program;
        u64 instructions;
        u64 pc;
    } cases[] = {
        {"plain instruction", {addiu(8, 8, 1), addiu(8, 8, 1)}, 1, kStart + 4},
        {"taken branch and its delay slot", {beqSelfPlus(3), addiu(8, 8, 1), kNop, kNop, kNop}, 2, kStart + 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a reset machine, as the previous case moved PC and the counters.
        ResetMachine();
        PutInstructions(kStart, c.program);
        debug_op = 1;
        MipsCpu.RunState = RUNSTATE_SINGLE_STEP;
        u64 before = deviceSteps();
        ZorvanMainEmuProc();
        EXPECT_EQ(MipsCpu.InstrNumber, c.instructions);
        EXPECT_EQ(MipsCpu.PC, c.pc);
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
        EXPECT_EQ(deviceSteps(), before);
    }
}

// Next shows what it executed, each line once, whether or not the run is
// traced, and leaves the trace switch as it was: an untraced Run afterwards
// runs whole batches again.
TEST_F(RunLoop, NextShowsItsInstructionsOnceAndKeepsTheTraceSwitch) {
    // The branch and its delay slot, each shown once; the branch target 100010 is kStart + 16.
    const std::vector<std::string> shown = {"00100000: beq r0,r0,100010", "00100004: addiu t0,t0,   1"};
    for (u8 tracing : {u8(0), u8(1)}) {
        SCOPED_TRACE(int(tracing));
        ResetMachine();
        ClearCapturedOutput();
        PutInstructions(kStart, {beqSelfPlus(3), addiu(8, 8, 1), kNop, kNop, kNop});
        debug_op = tracing;
        MipsCpu.RunState = RUNSTATE_SINGLE_STEP;
        ZorvanMainEmuProc();
        EXPECT_EQ(Captured().opcode, shown);
        // Stepping must leave debug_op at the value it had.
        EXPECT_EQ(debug_op, tracing);
    }
    ClearCapturedOutput();
    // The last step left PC at kStart + 16 with 2 instructions counted. The batch is placed there,
    // so the untraced turn brings the count to 2 + RUN_LOOP_BATCH with nothing captured.
    std::vector<u32> program(RUN_LOOP_BATCH + 8, addiu(8, 8, 1));
    PutInstructions(kStart + 16, program);
    MipsCpu.RunState = RUNSTATE_RUNNING;
    debug_op = 0;
    ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.InstrNumber, 2u + RUN_LOOP_BATCH);
    EXPECT_TRUE(Captured().opcode.empty());
}

TEST_F(RunLoop, EveryVerticalBlankPresentsAndRaisesVBlankStart) {
    // The library logs the calls it receives, and LoadGsPluggin answers 0 when it has loaded it.
    TestPlugin plugin = OpenTestPlugin("test_plugin.so");
    ASSERT_EQ(LoadGsPluggin(TestLibPath("test_plugin.so").c_str()), 0);
    Ps2Bios.IntEnabled = 1;
    // With a V-blank pending and interrupts enabled, GSUpdate presents the field, sets 0x4 in
    // INTC_STAT (the value checked as V-blank start) and clears the pending flag.
    Ps2Bios.VSyncPending = 1;
    GSUpdate();
    EXPECT_EQ(SpecialAreaReadW(INTC_STAT_OFFSET), 0x4u);
    EXPECT_EQ(Ps2Bios.VSyncPending, 0u);
    // INTC_STAT is cleared by hand so the third call's raise is seen on its own.
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0);
    GSUpdate();  // nothing pending: nothing happens
    EXPECT_EQ(SpecialAreaReadW(INTC_STAT_OFFSET), 0x0u);
    Ps2Bios.VSyncPending = 1;
    GSUpdate();
    EXPECT_EQ(SpecialAreaReadW(INTC_STAT_OFFSET), 0x4u) << "each field raises its own V-blank start";
    // Two presents for the two pending fields; the call with nothing pending added none.
    EXPECT_STREQ(plugin.Log(), "GSvsync;GSvsync;");
}

// With interrupts off the field is still presented but INTC_STAT stays zero.
TEST_F(RunLoop, VerticalBlankWithInterruptsOffOnlyPresents) {
    TestPlugin plugin = OpenTestPlugin("test_plugin.so");
    ASSERT_EQ(LoadGsPluggin(TestLibPath("test_plugin.so").c_str()), 0);
    Ps2Bios.IntEnabled = 0;
    Ps2Bios.VSyncPending = 1;
    GSUpdate();
    EXPECT_EQ(SpecialAreaReadW(INTC_STAT_OFFSET), 0u);
    EXPECT_STREQ(plugin.Log(), "GSvsync;");
}

// F6, F7, Escape and F8 belong to the emulator and act once per press, never
// on the release; Tab runs unpaced from its press to its release; every other
// event goes on to the GS plugin.
TEST_F(RunLoop, HotKeysAreTakenAndOtherKeysPassedToTheGsPlugin) {
    // Each row sets the run state and the Tab switch and queues one key event. It then lists the
    // state, switch, plugin calls and printed text expected after one PadAndKeyUpdate.
    const struct {
        const char* what;
        u32 key, event;
        u8 runStateBefore, runStateAfter;
        const char* gsLog;
        const char* printed;  // null: nothing expected
        bool unpacedBefore, unpacedAfter;
    } cases[] = {
        {"F6 runs", VK_F6_CODE, KEYPRESS, RUNSTATE_PAUSED, RUNSTATE_RUNNING, "", "Run", false, false},
        {"F6 release does nothing", VK_F6_CODE, KEYRELEASE, RUNSTATE_PAUSED, RUNSTATE_PAUSED, "", nullptr, false, false},
        {"F7 pauses", VK_F7_CODE, KEYPRESS, RUNSTATE_RUNNING, RUNSTATE_PAUSED, "", "Pause", false, false},
        {"F7 release does nothing", VK_F7_CODE, KEYRELEASE, RUNSTATE_RUNNING, RUNSTATE_RUNNING, "", nullptr, false, false},
        {"Escape stops", VK_ESCAPE_CODE, KEYPRESS, RUNSTATE_RUNNING, RUNSTATE_PAUSED, "GSclose;PADshutdown;",
         "...Stop Interpreter", false, false},
        {"Escape release does nothing", VK_ESCAPE_CODE, KEYRELEASE, RUNSTATE_RUNNING, RUNSTATE_RUNNING, "", nullptr,
         false, false},
        {"F8 snapshots", VK_F8_CODE, KEYPRESS, RUNSTATE_RUNNING, RUNSTATE_RUNNING, "GSmakeSnapshot;screenshots/;",
         nullptr, false, false},
        {"F8 release does nothing", VK_F8_CODE, KEYRELEASE, RUNSTATE_RUNNING, RUNSTATE_RUNNING, "", nullptr, false, false},
        {"Tab held runs unpaced", VK_TAB_CODE, KEYPRESS, RUNSTATE_RUNNING, RUNSTATE_RUNNING, "", nullptr, false, true},
        {"Tab released runs paced", VK_TAB_CODE, KEYRELEASE, RUNSTATE_RUNNING, RUNSTATE_RUNNING, "", nullptr, true,
         false},
        {"other keys go to the GS plugin", 0x24, KEYPRESS, RUNSTATE_RUNNING, RUNSTATE_RUNNING, "GSkeyEvent(24);",
         nullptr, false, false},
        {"and their releases too", 0x24, KEYRELEASE, RUNSTATE_RUNNING, RUNSTATE_RUNNING, "GSkeyEvent(24);", nullptr,
         false, false},
        {"event word 0 is no event", VK_F7_CODE, 0, RUNSTATE_RUNNING, RUNSTATE_RUNNING, "", nullptr, false, false},
    };
    TestPlugin plugin = OpenTestPlugin("test_plugin.so");
    std::string path = TestLibPath("test_plugin.so");
    // The same library is loaded as GS and input plugin: the input side delivers the queued key
    // and the GS side logs what reaches it.
    ASSERT_EQ(LoadGsPluggin(path.c_str()), 0);
    ASSERT_EQ(LoadInputPluggin(path.c_str()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plugin.Reset();
        ClearCapturedOutput();
        // Set for every row so each starts as if a program had been loaded.
        GSAlreadyLoad = 1;
        MipsCpu.RunState = c.runStateBefore;
        Pacing.UnpacedByKey = c.unpacedBefore;
        plugin.QueueKey(c.key, c.event);
        PadAndKeyUpdate();
        EXPECT_EQ(MipsCpu.RunState, c.runStateAfter);
        EXPECT_EQ(Pacing.UnpacedByKey, c.unpacedAfter);
        EXPECT_STREQ(plugin.Log(), c.gsLog);
        if (c.printed) {
            EXPECT_TRUE(EmuOutputContains(c.printed));
        } else {
            // Rows expecting no text must print none of the three hot-key messages.
            EXPECT_FALSE(EmuOutputContains("Run") || EmuOutputContains("Pause") || EmuOutputContains("Stop"));
        }
        // One event per turn: the queue is empty now.
        plugin.Reset();
        PadAndKeyUpdate();
        EXPECT_STREQ(plugin.Log(), "");
    }
}

TEST_F(RunLoop, BreakpointStopsBeforeItsInstructionThenLetsItRun) {
    PutInstructions(kStart, {addiu(8, 8, 1), addiu(8, 8, 1), addiu(8, 8, 1), addiu(8, 8, 1), addiu(8, 8, 1), kNop,
                             kNop, kNop});
    // The breakpoint is on the fourth instruction.
    SetBreakpoint(kStart + 12);
    u64 before = deviceSteps();
    // One turn runs three instructions and stops before the fourth, at kStart + 12 = 0010000c. The
    // run is paused, the devices are not advanced and the stop is printed.
    ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 12));
    EXPECT_EQ(MipsCpu.GPR[8].UD[0], 3u);
    EXPECT_EQ(deviceSteps(), before);
    EXPECT_TRUE(EmuOutputContains("Break at 0010000c"));

    // Resuming executes the instruction it stopped before.
    MipsCpu.RunState = RUNSTATE_RUNNING;
    // Resuming, traced so one instruction runs, executes the instruction at the breakpoint instead
    // of stopping on it again.
    debug_op = 1;
    ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 16));
    EXPECT_EQ(MipsCpu.GPR[8].UD[0], 4u);
}

TEST_F(RunLoop, BreakpointStopsATracedRunAndASingleStep) {
    PutInstructions(kStart, {addiu(8, 8, 1), addiu(8, 8, 1), addiu(8, 8, 1), kNop});
    SetBreakpoint(kStart + 8);
    debug_op = 1;
    // Five turns, but the breakpoint pauses the run after two instructions and the paused turns
    // after it execute nothing, so InstrNumber stays 2.
    for (int turn = 0; turn < 5; ++turn) ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 8));
    EXPECT_EQ(MipsCpu.InstrNumber, 2u);

    // A single step from the breakpoint runs the instruction there.
    MipsCpu.RunState = RUNSTATE_SINGLE_STEP;
    ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 12));
    EXPECT_EQ(MipsCpu.InstrNumber, 3u);
}

TEST_F(RunLoop, BreakpointInALoopStopsOnEveryPass) {
    // t0 += 1; branch back to the start (delay slot: nop).
    PutInstructions(kStart, {addiu(8, 8, 1), beqSelfPlus(0xFFFE), kNop});
    // The breakpoint is the loop's first instruction and is hit before it runs, so pass 1 stops
    // with t0 at 0. Each resume runs one lap (addiu, branch, nop) and stops on it again, so pass n
    // sees n - 1.
    SetBreakpoint(kStart);
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        MipsCpu.RunState = RUNSTATE_RUNNING;
        ZorvanMainEmuProc();
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
        EXPECT_EQ(MipsCpu.PC, u64(kStart));
        EXPECT_EQ(MipsCpu.GPR[8].UD[0], u64(pass - 1));
    }
}

// Accepted text is hexadecimal with an optional 0x or 0X and surrounding blanks, and must be a
// multiple of 4 that fits in 32 bits. Blank text clears the breakpoint; anything else is Invalid.
TEST(BreakpointEntryText, ReadsHexadecimalInstructionAddresses) {
    const struct {
        const char* text;
        BreakpointEntry result;
        u32 address;
    } cases[] = {
        {"1000f0", BreakpointEntry::Set, 0x001000F0},
        {"0x001000F0", BreakpointEntry::Set, 0x001000F0},
        {"  0X80001000 ", BreakpointEntry::Set, 0x80001000},
        {"ffffffFC", BreakpointEntry::Set, 0xFFFFFFFC},
        {"", BreakpointEntry::Clear, 0},
        {"   ", BreakpointEntry::Clear, 0},
        {"0x", BreakpointEntry::Invalid, 0},
        {"100002", BreakpointEntry::Invalid, 0},      // not an instruction boundary
        {"123456780", BreakpointEntry::Invalid, 0},   // more than 32 bits
        {"10 00f0", BreakpointEntry::Invalid, 0},
        {"main", BreakpointEntry::Invalid, 0},
        {"-4", BreakpointEntry::Invalid, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        u32 address = 0;
        EXPECT_EQ(ParseBreakpointEntry(c.text, &address), c.result);
        // The address is compared only for Set, the one result expected to give one.
        if (c.result == BreakpointEntry::Set) {
            EXPECT_EQ(address, c.address);
        }
    }
}

namespace {

// The status bar's speed line keeps its instruction rate first and adds the
// frames per second and the speed against the console's.
TEST(SpeedStatus, InstructionRateThenFramesAndSpeed) {
    // Each row gives the instruction rate, frame rate and percent with the text expected for them.
    const struct {
        double instructions, frames, percent;
        const char* text;
    } cases[] = {
        {147000000, 59.94, 100.0, "CPU Speed:147.000000 MI / s -  59.9 fps - speed 100%\n"},
        {12500000, 30.0, 50.2, "CPU Speed: 12.500000 MI / s -  30.0 fps - speed  50%\n"},
        {900000000, 1314.0, 2192.0, "CPU Speed: ? - 1314.0 fps - speed 2192%\n"},
        {0, 0, 0, "Emulation Stopped"},
    };
    for (const auto& c : cases) {
        char text[128];
        // The rate shows in millions with six decimals, frames with one and the percent rounded
        // (50.2 gives 50). 900 million instructions print "?" in place of the rate, and all zeros
        // print "Emulation Stopped" with no newline.
        FormatSpeedStatus(text, sizeof text, c.instructions, c.frames, c.percent);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace
