// Thread kernel calls: creation, ids and rows, starting at the top of the
// stack, preemption by priority, sleep and wake-up, suspend and resume,
// terminate and delete, exit, status records, and the rejection of ids that
// name no thread or that a call's rule refuses.
#include <gtest/gtest.h>

#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "kernel_test_support.h"

using namespace kernel_test;

namespace {

// Checks the emulated kernel's thread calls through Call and the test-support helpers. Each test
// starts from ResetMachine, where the main thread is the only thread and sits in the first slot of
// row 0 of Ps2Bios.ThreadTable. Most tests first lower the main thread with lowerMain, so that a
// thread started afterwards at a smaller number preempts it. The ready queue, wait queue, statuses
// and saved slot contexts then show who runs and what each thread's v0 holds. A smaller priority
// number ranks higher: 10 preempts 50, and 30 waits behind 20.
constexpr u32 ENTRY = 0x00200000;
// ENTRY, STACK and BLOCK_GP are the entry, stack and gp that CreateThreadWith is expected to write
// into the guest's parameter block. The created threads' fields are compared against them.
constexpr u32 STACK = 0x00600000;
constexpr u32 STACK_SIZE = 0x1000;  // CreateThreadWith's block
constexpr u32 BLOCK_GP = 0x00180000;

class ThreadCalls : public ::testing::Test {
protected:
    void SetUp() override { zorvan_test::ResetMachine(); }

    // Creates a thread and starts it from the running thread.
    s16 startThread(u32 priority, u64 argument = 0) {
        // Whether the new thread takes over at once depends on its priority against the caller's;
        // the id is returned either way.
        const s16 id = s16(CreateThreadWith(priority, ENTRY, STACK));
        Call(START_THREAD, {u64(id), argument});
        return id;
    }

    // The main thread at a priority below the threads the test starts.
    void lowerMain(u32 priority = 50) { Call(CHANGE_THREAD_PRIORITY, {u64(MAIN_ID), priority}); }

    u32 status(s16 id) { return ThreadParam(id).status; }
};

TEST_F(ThreadCalls, ProgramStartHasTheMainThreadRunning) {
    EXPECT_EQ(Ps2Bios.ThreadCount, 1);
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), std::vector<s16>{MAIN_ID});
    EXPECT_TRUE(QueueIds(Ps2Bios.WaitQueue).empty());
    EXPECT_EQ(status(MAIN_ID), THREAD_RUNNING);
    EXPECT_EQ(ThreadParam(MAIN_ID).entry_add, 0x00100000u);
    // The main thread's slot points at the kernel's own MainThreadParam, not at a guest block.
    EXPECT_EQ(Ps2Bios.ThreadTable[0][0].Param, &Ps2Bios.MainThreadParam);
    Call(GET_THREAD_ID);
    EXPECT_EQ(V0(), u64(MAIN_ID));
}

TEST_F(ThreadCalls, CreateThreadStoresADormantCopyInThePriorityRow) {
    // The main thread already holds an id, so the first created thread receives FIRST_ID and
    // ThreadCount counts both.
    const u64 id = CreateThreadWith(30);
    EXPECT_EQ(id, u64(FIRST_ID));
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(Ps2Bios.ThreadCount, 2);
    const ThreadSlot& slot = Ps2Bios.ThreadTable[30][0];
    ASSERT_NE(slot.Param, nullptr);
    EXPECT_EQ(slot.Id, FIRST_ID);
    EXPECT_EQ(slot.Param->status, THREAD_DORMANT);
    EXPECT_EQ(slot.Param->entry_add, ENTRY);
    EXPECT_EQ(slot.Param->stack_add, STACK);
    EXPECT_EQ(slot.Param->gpReg_add, BLOCK_GP);
    EXPECT_EQ(slot.Param->currPriority, 30u);
    EXPECT_TRUE(QueueIds(Ps2Bios.ReadyQueue) == std::vector<s16>{MAIN_ID}) << "creating does not queue";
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
    // A fresh machine for each row, so every thread created here is the first one and gets
    // FIRST_ID.
    for (const Case& c : cases) {
        zorvan_test::ResetMachine();
        const s16 id = s16(CreateThreadWith(c.priority));
        ASSERT_EQ(id, FIRST_ID) << c.priority;
        ASSERT_NE(Thread_GetThreadParamById(id), nullptr);
        // Row 0 already holds the main thread in slot 0. That is why priority 0, and a negative
        // priority rewritten to 0, land in slot 1.
        EXPECT_EQ(Thread_GetThreadParamById(id), &Ps2Bios.ThreadTable[c.row][c.row == 0 ? 1 : 0]) << c.priority;
        u32 word = 0;
        // The priority word at PARAM_BLOCK + 20 is read back to show which values are rewritten.
        // 256 goes to row 255 but keeps 256 in the guest's block.
        CopyFromMainRam(&word, PARAM_BLOCK + 20, 4);
        EXPECT_EQ(word, c.guestWordAfter) << c.priority;
    }
}

