// Guest code run from the kernel: return through the sentinel, pauses and
// the instruction budget, each leaving the outer PC and ra in place.
#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "kernel/guest_code.h"
#include "kernel/ps2bios.h"
#include "kernel_test_support.h"

using namespace kernel_test;

namespace {

constexpr u32 HANDLER = 0x00300000;
constexpr u64 OUTER_PC = 0x00101234;
constexpr u64 OUTER_RA = 0x00105678;

class GuestCode : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        MipsCpu.PC = OUTER_PC;
        MipsCpu.GPR[REG_RA].UD[0] = OUTER_RA;
    }
    void TearDown() override { GuestCodeInstructionBudget = DEFAULT_GUEST_CODE_BUDGET; }

    void expectOuterStateRestored() {
        EXPECT_EQ(MipsCpu.PC, OUTER_PC);
        EXPECT_EQ(MipsCpu.GPR[REG_RA].UD[0], OUTER_RA);
        EXPECT_EQ(Ps2Bios.GuestCodeDepth, 0u);
    }
};

TEST_F(GuestCode, RunsUntilTheReturnToTheSentinel) {
    zorvan_test::PutInstructions(HANDLER, {Addiu(8, 0, 0), Addiu(REG_V0, 0, 0x21), Jr(REG_RA), Nop});
    BIOS_ExecHandler(HANDLER);
    EXPECT_EQ(MipsCpu.GPR[REG_V0].UD[0], 0x21u) << "other registers keep what the guest code left";
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    expectOuterStateRestored();
}

TEST_F(GuestCode, TraceMarksTheBeginningAndEnd) {
    zorvan_test::PutInstructions(HANDLER, {Jr(REG_RA), Nop});
    debug_op = 1;
    RunGuestCode(HANDLER);
    debug_op = 0;
    const auto& lines = zorvan_test::Captured().opcode;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "00300000: -BEGIN HANDLER-");
    EXPECT_EQ(lines.back(), "80001000: -END HANDLER-");
}

TEST_F(GuestCode, PauseInsideAbandonsTheCodeAndRestoresPcAndRa) {
    // A kernel call that is not emulated (FullReset) pauses half-way.
    zorvan_test::PutInstructions(HANDLER, {Addiu(REG_V1, 0, 0), Syscall(), Addiu(REG_V0, 0, 0x66), Jr(REG_RA), Nop});
    MipsCpu.GPR[REG_V0].UD[0] = 0;
    RunGuestCode(HANDLER);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.GPR[REG_V0].UD[0], 0u) << "the rest of the code did not run";
    expectOuterStateRestored();
}

TEST_F(GuestCode, BudgetEndsARunawayHandlerWithAPause) {
    zorvan_test::PutInstructions(HANDLER, {BranchToSelf(), Nop});
    GuestCodeInstructionBudget = 1000;
    const u64 before = MipsCpu.InstrNumber;
    RunGuestCode(HANDLER);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_LE(MipsCpu.InstrNumber - before, 2100u) << "a branch counts with its delay slot";
    EXPECT_TRUE(zorvan_test::EmuOutputContains("did not return within 1000 instructions"));
    expectOuterStateRestored();
}

TEST_F(GuestCode, BudgetEndsARunawayInstalledCall) {
    zorvan_test::PutInstructions(HANDLER, {BranchToSelf(), Nop});
    Call(116, {50, HANDLER});
    GuestCodeInstructionBudget = 500;
    MipsCpu.GPR[REG_RA].UD[0] = OUTER_RA;
    Call(50);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(MipsCpu.GPR[REG_RA].UD[0], OUTER_RA);
}

TEST_F(GuestCode, NestedRunsKeepTheirOwnReturnState) {
    // The outer handler makes a guest-installed call whose code runs nested.
    constexpr u32 INNER = 0x00310000;
    zorvan_test::PutInstructions(INNER, {Addiu(REG_V0, REG_V0, 1), Jr(REG_RA), Nop});
    Call(116, {51, INNER});
    MipsCpu.PC = OUTER_PC;
    MipsCpu.GPR[REG_RA].UD[0] = OUTER_RA;
    zorvan_test::PutInstructions(HANDLER, {Addiu(REG_V0, 0, 10), Addiu(REG_V1, 0, 51), Syscall(),
                                           Addiu(REG_V0, REG_V0, 100), Jr(REG_RA), Nop});
    RunGuestCode(HANDLER);
    EXPECT_EQ(MipsCpu.GPR[REG_V0].UD[0], 111u);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    expectOuterStateRestored();
}

TEST_F(GuestCode, AnInstalledCallThatCallsItselfStopsAtTheNestingBound) {
    // Each run would hold host stack: the recursion must end in a pause.
    zorvan_test::PutInstructions(HANDLER, {Addiu(REG_V1, 0, 52), Syscall(), Jr(REG_RA), Nop});
    Call(116, {52, HANDLER});
    MipsCpu.GPR[REG_RA].UD[0] = OUTER_RA;
    Call(52);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_TRUE(zorvan_test::EmuOutputContains("nested 32 deep"));
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(Ps2Bios.GuestCodeDepth, 0u);
}

TEST_F(GuestCode, NestedRunsShareTheOutermostBudget) {
    // The outer code calls, for ever, an installed call that returns after
    // about 300 steps. With a budget per level the outer run would only count
    // its own few steps a round; sharing the budget pauses it within it.
    using zorvan_test::EncodeI;
    constexpr u32 INNER = 0x00310000;
    zorvan_test::PutInstructions(INNER, {Addiu(8, 0, 100), Addiu(8, 8, 0xFFFF), EncodeI(5, 8, 0, 0xFFFE), Nop,
                                         Jr(REG_RA), Nop});
    Call(116, {53, INNER});
    zorvan_test::PutInstructions(HANDLER, {Addiu(REG_V1, 0, 53), Syscall(), EncodeI(4, 0, 0, 0xFFFD), Nop});
    GuestCodeInstructionBudget = 1000;
    MipsCpu.PC = OUTER_PC;
    MipsCpu.GPR[REG_RA].UD[0] = OUTER_RA;
    const u64 before = MipsCpu.InstrNumber;
    RunGuestCode(HANDLER);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_LE(MipsCpu.InstrNumber - before, 2100u);
    expectOuterStateRestored();
}

}  // namespace
