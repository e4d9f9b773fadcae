// Thread kernel calls: creation, ids and rows, starting with the caller's
// registers, sleep and wake-up, exit, status, and the rejection of ids that
// name no thread.
#include <gtest/gtest.h>

#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel_test_support.h"

using namespace kernel_test;

namespace {

constexpr u32 ENTRY = 0x00200000;
constexpr u32 STACK = 0x00600000;

class ThreadCalls : public ::testing::Test {
protected:
    void SetUp() override { zorvan_test::ResetMachine(); }

    // Creates and starts a thread from thread 0; the scheduler switches to it.
    s16 startThread(u32 priority, u64 argument = 0) {
        const s16 id = s16(CreateThreadWith(priority, ENTRY, STACK));
        Call(START_THREAD, {u64(id), argument});
        return id;
    }
};

TEST_F(ThreadCalls, ProgramStartHasThreadZeroRunning) {
    EXPECT_EQ(Ps2Bios.ThreadCount, 1);
    EXPECT_EQ(Ps2Bios.CurrentThread, 0);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), std::vector<s16>{0});
    EXPECT_TRUE(QueueIds(Ps2Bios.WaitQueue).empty());
    EXPECT_EQ(ThreadParam(0).status, 1u);
    EXPECT_EQ(ThreadParam(0).entry_add, 0x00100000u);
    EXPECT_EQ(Ps2Bios.ThreadTable[0][0].Param, &Ps2Bios.MainThreadParam);
}

TEST_F(ThreadCalls, CreateThreadStoresADormantCopyInThePriorityRow) {
    const u64 id = CreateThreadWith(30);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(Ps2Bios.ThreadCount, 2);
    const ThreadSlot& slot = Ps2Bios.ThreadTable[30][0];
    ASSERT_NE(slot.Param, nullptr);
    EXPECT_EQ(slot.Id, 1);
    EXPECT_EQ(slot.Param->status, 0x10u);
    EXPECT_EQ(slot.Param->entry_add, ENTRY);
    EXPECT_EQ(slot.Param->stack_add, STACK);
    EXPECT_EQ(slot.Param->gpReg_add, 0x00180000u);
    EXPECT_TRUE(QueueIds(Ps2Bios.ReadyQueue) == std::vector<s16>{0}) << "creating does not queue";
}

TEST_F(ThreadCalls, PrioritiesAreBoundedToTheTableRows) {
    struct Case {
        u32 priority;
        int row;
        u32 guestWordAfter;
    };
    // Negative priorities are rewritten to 0 in the guest's block; those above
    // 255 share the last row.
    const Case cases[] = {{0, 0, 0}, {127, 127, 127}, {255, 255, 255},
                          {256, 255, 256}, {0x7FFFFFFF, 255, 0x7FFFFFFF}, {u32(-5), 0, 0}};
    for (const Case& c : cases) {
        zorvan_test::ResetMachine();
        const s16 id = s16(CreateThreadWith(c.priority));
        ASSERT_EQ(id, 1) << c.priority;
        ASSERT_NE(Thread_GetThreadParamById(id), nullptr);
        EXPECT_EQ(Thread_GetThreadParamById(id), &Ps2Bios.ThreadTable[c.row][c.row == 0 ? 1 : 0]) << c.priority;
        u32 word = 0;
        CopyFromMainRam(&word, PARAM_BLOCK + 20, 4);
        EXPECT_EQ(word, c.guestWordAfter) << c.priority;
    }
}

TEST_F(ThreadCalls, IdsStayUniqueAcrossPriorityRows) {
    EXPECT_EQ(CreateThreadWith(0), 1u);
    EXPECT_EQ(CreateThreadWith(30), 2u);
    EXPECT_EQ(CreateThreadWith(30), 3u) << "one more than the largest id in the whole table";
    EXPECT_EQ(CreateThreadWith(5), 4u);
    EXPECT_EQ(Thread_GetThreadParamById(2), &Ps2Bios.ThreadTable[30][0]);
    EXPECT_EQ(Thread_GetThreadParamById(3), &Ps2Bios.ThreadTable[30][1]);
    EXPECT_EQ(Thread_GetThreadParamById(4), &Ps2Bios.ThreadTable[5][0]);
    EXPECT_EQ(Thread_GetFreeID(), 5);
}

TEST_F(ThreadCalls, CreateThreadFailsOnceTheTableIsFull) {
    for (int i = 1; i < MAX_THREADS; ++i) ASSERT_EQ(CreateThreadWith(u32(i % 7)), u64(i));
    EXPECT_EQ(Ps2Bios.ThreadCount, 256);
    EXPECT_EQ(CreateThreadWith(1), ALL_ONES_64);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(Ps2Bios.ThreadCount, 256);
}