TEST_F(ThreadCalls, IdsStayUniqueAcrossRowsAndADeletedIdIsGivenAgain) {
    // Ids rise across rows rather than per row. The two threads at 30 get 3 and 4, in slots 0 and
    // 1 of row 30.
    EXPECT_EQ(CreateThreadWith(0), 2u);
    EXPECT_EQ(CreateThreadWith(30), 3u);
    EXPECT_EQ(CreateThreadWith(30), 4u);
    EXPECT_EQ(CreateThreadWith(5), 5u);
    EXPECT_EQ(Thread_GetThreadParamById(3), &Ps2Bios.ThreadTable[30][0]);
    EXPECT_EQ(Thread_GetThreadParamById(4), &Ps2Bios.ThreadTable[30][1]);
    EXPECT_EQ(Thread_GetThreadParamById(5), &Ps2Bios.ThreadTable[5][0]);
    // DeleteThread answers the deleted id in v0, and the freed 3 is given again before 6.
    Call(DELETE_THREAD, {3});
    EXPECT_EQ(V0(), 3u);
    EXPECT_EQ(CreateThreadWith(7), 3u) << "the lowest free id";
}

TEST_F(ThreadCalls, CreateThreadFailsOnceTheTableIsFull) {
    // Ids FIRST_ID through MAX_THREADS - 1 all succeed, spread over rows 0 to 6 by i % 7. The next
    // creation answers all ones, and ThreadCount stays at MAX_THREADS - 1.
    for (int i = FIRST_ID; i < MAX_THREADS; ++i) ASSERT_EQ(CreateThreadWith(u32(i % 7)), u64(i));
    EXPECT_EQ(CreateThreadWith(1), ALL_ONES_64);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(Ps2Bios.ThreadCount, MAX_THREADS - 1);
}

TEST_F(ThreadCalls, AHigherThreadStartsAtOnceAtTheTopOfItsStack) {
    // An upper register half, HI and an FPR are set beforehand. This shows that the new thread
    // keeps the starter's registers apart from the pc, sp, ra, a0 and gp that StartThread sets.
    MipsCpu.GPR[8].UD[1] = 0x1111222233334444ull;
    MipsCpu.HI.UD[0] = 0x77;
    MipsCpu.FPR[3] = 0x3F800000;
    lowerMain();
    const s16 id = startThread(10, 0xAB);
    EXPECT_EQ(Ps2Bios.CurrentThread, id);
    EXPECT_EQ(MipsCpu.PC, ENTRY);
    // sp starts THREAD_CONTEXT_SIZE below the stack's top, 0x00600000 + 0x1000 = 0x00601000.
    EXPECT_EQ(MipsCpu.GPR[REG_SP].UD[0], STACK + STACK_SIZE - THREAD_CONTEXT_SIZE);
    EXPECT_EQ(MipsCpu.GPR[REG_RA].UD[0], THREAD_EXIT_ADDRESS | 0xFFFFFFFF00000000ull)
        << "returning from the entry function exits the thread";
    EXPECT_EQ(MipsCpu.GPR[REG_A0].UD[0], 0xABu);
    EXPECT_EQ(MipsCpu.GPR[REG_GP].UD[0], BLOCK_GP);
    EXPECT_EQ(MipsCpu.GPR[8].UD[1], 0x1111222233334444ull) << "other registers are the starter's";
    EXPECT_EQ(MipsCpu.HI.UD[0], 0x77u);
    EXPECT_EQ(MipsCpu.FPR[3], 0x3F800000u);
    EXPECT_EQ(status(id), THREAD_RUNNING);
    EXPECT_EQ(status(MAIN_ID), THREAD_READY);
    // The ready queue is in priority order: the new thread at 10 ahead of the main thread at 50.
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{id, MAIN_ID}));
    // The caller's context was saved with the call's result and the next PC.
    const ThreadSlot& caller = Ps2Bios.ThreadTable[0][0];
    EXPECT_EQ(caller.PC, CALL_SITE + 4);
    EXPECT_EQ(caller.GPR[REG_V0].UD[0], u64(id));
}

