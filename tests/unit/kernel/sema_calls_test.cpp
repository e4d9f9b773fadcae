// Semaphore kernel calls: counts, blocking and release order (first come,
// first released), waits that never end early, deletion with
// waiters, result widths, and the rejection of ids that name no semaphore.
#include <gtest/gtest.h>

#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel_test_support.h"

using namespace kernel_test;
using zorvan_test::EmuOutputContains;

namespace {

// Every test starts from a reset machine with no semaphores in use.
class SemaCalls : public ::testing::Test {
protected:
    void SetUp() override { zorvan_test::ResetMachine(); }

    // Returns a reference through the table's Param pointer; after DeleteSema that pointer is
    // null, so use this only for ids in use.
    const SemaParamCopy& sema(u64 id) { return *Ps2Bios.SemaTable[id].Param; }

    // Threads 2 and 3 started above the main thread, each blocking on the
    // semaphore at once, in that order; the main thread runs again afterwards.
    void blockTwoThreadsOn(u64 id) {
        // Main drops to 50 so that each thread started at priority 1 takes over at once, blocks in
        // WaitSema, and gives the CPU back to main.
        Call(CHANGE_THREAD_PRIORITY, {u64(MAIN_ID), 50});
        for (int i = 0; i < 2; ++i) {
            const u64 thread = CreateThreadWith(1);
            Call(START_THREAD, {thread, 0});
            ASSERT_EQ(Ps2Bios.CurrentThread, s16(thread));
            Call(WAIT_SEMA, {id});
        }
        ASSERT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    }
};

// Ids go to the lowest free slot: 0, then 1, then 0 again once 0 is deleted.
TEST_F(SemaCalls, CreateSemaTakesTheLowestFreeIdAndItsInitialCount) {
    EXPECT_EQ(CreateSemaWith(3), 0u);
    EXPECT_EQ(sema(0).count, 3);
    EXPECT_EQ(sema(0).max_count, 10u);
    EXPECT_EQ(sema(0).wait_threads, 0u) << "the guest's word is not taken";
    EXPECT_EQ(sema(0).attr, 1u);
    EXPECT_EQ(CreateSemaWith(0), 1u);
    Call(DELETE_SEMA, {0});
    EXPECT_EQ(CreateSemaWith(1), 0u) << "a freed id is reused";
}

// Once all MAX_SEMAPHORES ids are taken, the answer is -1 in all 64 bits.
TEST_F(SemaCalls, CreateSemaFailsWhenAll32AreInUse) {
    for (u64 i = 0; i < MAX_SEMAPHORES; ++i) ASSERT_EQ(CreateSemaWith(1), i);
    EXPECT_EQ(CreateSemaWith(1), ALL_ONES_64);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
}

TEST_F(SemaCalls, CallsNamingNoSemaphoreAreRejected) {
    CreateSemaWith(1);  // id 0 in use
    // The ids are a free id (5), the last slot (31), one past the table (32) and two wide values.
    // The count of semaphore 0 is checked afterwards to show that no call reached id 0 through
    // truncation.
    const s64 calls[] = {DELETE_SEMA, SIGNAL_SEMA, I_SIGNAL_SEMA, WAIT_SEMA, POLL_SEMA, I_POLL_SEMA, REFER_SEMA_STATUS};
    const u64 ids[] = {5, 31, 32, 0xFFFFFFFF, 0xFFFF};
    const u32 destination = 0x00530000;
    for (s64 call : calls) {
        for (u64 id : ids) {
            if (call == DELETE_SEMA && id > 0xFF) continue;  // DeleteSema reads the low byte only
            // Ten bytes, so the NUL is included and a partial write would also show up.
            CopyToMainRam(destination, "untouched", 10);
            SetV0(0);
            Call(call, {id, destination});
            EXPECT_EQ(V0(), ALL_ONES_32) << "call " << call << " id " << id;
            EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4) << "call " << call;
            char text[10];
            CopyFromMainRam(text, destination, 10);
            EXPECT_STREQ(text, "untouched") << "call " << call;
        }
    }
    EXPECT_EQ(sema(0).count, 1);
}

// v0's upper 64 bits are set first; they must survive, so answers write only the low half. Count
// 1, after a poll 0 and the answer is the id. The next poll fails and the count stays 0. Signal
// and iSignal raise it to 2, and Wait takes it to 1 without blocking.
TEST_F(SemaCalls, CountsAndResults) {
    const u64 id = CreateSemaWith(1);
    MipsCpu.GPR[REG_V0].UD[1] = 0x1234;
    Call(POLL_SEMA, {id});
    EXPECT_EQ(V0(), id);
    EXPECT_EQ(sema(id).count, 0);
    Call(POLL_SEMA, {id});
    EXPECT_EQ(V0(), ALL_ONES_32) << "0xFFFFFFFF, upper half 0";
    EXPECT_EQ(sema(id).count, 0);
    Call(SIGNAL_SEMA, {id});
    Call(I_SIGNAL_SEMA, {id});
    EXPECT_EQ(V0(), id);
    EXPECT_EQ(sema(id).count, 2);
    Call(WAIT_SEMA, {id});
    EXPECT_EQ(V0(), id);
    EXPECT_EQ(sema(id).count, 1);
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(MipsCpu.GPR[REG_V0].UD[1], 0x1234u);
}

TEST_F(SemaCalls, IPollSemaAnnouncesItselfThenPolls) {
    const u64 id = CreateSemaWith(1);
    Call(I_POLL_SEMA, {id});
    EXPECT_TRUE(EmuOutputContains("(x)[BIOS]iPollSema\n"));
    EXPECT_EQ(V0(), id);
    EXPECT_EQ(sema(id).count, 0);
}