TEST_F(ThreadCalls, StartThreadSwitchesToTheNewThreadWithTheCallersRegisters) {
    MipsCpu.GPR[REG_GP].UD[0] = 0x00190000;
    MipsCpu.GPR[8].UD[1] = 0x1111222233334444ull;
    MipsCpu.HI.UD[0] = 0x77;
    MipsCpu.FPR[3] = 0x3F800000;
    const s16 id = startThread(10, 0xAB);
    EXPECT_EQ(Ps2Bios.CurrentThread, id);
    EXPECT_EQ(MipsCpu.PC, ENTRY);
    EXPECT_EQ(MipsCpu.GPR[REG_SP].UD[0], STACK);
    EXPECT_EQ(MipsCpu.GPR[REG_A0].UD[0], 0xABu);
    EXPECT_EQ(MipsCpu.GPR[REG_GP].UD[0], 0x00190000u);
    EXPECT_EQ(MipsCpu.GPR[8].UD[1], 0x1111222233334444ull);
    EXPECT_EQ(MipsCpu.HI.UD[0], 0x77u);
    EXPECT_EQ(MipsCpu.FPR[3], 0x3F800000u);
    EXPECT_EQ(ThreadParam(id).status, 1u);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{0, id}));
    // The caller's context was saved with the call's result and the next PC.
    const ThreadSlot& caller = Ps2Bios.ThreadTable[0][0];
    EXPECT_EQ(caller.PC, CALL_SITE + 4);
    EXPECT_EQ(caller.GPR[REG_V0].UD[0], u64(id));
}

TEST_F(ThreadCalls, StartThreadOfAnUnknownIdChangesNothing) {
    SetV0(0x4444);
    Call(START_THREAD, {42, 0});
    EXPECT_EQ(V0(), 0x4444u);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(Ps2Bios.CurrentThread, 0);
}

TEST_F(ThreadCalls, CallsNamingNoThreadAreRejected) {
    CreateThreadWith(3);  // id 1 exists; 0 runs
    const u32 destination = 0x00510000;
    const s64 calls[] = {EXIT_THREAD, WAKEUP_THREAD, CANCEL_WAKEUP_THREAD, REFER_THREAD_STATUS};
    const u64 ids[] = {2, 200, 0xFFFF, 0x7FFF};
    for (s64 call : calls) {
        for (u64 id : ids) {
            if (call == EXIT_THREAD && id > 0xFF) continue;  // ExitThread reads the low byte only
            CopyToMainRam(destination, "untouched", 10);
            SetV0(0);
            Call(call, {id, destination});
            EXPECT_EQ(V0(), ALL_ONES_64) << "call " << call << " id " << id;
            EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4) << "call " << call;
            char text[10];
            CopyFromMainRam(text, destination, 10);
            EXPECT_STREQ(text, "untouched");
        }
    }
    EXPECT_EQ(Ps2Bios.CurrentThread, 0);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), std::vector<s16>{0});
}

TEST_F(ThreadCalls, SleepingAloneKeepsRunningAsWaiting) {
    Call(SLEEP_THREAD);
    EXPECT_EQ(V0(), 0u);
    EXPECT_EQ(Ps2Bios.CurrentThread, 0);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(ThreadParam(0).status, 4u);
    EXPECT_EQ(QueueIds(Ps2Bios.WaitQueue), std::vector<s16>{0});
    EXPECT_TRUE(QueueIds(Ps2Bios.ReadyQueue).empty());
}

TEST_F(ThreadCalls, SleeperWithNoOtherReadyThreadIsPutBackAtOnce) {
    CreateThreadWith(1);  // dormant: two threads exist, only 0 can run
    Call(SLEEP_THREAD);
    EXPECT_EQ(Ps2Bios.CurrentThread, 0);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(ThreadParam(0).status, 4u);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), std::vector<s16>{0});
    EXPECT_TRUE(QueueIds(Ps2Bios.WaitQueue).empty());
}

TEST_F(ThreadCalls, SleepAndWakeupSwitchBetweenThreads) {
    const s16 worker = startThread(1);
    Call(SLEEP_THREAD);  // the worker sleeps; thread 0 resumes after its StartThread
    EXPECT_EQ(Ps2Bios.CurrentThread, 0);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(V0(), u64(worker)) << "thread 0 sees its StartThread result";
    EXPECT_EQ(ThreadParam(worker).status, 4u);

    Call(WAKEUP_THREAD, {u64(worker)});
    EXPECT_EQ(Ps2Bios.CurrentThread, worker);
    EXPECT_EQ(V0(), u64(worker)) << "the worker sees its SleepThread result";
    EXPECT_EQ(ThreadParam(worker).status, 1u);
    EXPECT_EQ(Ps2Bios.ThreadTable[0][0].GPR[REG_V0].UD[0], u64(worker)) << "WakeupThread's result was saved";
}

TEST_F(ThreadCalls, WakeupOfARunningThreadIsCountedAndConsumedBySleep) {
    Call(WAKEUP_THREAD, {0});
    EXPECT_EQ(ThreadParam(0).wakeupCount, 1u);
    Call(SLEEP_THREAD);
    EXPECT_EQ(ThreadParam(0).wakeupCount, 0u);
    EXPECT_EQ(ThreadParam(0).status, 1u) << "a pending wake-up keeps it running";
    Call(WAKEUP_THREAD, {0});
    Call(WAKEUP_THREAD, {0});
    Call(CANCEL_WAKEUP_THREAD, {0});
    EXPECT_EQ(V0(), 2u);
    EXPECT_EQ(ThreadParam(0).wakeupCount, 0u);
}

