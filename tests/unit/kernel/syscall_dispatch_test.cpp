// Kernel-call dispatch: the call number, the tables and labels, the shared
// pause / ignore behaviours, Exit.
#include <gtest/gtest.h>

#include <cstring>

#include "base/debug_switches.h"
#include "kernel/ps2bios.h"
#include "kernel/syscall_handlers.h"
#include "kernel_test_support.h"

using namespace kernel_test;
using zorvan_test::Captured;

namespace {

// Drives the kernel-call dispatcher through Call and checks how v1 picks an entry of
// syscall_fct_ns. It also checks how the built-in syscall_fct lines up with its debug_syscall
// labels, and what ResetSyscallTables restores. The remaining tests cover the shared outcomes of
// unsupported, ignored and out-of-range numbers. Each test starts from ResetMachine. The dispatch
// test swaps every table entry for counting stubs, so rightHits and wrongHits show which entry
// ran. Traces are read back through Captured, and Exit is checked through GuestExit and the
// emulator's output text.
class SyscallDispatch : public ::testing::Test {
protected:
    void SetUp() override { zorvan_test::ResetMachine(); }
};

// Counters shared by the two stub handlers; each case resets both before its call.
int rightHits = 0;
int wrongHits = 0;
void rightEntry() { ++rightHits; }
void wrongEntry() { ++wrongHits; }

TEST_F(SyscallDispatch, LowByteOfV1SelectsTheEntryNegatedWhenNegative) {
    struct Case {
        s64 v1;
        int entry;
    };
    // Only the low byte of v1 counts, read as a signed byte and negated when negative. 0xBD is -67
    // and picks 67, 0x80 is -128 and picks 128, 0x17F ends in 0x7F and picks 127, and 0x100 ends
    // in 0x00 and picks 0.
    const Case cases[] = {
        {-67, 67},   // iSignalSema's interrupt-context number
        {0xBD, 67},  // the same low byte, positive upper bits
        {-5, 5},    {5, 5},     {0x80, 128}, {0x17F, 127}, {0x100, 0}, {-128, 128}, {0x7F, 127},
    };
    for (const Case& c : cases) {
        // Every entry is filled with wrongEntry, so reaching any entry other than the chosen one
        // shows up as a wrong hit.
        for (OpHandler& entry : syscall_fct_ns) entry = wrongEntry;
        syscall_fct_ns[c.entry] = rightEntry;
        rightHits = wrongHits = 0;
        Call(c.v1);
        EXPECT_EQ(rightHits, 1) << "v1 = " << c.v1;
        EXPECT_EQ(wrongHits, 0) << "v1 = " << c.v1;
        // KernelCallNumber must report the chosen entry, not the raw v1.
        EXPECT_EQ(KernelCallNumber(), u32(c.entry)) << "v1 = " << c.v1;
    }
}

TEST_F(SyscallDispatch, TablesAndLabelsComeFromOneList) {
    EXPECT_STREQ(debug_syscall[0], "SYSCALL_RFU000_FullReset");
    EXPECT_STREQ(debug_syscall[64], "SYSCALL_CreateSema");
    EXPECT_STREQ(debug_syscall[127], "SYSCALL_GetMemorySize");
    EXPECT_STREQ(debug_syscall[90], "SYSCALL_RFU089_iReferEventFlagStatus");
    EXPECT_EQ(syscall_fct[90], SYSCALL_RFU090_iReferEventFlagStatus);
    EXPECT_STREQ(debug_syscall[111], "SYSCALL_GetOsdConfigParam2");
    // Numbers served by an earlier number's handler carry its label too.
    const int same[][2] = {{26, 20}, {27, 21}, {105, 101}};
    for (const auto& pair : same) {
        EXPECT_EQ(syscall_fct[pair[0]], syscall_fct[pair[1]]) << pair[0];
        EXPECT_STREQ(debug_syscall[pair[0]], debug_syscall[pair[1]]) << pair[0];
    }
    // Entries 128 to 255 have no call behind them; each maps to SYSCALL_NI and its label.
    for (int n = 128; n < 256; ++n) {
        EXPECT_EQ(syscall_fct[n], SYSCALL_NI) << n;
        EXPECT_STREQ(debug_syscall[n], "SYSCALL_NI") << n;
    }
    for (int n = 0; n < 128; ++n) EXPECT_NE(syscall_fct[n], nullptr) << n;
}

TEST_F(SyscallDispatch, ResetCopiesTheBuiltInTableAndForgetsInstalledCalls) {
    syscall_fct_ns[12] = SYSCALL_NULL;
    Ps2Bios.UserSyscallAddr[12] = 0x00200000;
    // Both the handler and the recorded user address of entry 12 were changed above, so the loop
    // checks that the reset undoes each kind of change.
    ResetSyscallTables();
    for (int n = 0; n < 256; ++n) {
        EXPECT_EQ(syscall_fct_ns[n], syscall_fct[n]) << n;
        EXPECT_EQ(Ps2Bios.UserSyscallAddr[n], 0xFFFFFFFFu) << n;
    }
}

TEST_F(SyscallDispatch, NumbersAbove127PauseAndAlwaysTrace) {
    SetV0(0x1234);
    Call(0x80);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    // The PC is left on the syscall itself rather than moved past it. The trace is written here
    // even though debug_print_syscall is off, unlike the FullReset case below.
    EXPECT_EQ(MipsCpu.PC, CALL_SITE);
    EXPECT_EQ(V0(), 0x1234u);
    ASSERT_EQ(Captured().bios.size(), 1u);
    EXPECT_EQ(Captured().bios[0], "00100000:SYSCALL_NI\n");
}

TEST_F(SyscallDispatch, UnsupportedCallPausesOnTheSyscallEveryTime) {
    SetV0(0x77);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // RunState is set back to running before each attempt, so the second attempt shows the
        // pause happens every time and not just once.
        MipsCpu.RunState = RUNSTATE_RUNNING;
        Call(0);  // FullReset
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
        EXPECT_EQ(MipsCpu.PC, CALL_SITE);
        EXPECT_EQ(V0(), 0x77u);
    }
    EXPECT_TRUE(Captured().bios.empty()) << "no trace while tracing is off";
    // With the switch on, the same unsupported call leaves exactly one trace line holding its
    // label.
    debug_print_syscall = 1;
    Call(0);
    ASSERT_EQ(Captured().bios.size(), 1u);
    EXPECT_EQ(Captured().bios[0], "00100000:SYSCALL_RFU000_FullReset\n");
}

