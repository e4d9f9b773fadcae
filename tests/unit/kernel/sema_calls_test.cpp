// Semaphore kernel calls: counts, blocking and release order, deletion with
// waiters, result widths, and the rejection of ids that name no semaphore.
#include <gtest/gtest.h>

#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel_test_support.h"

using namespace kernel_test;
using zorvan_test::EmuOutputContains;

namespace {

class SemaCalls : public ::testing::Test {
protected:
    void SetUp() override { zorvan_test::ResetMachine(); }

    const SemaParamCopy& sema(u64 id) { return *Ps2Bios.SemaTable[id].Param; }

    // Threads 1 and 2 started, then both blocked on the semaphore in that
    // order; thread 0 runs again afterwards.
    void blockTwoThreadsOn(u64 id) {
        for (int i = 0; i < 2; ++i) {
            const u64 thread = CreateThreadWith(1);
            Call(START_THREAD, {thread, 0});
            Call(WAIT_SEMA, {id});
        }
        ASSERT_EQ(Ps2Bios.CurrentThread, 0);
    }
};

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

TEST_F(SemaCalls, CreateSemaFailsWhenAll32AreInUse) {
    for (u64 i = 0; i < MAX_SEMAPHORES; ++i) ASSERT_EQ(CreateSemaWith(1), i);
    EXPECT_EQ(CreateSemaWith(1), ALL_ONES_64);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
}

TEST_F(SemaCalls, CallsNamingNoSemaphoreAreRejected) {
    CreateSemaWith(1);  // id 0 in use
    const s64 calls[] = {DELETE_SEMA, SIGNAL_SEMA, I_SIGNAL_SEMA, WAIT_SEMA, POLL_SEMA, I_POLL_SEMA, REFER_SEMA_STATUS};
    const u64 ids[] = {5, 31, 32, 0xFFFFFFFF, 0xFFFF};
    const u32 destination = 0x00530000;
    for (s64 call : calls) {
        for (u64 id : ids) {
            if (call == DELETE_SEMA && id > 0xFF) continue;  // DeleteSema reads the low byte only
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
    EXPECT_EQ(Ps2Bios.CurrentThread, 0);
    EXPECT_EQ(MipsCpu.GPR[REG_V0].UD[1], 0x1234u);
}

TEST_F(SemaCalls, IPollSemaAnnouncesItselfThenPolls) {
    const u64 id = CreateSemaWith(1);
    Call(I_POLL_SEMA, {id});
    EXPECT_TRUE(EmuOutputContains("(x)[BIOS]iPollSema\n"));
    EXPECT_EQ(V0(), id);
    EXPECT_EQ(sema(id).count, 0);
}

TEST_F(SemaCalls, NegativeCountNeitherBlocksNorCounts) {
    const u64 id = CreateSemaWith(0);
    Ps2Bios.SemaTable[id].Param->count = -1;  // as the SIF bridge leaves it
    CreateThreadWith(1);
    Call(WAIT_SEMA, {id});
    EXPECT_EQ(Ps2Bios.CurrentThread, 0);
    EXPECT_EQ(ThreadParam(0).status, 1u);
    Call(SIGNAL_SEMA, {id});
    EXPECT_EQ(sema(id).count, -1);
}

TEST_F(SemaCalls, WaitBlocksAndSignalReleasesTheMostRecentWaiter) {
    const u64 id = CreateSemaWith(0);
    blockTwoThreadsOn(id);
    EXPECT_EQ(sema(id).wait_threads, 2u);
    EXPECT_EQ(QueueIds(Ps2Bios.SemaTable[id].Waiters), (std::vector<s16>{2, 1}));
    EXPECT_EQ(QueueIds(Ps2Bios.WaitQueue), (std::vector<s16>{1, 2}));
    EXPECT_EQ(ThreadParam(1).status, 4u);
    EXPECT_EQ(ThreadParam(1).waitType, 2u);
    EXPECT_EQ(ThreadParam(1).waitId, id);

    Call(SIGNAL_SEMA, {id});
    EXPECT_EQ(Ps2Bios.CurrentThread, 2);
    EXPECT_EQ(sema(id).count, 0) << "a release does not count";
    EXPECT_EQ(sema(id).wait_threads, 1u);
    EXPECT_EQ(ThreadParam(2).status, 1u);
    EXPECT_EQ(ThreadParam(2).waitType, 0u);
    EXPECT_EQ(ThreadParam(2).waitId, 0xFFFFFFFFu);
    EXPECT_EQ(QueueIds(Ps2Bios.WaitQueue), std::vector<s16>{1});
    EXPECT_EQ(V0(), id) << "thread 2 resumes with its WaitSema result";
}

TEST_F(SemaCalls, ReleasedThreadBorrowedByTheSchedulerIsQueuedOnce) {
    const u64 a = CreateSemaWith(0);
    const u64 b = CreateSemaWith(0);
    const u64 worker = CreateThreadWith(1);
    Call(START_THREAD, {worker, 0});
    Call(WAIT_SEMA, {a});  // the worker blocks on a; thread 0 runs
    Call(WAIT_SEMA, {b});  // thread 0 blocks on b; nobody is ready, the worker is borrowed
    ASSERT_EQ(Ps2Bios.CurrentThread, worker);
    Call(SIGNAL_SEMA, {b});  // the worker releases thread 0, which runs
    ASSERT_EQ(Ps2Bios.CurrentThread, 0);
    Call(SIGNAL_SEMA, {a});  // thread 0 releases the worker, already in the ready queue
    int copies = 0;
    for (s16 queued : Ps2Bios.ReadyQueue.Ids) copies += queued == s16(worker);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(Ps2Bios.CurrentThread, worker);
}

TEST_F(SemaCalls, WakeupOfAThreadWaitingOnASemaphoreTakesItOffThatQueue) {
    const u64 id = CreateSemaWith(0);
    blockTwoThreadsOn(id);
    Call(WAKEUP_THREAD, {1});
    EXPECT_EQ(Ps2Bios.CurrentThread, 1);
    EXPECT_EQ(sema(id).wait_threads, 1u);
    EXPECT_EQ(QueueIds(Ps2Bios.SemaTable[id].Waiters), std::vector<s16>{2});
    EXPECT_EQ(ThreadParam(1).waitType, 0u);
}

TEST_F(SemaCalls, DeleteWithWaitersReadiesThemAll) {
    const u64 id = CreateSemaWith(0);
    blockTwoThreadsOn(id);
    Call(DELETE_SEMA, {id});
    EXPECT_FALSE(Ps2Bios.SemaInUse[id]);
    EXPECT_EQ(Ps2Bios.SemaTable[id].Param, nullptr);
    EXPECT_TRUE(QueueIds(Ps2Bios.WaitQueue).empty());
    EXPECT_EQ(ThreadParam(1).waitId, 0xFFFFFFFFu);
    // Released head first: 2, then 1 in front of it; the scheduler ran thread 1.
    EXPECT_EQ(Ps2Bios.CurrentThread, 1);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{2, 0, 1}));
    EXPECT_EQ(Ps2Bios.ThreadTable[0][0].GPR[REG_V0].UD[0], id);
}

TEST_F(SemaCalls, DeleteMarksTheCallerRunningWhenItWasAWaiter) {
    const u64 id = CreateSemaWith(0);
    Call(WAIT_SEMA, {id});  // alone: thread 0 stays running but is queued as a waiter
    ASSERT_EQ(ThreadParam(0).status, 4u);
    Call(DELETE_SEMA, {id});
    EXPECT_EQ(ThreadParam(0).status, 1u);
    EXPECT_EQ(V0(), id);
}

TEST_F(SemaCalls, DeleteOfAFreeIdAnswers0xFFFFFFFF) {
    Call(DELETE_SEMA, {3});
    EXPECT_EQ(V0(), ALL_ONES_32);
}

TEST_F(SemaCalls, ReferSemaStatusCopiesTheSixWords) {
    const u64 id = CreateSemaWith(4, 9);
    const u32 destination = 0x00540000;
    SetV0(0x77);
    Call(REFER_SEMA_STATUS, {id, destination});
    s32 words[6];
    CopyFromMainRam(words, destination, sizeof words);
    EXPECT_EQ(words[0], 4);
    EXPECT_EQ(words[1], 9);
    EXPECT_EQ(words[2], 4);
    EXPECT_EQ(words[3], 0);
    EXPECT_EQ(V0(), 0x77u) << "no result";
}

}  // namespace
