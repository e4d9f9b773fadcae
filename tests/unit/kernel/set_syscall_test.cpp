// SetSyscall (call 116): what each address installs, the lock and unlock
// numbers, and running a guest-installed call.
#include <gtest/gtest.h>

#include "kernel/ps2bios.h"
#include "kernel/syscall_handlers.h"
#include "kernel_test_support.h"

using namespace kernel_test;

namespace {

// Exercises kernel call 116 through the Call helper. Each test resets the machine, issues
// SetSyscall with a number and an address, and then inspects syscall_fct_ns,
// Ps2Bios.UserSyscallAddr, v0 and the PC. CanSetSyscall is the shared lock flag. It is set back to
// 1 both before and after each test, so a test that leaves it locked cannot affect the next one.
// The later tests install a call and then issue it, checking that guest code at the installed
// address runs and that control comes back just after the syscall.
constexpr s64 SET_SYSCALL = 116;
constexpr u32 USER_CALL_CODE = 0x00200000;

class SetSyscall : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        CanSetSyscall = 1;
    }
    void TearDown() override { CanSetSyscall = 1; }
};

TEST_F(SetSyscall, AddressChoosesTheInstalledHandler) {
    struct Case {
        u64 number;
        u32 address;
        OpHandler installed;
        u32 entry;
    };
    // Each row runs against freshly reset tables. The entry is the low byte of the number, negated
    // when negative as a signed byte. For example, 0x1F0 has low byte 0xF0, which is -16, so it
    // lands in entry 16.
    const Case cases[] = {
        {20, 0, SYSCALL_NULL, 20},
        {20, 1, SYSCALL_NULL, 20},  // the do-nothing handler, not a jump to 1
        {21, 0x80075000, SYSCALL_NULL, 21},
        {22, 0x80076000, SYSCALL_NULL, 22},
        {23, USER_CALL_CODE, SYCALL_ExecUserDef, 23},
        {u64(-24), USER_CALL_CODE, SYCALL_ExecUserDef, 24},  // negative numbers are negated
        {0x1F0, USER_CALL_CODE, SYCALL_ExecUserDef, 16},     // -16 in the low byte
    };
    for (const Case& c : cases) {
        ResetSyscallTables();
        SetV0(0xABCD);
        Call(SET_SYSCALL, {c.number, c.address, 0});
        EXPECT_EQ(syscall_fct_ns[c.entry], c.installed) << "address " << std::hex << c.address;
        // Only the user-defined handler records its address. Every other row expects the
        // 0xFFFFFFFF that ResetSyscallTables leaves.
        const u32 expectedUser = c.installed == SYCALL_ExecUserDef ? c.address : 0xFFFFFFFFu;
        EXPECT_EQ(Ps2Bios.UserSyscallAddr[c.entry], expectedUser) << c.entry;
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
        EXPECT_EQ(V0(), 0xABCDu) << "SetSyscall writes no result";
    }
}

TEST_F(SetSyscall, Number128LocksInstallationUntilNumber1Unlocks) {
    Call(SET_SYSCALL, {128, USER_CALL_CODE});
    EXPECT_EQ(CanSetSyscall, 0);
    EXPECT_EQ(syscall_fct_ns[128], SYSCALL_NI) << "the locking call installs nothing";

    // While locked, entry 30 still matches the built-in table, as ResetMachine left it.
    Call(SET_SYSCALL, {30, USER_CALL_CODE});
    EXPECT_EQ(syscall_fct_ns[30], syscall_fct[30]) << "locked: nothing changes";

    Call(SET_SYSCALL, {1, USER_CALL_CODE});
    EXPECT_EQ(CanSetSyscall, 1);
    EXPECT_EQ(syscall_fct_ns[1], syscall_fct[1]) << "the unlocking call itself installs nothing";

    Call(SET_SYSCALL, {30, USER_CALL_CODE});
    EXPECT_EQ(syscall_fct_ns[30], SYCALL_ExecUserDef);

    // Number 1 while unlocked is an ordinary installation.
    Call(SET_SYSCALL, {1, USER_CALL_CODE});
    EXPECT_EQ(syscall_fct_ns[1], SYCALL_ExecUserDef);
}

TEST_F(SetSyscall, NullHandlerOnlyAdvances) {
    Call(SET_SYSCALL, {40, 0});
    SetV0(0x99);
    Call(40);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(V0(), 0x99u);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
}

TEST_F(SetSyscall, InstalledCallRunsGuestCodeAndKeepsItsResult) {
    zorvan_test::PutInstructions(USER_CALL_CODE, {Addiu(REG_V0, 0, 0x55), Jr(REG_RA), Nop});
    Call(SET_SYSCALL, {45, USER_CALL_CODE});
    // ra is given a known value before the call, so the check afterwards shows it is the same once
    // the guest code has returned through jr ra.
    MipsCpu.GPR[REG_RA].UD[0] = 0x00123450;
    Call(45);
    EXPECT_EQ(V0(), 0x55u);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(MipsCpu.GPR[REG_RA].UD[0], 0x00123450u);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
}

TEST_F(SetSyscall, InstalledCallJumpingToZeroReturnsAfterTheSyscall) {
    // Jr(0) jumps through register 0, that is to address 0. The expectation is that this too lands
    // just after the syscall, with ra unchanged.
    zorvan_test::PutInstructions(USER_CALL_CODE, {Addiu(REG_V0, 0, 3), Jr(0), Nop});
    Call(SET_SYSCALL, {46, USER_CALL_CODE});
    MipsCpu.GPR[REG_RA].UD[0] = 0x00123450;
    Call(46);
    EXPECT_EQ(V0(), 3u);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(MipsCpu.GPR[REG_RA].UD[0], 0x00123450u);
}

}  // namespace