TEST_F(ThreadCalls, ResultWidthsAndExtensions) {
    MipsCpu.GPR[REG_V0].UD[1] = 0x5555;
    const s16 id = s16(CreateThreadWith(2));
    // Only the low 16 bits of a0 name the thread.
    Call(WAKEUP_THREAD, {0xFFFF0000ull | u64(id)});
    EXPECT_EQ(V0(), u64(id));
    Call(CHANGE_THREAD_PRIORITY, {u64(id), 0xFFFFFFFF00000080ull});
    EXPECT_EQ(V0(), 0x80u);
    Call(CHANGE_THREAD_PRIORITY, {u64(id), 0xFFFFFFFFull});
    EXPECT_EQ(V0(), 0xFFFFFFFFull) << "zero-extended";
    Call(GET_THREAD_ID);
    EXPECT_EQ(V0(), 0u);
    Call(ROTATE_THREAD_READY_QUEUE, {0x1FF});
    EXPECT_EQ(V0(), 0xFFu) << "the low byte, zero-extended";
    EXPECT_EQ(MipsCpu.GPR[REG_V0].UD[1], 0x5555u) << "the upper half of v0 is never touched";
}

TEST_F(ThreadCalls, ReferThreadStatusCopiesTheParameterWords) {
    const s16 id = s16(CreateThreadWith(9));
    const u32 destination = 0x00520000;
    Call(REFER_THREAD_STATUS, {u64(id), destination});
    EXPECT_EQ(V0(), 0x10u);
    u32 words[12];
    CopyFromMainRam(words, destination, sizeof words);
    EXPECT_EQ(words[0], 0x10u);
    EXPECT_EQ(words[1], ENTRY);
    EXPECT_EQ(words[2], STACK);
    EXPECT_EQ(words[5], 9u);
    Call(REFER_THREAD_STATUS, {u64(id), 0});
    EXPECT_EQ(V0(), 0x10u) << "address 0 copies nothing but answers";
}

TEST_F(ThreadCalls, ExitThreadMakesTheThreadDormantAndRunsAnother) {
    const s16 worker = startThread(1);
    Call(EXIT_THREAD, {u64(worker)});
    EXPECT_EQ(ThreadParam(worker).status, 0x10u);
    EXPECT_EQ(Ps2Bios.CurrentThread, 0);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_FALSE(IsPresentInQueue(Ps2Bios.ReadyQueue, worker));
    EXPECT_EQ(Ps2Bios.ThreadCount, 2) << "the slot stays";

    // It can be started again.
    Call(START_THREAD, {u64(worker), 5});
    EXPECT_EQ(Ps2Bios.CurrentThread, worker);
    EXPECT_EQ(MipsCpu.PC, ENTRY);
}

TEST_F(ThreadCalls, ExitOfTheLastReadyThreadBringsBackThreadZero) {
    const s16 worker = startThread(1);
    Call(EXIT_THREAD, {0});  // thread 0 leaves the ready queue
    Call(SLEEP_THREAD);      // nobody else is ready: the worker is put back
    Call(EXIT_THREAD, {u64(worker)});
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), std::vector<s16>{0});
    EXPECT_EQ(Ps2Bios.CurrentThread, 0);
}

TEST_F(ThreadCalls, RotateReadyQueueStopsAtThePriority) {
    // Ready queue built by hand: 0 (priority 0), 1 (5), 2 (7), 3 (5).
    for (u32 priority : {5u, 7u, 5u}) CreateThreadWith(priority);
    InitQueue(Ps2Bios.ReadyQueue);
    for (s16 id : {0, 1, 2, 3}) AddLastQueue(Ps2Bios.ReadyQueue, id);
    for (s16 id : {1, 2, 3}) Thread_GetThreadParamById(id)->Param->status = 2;
    Call(ROTATE_THREAD_READY_QUEUE, {7});
    // Rotated until 2 was at the head; the scheduler switched to it and rotated once more.
    EXPECT_EQ(Ps2Bios.CurrentThread, 2);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{3, 0, 1, 2}));
}

TEST_F(ThreadCalls, RotateWithAnUnknownPriorityStopsAfterAFullTurn) {
    CreateThreadWith(5);
    Ps2Bios.ReadyQueue.Ids[1] = 1;
    Call(ROTATE_THREAD_READY_QUEUE, {99});
    // Three rotations (more than the two threads), then the scheduler's switch and rotation.
    EXPECT_EQ(Ps2Bios.CurrentThread, 1);
    EXPECT_EQ(Ps2Bios.ThreadTable[0][0].GPR[REG_V0].UD[0], 99u) << "the caller's saved result";
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{0, 1}));
}

TEST_F(ThreadCalls, RotateOfAnEmptyReadyQueueReadsNoThread) {
    InitQueue(Ps2Bios.ReadyQueue);
    Call(ROTATE_THREAD_READY_QUEUE, {3});
    EXPECT_EQ(V0(), 3u);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
}

}  // namespace