TEST_F(SyscallDispatch, IgnoredCallOnlyAdvances) {
    const int ignored[] = {1, 14, 74, 75, 79, 91, 97, 98};
    for (int n : ignored) {
        SetV0(0x5A5A);
        MipsCpu.RunState = RUNSTATE_RUNNING;
        // Two arguments are passed to show that ignored calls put nothing into v0, whatever their
        // arguments.
        Call(n, {0x10, 0x20});
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4) << n;
        EXPECT_EQ(V0(), 0x5A5Au) << n;
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING) << n;
    }
}

TEST_F(SyscallDispatch, PcAdvanceCarriesIntoTheUpperHalf) {
    MipsCpu.GPR[REG_V1].UD[0] = 1;
    // 0xFFFFFFFC plus 4 gives 0x100000000, so the advance is done in 64 bits and does not wrap to
    // 0.
    MipsCpu.PC = 0x00000000FFFFFFFCull;
    SYSCALL();
    EXPECT_EQ(MipsCpu.PC, 0x0000000100000000ull);
}

TEST_F(SyscallDispatch, ExitRecordsTheCodeAndPauses) {
    // AlreadyPrint is cleared so that this Exit writes its stop message.
    AlreadyPrint = 0;
    Call(4, {7});
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE);
    EXPECT_TRUE(GuestExit.Called);
    EXPECT_EQ(GuestExit.Code, 7u);
    EXPECT_TRUE(zorvan_test::EmuOutputContains("Interpreter Stop ( Syscall Exit )"));

    // The message is written once in the process; the code is recorded each time.
    zorvan_test::ClearCapturedOutput();
    // Only the low 32 bits of the argument are recorded: 0xFFFFFFFFFFFFFF03 becomes 0xFFFFFF03.
    Call(4, {0xFFFFFFFFFFFFFF03ull});
    EXPECT_EQ(GuestExit.Code, 0xFFFFFF03u);
    EXPECT_FALSE(zorvan_test::EmuOutputContains("Interpreter Stop"));
}

}  // namespace