TEST_F(ThreadCalls, EqualOrLowerThreadsWaitTheirTurn) {
    lowerMain(20);
    // The thread at 20 queues after the main thread at the same priority, and the one at 30 after
    // both. Neither preempts, so v0 holds the last StartThread's result, the id of the one at 30.
    const s16 equal = startThread(20);
    const s16 lower = startThread(30);
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(V0(), u64(lower));
    EXPECT_EQ(status(equal), THREAD_READY);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{MAIN_ID, equal, lower}));
    Call(START_THREAD, {u64(equal), 0});
    EXPECT_EQ(V0(), ALL_ONES_64) << "only a dormant thread starts";
}

TEST_F(ThreadCalls, ARootGivenToSetupThreadIsEveryThreadsReturnAddress) {
    constexpr u32 ROOT = 0x00100224;
    // The root is passed in register 8, not as one of the four call arguments.
    MipsCpu.GPR[8].UD[0] = ROOT;
    Call(SETUP_THREAD, {0x00140000, 0xFFFFFFFF, 0x20000, 0x0013FF40});
    lowerMain();
    startThread(10);
    EXPECT_EQ(MipsCpu.GPR[REG_RA].UD[0], ROOT);
}

TEST_F(ThreadCalls, CallsNamingNoThreadAreRejected) {
    CreateThreadWith(3);  // id 2 exists
    const u32 destination = 0x00510000;
    const s64 calls[] = {START_THREAD,  WAKEUP_THREAD,  CANCEL_WAKEUP_THREAD, REFER_THREAD_STATUS, DELETE_THREAD,
                         TERMINATE_THREAD, SUSPEND_THREAD, RESUME_THREAD, RELEASE_WAIT_THREAD, CHANGE_THREAD_PRIORITY};
    // Only id 2 was created, so 3 is free and none of these ids name a thread. 0xFFFF is -1 as the
    // 16-bit id the calls read.
    const u64 ids[] = {3, 200, 0xFFFF, 0x7FFF};
    for (s64 call : calls) {
        for (u64 id : ids) {
            // The second argument doubles as ReferThreadStatus's destination. Its text must
            // survive every rejected call, so a failing call writes nothing there.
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
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), std::vector<s16>{MAIN_ID});
}

TEST_F(ThreadCalls, CallsRefusedOnTheCallerItselfOrADormantThread) {
    const s16 dormant = s16(CreateThreadWith(3));
    struct Case {
        s64 call;
        u64 id;
    };
    // Id 0 names the caller, so WakeupThread, TerminateThread and SuspendThread refuse it just as
    // they refuse the main thread's own id. DeleteThread is refused here for the running main
    // thread.
    const Case cases[] = {
        {WAKEUP_THREAD, 0},        {WAKEUP_THREAD, u64(MAIN_ID)},  {WAKEUP_THREAD, u64(dormant)},
        {DELETE_THREAD, u64(MAIN_ID)}, {TERMINATE_THREAD, 0},      {TERMINATE_THREAD, u64(dormant)},
        {SUSPEND_THREAD, 0},       {SUSPEND_THREAD, u64(dormant)}, {RESUME_THREAD, u64(dormant)},
        {RELEASE_WAIT_THREAD, u64(dormant)}, {CHANGE_THREAD_PRIORITY, u64(dormant)},
    };
    for (const Case& c : cases) {
        SetV0(0);
        Call(c.call, {c.id, 5});
        EXPECT_EQ(V0(), ALL_ONES_64) << "call " << c.call << " id " << c.id;
    }
    EXPECT_EQ(status(MAIN_ID), THREAD_RUNNING);
    EXPECT_EQ(status(dormant), THREAD_DORMANT);
}