// With the count at -1, WaitSema returns without blocking and SignalSema leaves the count at -1.
TEST_F(SemaCalls, NegativeCountNeitherBlocksNorCounts) {
    const u64 id = CreateSemaWith(0);
    Ps2Bios.SemaTable[id].Param->count = -1;  // as the SIF bridge leaves it
    CreateThreadWith(1);
    Call(WAIT_SEMA, {id});
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(ThreadParam(MAIN_ID).status, THREAD_RUNNING);
    Call(SIGNAL_SEMA, {id});
    EXPECT_EQ(sema(id).count, -1);
}

// Both waiters are in the semaphore's queue and the global wait queue, in the order they blocked.
TEST_F(SemaCalls, WaitBlocksAndSignalReleasesTheFirstWaiter) {
    const u64 id = CreateSemaWith(0);
    blockTwoThreadsOn(id);
    EXPECT_EQ(sema(id).wait_threads, 2u);
    EXPECT_EQ(QueueIds(Ps2Bios.SemaTable[id].Waiters), (std::vector<s16>{2, 3}));
    EXPECT_EQ(QueueIds(Ps2Bios.WaitQueue), (std::vector<s16>{2, 3}));
    EXPECT_EQ(ThreadParam(2).status, THREAD_WAITING);
    EXPECT_EQ(ThreadParam(2).waitType, THREAD_WAIT_SEMA);
    EXPECT_EQ(ThreadParam(2).waitId, id);

    // Thread 2, at priority 1, beats main at 50, so the signal switches to it. The count stays 0
    // because the signal goes to the waiter.
    Call(SIGNAL_SEMA, {id});
    EXPECT_EQ(Ps2Bios.CurrentThread, 2) << "released above the caller: it takes over";
    EXPECT_EQ(sema(id).count, 0) << "a release does not count";
    EXPECT_EQ(sema(id).wait_threads, 1u);
    EXPECT_EQ(ThreadParam(2).status, THREAD_RUNNING);
    EXPECT_EQ(ThreadParam(2).waitType, 0u);
    EXPECT_EQ(QueueIds(Ps2Bios.WaitQueue), std::vector<s16>{3});
    // v0 now belongs to thread 2, whose WaitSema answers the id.
    EXPECT_EQ(V0(), id) << "thread 2 resumes with its WaitSema result";
}

// The idle loop runs while main waits. iSignalSema releases main, which resumes after its syscall
// with the id as its WaitSema result.
TEST_F(SemaCalls, AWaitNeverEndsEarly) {
    const u64 id = CreateSemaWith(0);
    Call(WAIT_SEMA, {id});  // alone: nothing can run but the idle loop
    EXPECT_EQ(Ps2Bios.CurrentThread, IDLE_THREAD);
    EXPECT_EQ(ThreadParam(MAIN_ID).status, THREAD_WAITING);
    Call(I_SIGNAL_SEMA, {id});  // as a handler does while the CPU idles
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(V0(), id) << "the WaitSema result";
    EXPECT_EQ(ThreadParam(MAIN_ID).status, THREAD_RUNNING);
}

// WakeupThread answers the id and raises wakeupCount, but the thread stays blocked on the
// semaphore.
TEST_F(SemaCalls, WakeupOfAThreadWaitingOnASemaphoreIsOnlyCounted) {
    const u64 id = CreateSemaWith(0);
    blockTwoThreadsOn(id);
    Call(WAKEUP_THREAD, {2});
    EXPECT_EQ(V0(), 2u);
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(ThreadParam(2).status, THREAD_WAITING);
    EXPECT_EQ(ThreadParam(2).wakeupCount, 1u);
    EXPECT_EQ(sema(id).wait_threads, 2u);
}

// Both waiters become ready ahead of main, and the slot is freed with its Param set to null.
// Thread 2 now runs with v0 = -1, while main's saved v0 holds DeleteSema's answer, the id.
TEST_F(SemaCalls, DeleteWithWaitersReleasesThemAll) {
    const u64 id = CreateSemaWith(0);
    blockTwoThreadsOn(id);
    Call(DELETE_SEMA, {id});
    EXPECT_FALSE(Ps2Bios.SemaInUse[id]);
    EXPECT_EQ(Ps2Bios.SemaTable[id].Param, nullptr);
    EXPECT_TRUE(QueueIds(Ps2Bios.WaitQueue).empty());
    // Released in the order they waited, both above the caller.
    EXPECT_EQ(Ps2Bios.CurrentThread, 2);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{2, 3, MAIN_ID}));
    EXPECT_EQ(V0(), ALL_ONES_64) << "the released WaitSema answers -1";
    EXPECT_EQ(Ps2Bios.ThreadTable[0][0].GPR[REG_V0].UD[0], id) << "DeleteSema's own result";
}

// Deleting an id never created gives 0xFFFFFFFF.
TEST_F(SemaCalls, DeleteOfAFreeIdAnswers0xFFFFFFFF) {
    Call(DELETE_SEMA, {3});
    EXPECT_EQ(V0(), ALL_ONES_32);
}

// For CreateSemaWith(4, 9), the first four words read 4, 9, 4, 0, and the call answers the id.
TEST_F(SemaCalls, ReferSemaStatusCopiesTheSixWords) {
    const u64 id = CreateSemaWith(4, 9);
    const u32 destination = 0x00540000;
    Call(REFER_SEMA_STATUS, {id, destination});
    s32 words[6];
    CopyFromMainRam(words, destination, sizeof words);
    EXPECT_EQ(words[0], 4);
    EXPECT_EQ(words[1], 9);
    EXPECT_EQ(words[2], 4);
    EXPECT_EQ(words[3], 0);
    EXPECT_EQ(V0(), id) << "the semaphore's id";
}

}  // namespace