// The states a console reports through suspend, resume, wake-up and
// terminate, for a ready thread and for one asleep.
TEST_F(ThreadCalls, StatesThroughSuspendResumeWakeupAndTerminate) {
    // Main at 0x40 keeps running above the thread at 0x50, so each call in the first part acts on
    // a thread that is ready rather than running.
    lowerMain(0x40);
    struct Step {
        s64 call;
        u32 statusAfter;
        u32 wakeupsAfter;
    };
    const s16 low = startThread(0x50);
    // wakeupCount grows with each WakeupThread of a thread that is not asleep, even while it is
    // suspended, and TerminateThread leaves the count at 2.
    const Step lowSteps[] = {
        {WAKEUP_THREAD, THREAD_READY, 1},     {SUSPEND_THREAD, THREAD_SUSPENDED, 1},
        {WAKEUP_THREAD, THREAD_SUSPENDED, 2}, {RESUME_THREAD, THREAD_READY, 2},
        {TERMINATE_THREAD, THREAD_DORMANT, 2},
    };
    for (const Step& step : lowSteps) {
        Call(step.call, {u64(low)});
        EXPECT_EQ(V0(), u64(low)) << "call " << step.call;
        EXPECT_EQ(status(low), step.statusAfter) << "call " << step.call;
        EXPECT_EQ(ThreadParam(low).wakeupCount, step.wakeupsAfter) << "call " << step.call;
    }

    const s16 sleeper = startThread(0x30);  // runs at once
    ASSERT_EQ(Ps2Bios.CurrentThread, sleeper);
    // Issued by the sleeper, which is running, so the CPU goes back to main.
    Call(SLEEP_THREAD);
    ASSERT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(status(sleeper), THREAD_WAITING);
    EXPECT_EQ(ThreadParam(sleeper).waitType, THREAD_WAIT_SLEEP);
    Call(SUSPEND_THREAD, {u64(sleeper)});
    EXPECT_EQ(status(sleeper), THREAD_WAIT_SUSPENDED);
    Call(RESUME_THREAD, {u64(sleeper)});
    EXPECT_EQ(status(sleeper), THREAD_WAITING) << "resumed, still asleep";
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    Call(SUSPEND_THREAD, {u64(sleeper)});
    // Waking a suspended sleeper ends its sleep without adding to wakeupCount.
    Call(WAKEUP_THREAD, {u64(sleeper)});
    EXPECT_EQ(status(sleeper), THREAD_SUSPENDED) << "awake but suspended";
    EXPECT_EQ(ThreadParam(sleeper).wakeupCount, 0u);
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    Call(RESUME_THREAD, {u64(sleeper)});
    EXPECT_EQ(Ps2Bios.CurrentThread, sleeper) << "higher and ready: it takes over";
    EXPECT_EQ(V0(), u64(sleeper)) << "its SleepThread answers its id";
}

TEST_F(ThreadCalls, DeleteOnlyDormantThreads) {
    lowerMain();
    const s16 id = s16(CreateThreadWith(60));
    Call(START_THREAD, {u64(id), 0});
    Call(DELETE_THREAD, {u64(id)});
    EXPECT_EQ(V0(), ALL_ONES_64) << "a ready thread is not deleted";
    Call(TERMINATE_THREAD, {u64(id)});
    Call(DELETE_THREAD, {u64(id)});
    EXPECT_EQ(V0(), u64(id));
    EXPECT_EQ(Thread_GetThreadParamById(id), nullptr);
    EXPECT_EQ(Ps2Bios.ThreadCount, 1);
    Call(DELETE_THREAD, {u64(id)});
    EXPECT_EQ(V0(), ALL_ONES_64) << "deleted twice";
}

TEST_F(ThreadCalls, SleepingAloneIdlesUntilSomethingWakesIt) {
    // With no ready thread left, the kernel switches to IDLE_THREAD with the PC on its idle loop.
    // Main's slot keeps the PC after the syscall so it can resume there.
    Call(SLEEP_THREAD);
    EXPECT_EQ(Ps2Bios.CurrentThread, IDLE_THREAD);
    EXPECT_EQ(MipsCpu.PC, IDLE_LOOP_ADDRESS);
    EXPECT_EQ(status(MAIN_ID), THREAD_WAITING);
    EXPECT_EQ(QueueIds(Ps2Bios.WaitQueue), std::vector<s16>{MAIN_ID});
    EXPECT_TRUE(QueueIds(Ps2Bios.ReadyQueue).empty());
    const ThreadSlot& main = Ps2Bios.ThreadTable[0][0];
    EXPECT_EQ(main.PC, CALL_SITE + 4);
    u32 loop[2];
    CopyFromMainRam(loop, IDLE_LOOP_ADDRESS, sizeof loop);
    EXPECT_EQ(loop[0], 0x1000FFFFu) << "a branch to itself";
    EXPECT_EQ(loop[1], 0u);

    ReadyThread(MAIN_ID);  // as a handler's iWakeupThread does
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(status(MAIN_ID), THREAD_RUNNING);
}

TEST_F(ThreadCalls, SleepAndWakeupSwitchBetweenThreads) {
    lowerMain();
    const s16 worker = startThread(1);
    Call(SLEEP_THREAD);  // the worker sleeps; the main thread resumes after its StartThread
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(V0(), u64(worker)) << "the main thread sees its StartThread result";
    EXPECT_EQ(status(worker), THREAD_WAITING);

    Call(WAKEUP_THREAD, {u64(worker)});
    EXPECT_EQ(Ps2Bios.CurrentThread, worker);
    EXPECT_EQ(V0(), u64(worker)) << "the worker sees its SleepThread result";
    EXPECT_EQ(status(worker), THREAD_RUNNING);
    EXPECT_EQ(Ps2Bios.ThreadTable[0][0].GPR[REG_V0].UD[0], u64(worker)) << "WakeupThread's result was saved";
}

TEST_F(ThreadCalls, AWakeupOfAnAwakeThreadIsKeptForItsNextSleep) {
    lowerMain();
    const s16 worker = s16(CreateThreadWith(60));
    Call(START_THREAD, {u64(worker), 0});
    // The worker at 60 is ready but not running, so each WakeupThread adds to its wakeupCount.
    Call(WAKEUP_THREAD, {u64(worker)});
    Call(WAKEUP_THREAD, {u64(worker)});
    EXPECT_EQ(ThreadParam(worker).wakeupCount, 2u);
    // CancelWakeupThread answers the count it cleared.
    Call(CANCEL_WAKEUP_THREAD, {u64(worker)});
    EXPECT_EQ(V0(), 2u);
    EXPECT_EQ(ThreadParam(worker).wakeupCount, 0u);
    // Setting main's count directly gives it a pending wake-up. SleepThread consumes it and
    // answers the caller's id without switching.
    Ps2Bios.MainThreadParam.wakeupCount = 1;
    Call(SLEEP_THREAD);
    EXPECT_EQ(V0(), u64(MAIN_ID));
    EXPECT_EQ(status(MAIN_ID), THREAD_RUNNING) << "a pending wake-up keeps it running";
    EXPECT_EQ(ThreadParam(MAIN_ID).wakeupCount, 0u);
}

TEST_F(ThreadCalls, ResultWidthsAndExtensions) {
    MipsCpu.GPR[REG_V0].UD[1] = 0x5555;
    lowerMain(20);
    const s16 id = s16(CreateThreadWith(30));
    Call(START_THREAD, {u64(id), 0});
    // Only the low 16 bits of a0 name the thread.
    Call(WAKEUP_THREAD, {0xFFFF0000ull | u64(id)});
    EXPECT_EQ(V0(), u64(id));
    Call(CHANGE_THREAD_PRIORITY, {u64(id), 0x80});
    EXPECT_EQ(V0(), 30u) << "the previous priority";
    EXPECT_EQ(ThreadParam(id).currPriority, 0x80u);
    EXPECT_EQ(ThreadParam(id).initPriority, 30u);
    Call(CHANGE_THREAD_PRIORITY, {u64(id), 0xFFFFFFFFull});
    EXPECT_EQ(V0(), ALL_ONES_64) << "a negative priority is refused";
    // RotateThreadReadyQueue answers the priority it was given, here 0x7F, a priority no thread
    // holds.
    Call(ROTATE_THREAD_READY_QUEUE, {0x7F});
    EXPECT_EQ(V0(), 0x7Fu);
    EXPECT_EQ(MipsCpu.GPR[REG_V0].UD[1], 0x5555u) << "the upper half of v0 is never touched";
}

TEST_F(ThreadCalls, ReferThreadStatusWritesTheConsolesRecord) {
    const s16 id = s16(CreateThreadWith(9));
    const u32 destination = 0x00520000;
    Call(REFER_THREAD_STATUS, {u64(id), destination});
    // The answer is the thread's status: 0x10 for this dormant thread, and THREAD_RUNNING when id
    // 0 names the caller.
    EXPECT_EQ(V0(), 0x10u);
    u32 words[12];
    CopyFromMainRam(words, destination, sizeof words);
    // The record holds the status, entry, stack, stack size and gp, then the priority twice, then
    // five words that are zero for a fresh thread.
    const u32 expected[12] = {THREAD_DORMANT, ENTRY, STACK, STACK_SIZE, BLOCK_GP, 9, 9, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(words[i], expected[i]) << "word " << i;
    Call(REFER_THREAD_STATUS, {u64(id), 0});
    EXPECT_EQ(V0(), 0x10u) << "address 0 copies nothing but answers";
    Call(REFER_THREAD_STATUS, {0, destination});
    EXPECT_EQ(V0(), u64(THREAD_RUNNING)) << "id 0 is the caller";
}

TEST_F(ThreadCalls, ExitThreadMakesTheThreadDormantAndRunsAnother) {
    lowerMain();
    // The worker at 1 preempts main, so ExitThread is issued by the worker and main resumes after
    // its StartThread.
    const s16 worker = startThread(1);
    Call(EXIT_THREAD);
    EXPECT_EQ(status(worker), THREAD_DORMANT);
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_FALSE(IsPresentInQueue(Ps2Bios.ReadyQueue, worker));
    EXPECT_EQ(Ps2Bios.ThreadCount, 2) << "the slot stays";

    // It can be started again.
    Call(START_THREAD, {u64(worker), 5});
    EXPECT_EQ(Ps2Bios.CurrentThread, worker);
    EXPECT_EQ(MipsCpu.PC, ENTRY);
}

TEST_F(ThreadCalls, ExitDeleteThreadOfTheLastThreadEndsTheProgram) {
    lowerMain();
    const s16 worker = startThread(1);
    // The first call is issued by the worker while main still lives. The second is issued by main
    // as the last thread, which ends the program with code 7.
    Call(EXIT_DELETE_THREAD, {7});
    EXPECT_EQ(Thread_GetThreadParamById(worker), nullptr) << "another thread lives: only this one ends";
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    // GuestExit and RunState are reset so the second call's effects are seen on their own.
    GuestExit = {};
    MipsCpu.RunState = RUNSTATE_RUNNING;
    Call(EXIT_DELETE_THREAD, {7});
    EXPECT_TRUE(GuestExit.Called);
    EXPECT_EQ(GuestExit.Code, 7u);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
}

TEST_F(ThreadCalls, AProgramWhoseMainThreadEndedIsOverWhenItsLastThreadExits) {
    const s16 worker = s16(CreateThreadWith(60));
    Call(START_THREAD, {u64(worker), 0});
    GuestExit = {};
    Call(EXIT_DELETE_THREAD, {3});  // the main thread ends; the worker still lives
    EXPECT_FALSE(GuestExit.Called);
    EXPECT_EQ(Ps2Bios.CurrentThread, worker);
    // The worker was the only thread left. ExitThread's own argument 0 does not replace the code
    // main passed to ExitDeleteThread.
    Call(EXIT_THREAD, {0});
    EXPECT_TRUE(GuestExit.Called) << "no thread is left that could run";
    EXPECT_EQ(GuestExit.Code, 3u) << "the main thread's result";
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
}

TEST_F(ThreadCalls, RotateMovesThePrioritysFirstThreadToItsEnd) {
    lowerMain(5);
    const s16 a = startThread(5);
    const s16 b = startThread(5);
    const s16 c = startThread(7);
    // Main, a and b share priority 5 in that order, with c at 7 behind them.
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{MAIN_ID, a, b, c}));
    // Rotating priority 5 moves main, which is both first at 5 and the caller, behind b. That
    // leaves a first, and a takes the CPU.
    Call(ROTATE_THREAD_READY_QUEUE, {5});
    EXPECT_EQ(Ps2Bios.CurrentThread, a);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{a, b, MAIN_ID, c}));
    EXPECT_EQ(status(MAIN_ID), THREAD_READY);
    EXPECT_EQ(Ps2Bios.ThreadTable[0][0].GPR[REG_V0].UD[0], 5u) << "the caller's saved result";
    Call(ROTATE_THREAD_READY_QUEUE, {99});
    EXPECT_EQ(Ps2Bios.CurrentThread, a) << "no thread of that priority: nothing moves";
}

TEST_F(ThreadCalls, ChangingPriorityReordersAndPreempts) {
    lowerMain(20);
    const s16 low = startThread(30);
    // Raised to 10, the thread now outranks main at 20.
    Call(CHANGE_THREAD_PRIORITY, {u64(low), 10});
    EXPECT_EQ(Ps2Bios.CurrentThread, low) << "raised above the caller: it takes over";
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{low, MAIN_ID}));
    // Id 0 names the caller, which is now low, so it moves itself to 40 behind main at 20.
    Call(CHANGE_THREAD_PRIORITY, {0, 40});
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID) << "lowering itself gives the CPU away";
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{MAIN_ID, low}));
}

TEST_F(ThreadCalls, DisabledDispatchKeepsTheCallerRunning) {
    lowerMain();
    Call(DISABLE_DISPATCH_THREAD);
    // With dispatch disabled, the higher thread started at 1 only becomes ready;
    // EnableDispatchThread then switches to it.
    const s16 high = startThread(1);
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(status(high), THREAD_READY);
    Call(ENABLE_DISPATCH_THREAD);
    EXPECT_EQ(Ps2Bios.CurrentThread, high);
}

TEST_F(ThreadCalls, TerminateAndReleaseEndAThreadsSemaphoreWait) {
    lowerMain();
    // The semaphore starts at 0, so each worker's WaitSema blocks it and returns control to main.
    const u64 sema = CreateSemaWith(0);
    const s16 first = startThread(1);
    Call(WAIT_SEMA, {sema});
    const s16 second = startThread(1);
    Call(WAIT_SEMA, {sema});
    ASSERT_EQ(Ps2Bios.SemaTable[sema].Param->wait_threads, 2u);
    // Terminating a waiter removes it from the semaphore's queue and lowers wait_threads.
    Call(TERMINATE_THREAD, {u64(first)});
    EXPECT_EQ(status(first), THREAD_DORMANT);
    EXPECT_EQ(QueueIds(Ps2Bios.SemaTable[sema].Waiters), std::vector<s16>{second});
    EXPECT_EQ(Ps2Bios.SemaTable[sema].Param->wait_threads, 1u);
    // The second thread, at 1, outranks main, so once released it runs at once.
    Call(RELEASE_WAIT_THREAD, {u64(second)});
    EXPECT_EQ(Ps2Bios.CurrentThread, second);
    EXPECT_EQ(V0(), ALL_ONES_64) << "the released wait answers -1";
    EXPECT_TRUE(QueueIds(Ps2Bios.SemaTable[sema].Waiters).empty());
    EXPECT_EQ(Ps2Bios.SemaTable[sema].Param->wait_threads, 0u);
}

}  // namespace
