// The scheduler: the ready queue kept in priority order, the head running,
// the idle loop when nothing is ready, context save and load, dispatch
// disabled, and the pass deferred while the kernel runs guest code or a call.
#include <gtest/gtest.h>

#include "kernel/bios_threads.h"
#include "kernel/guest_code.h"
#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"
#include "kernel/timers_main.h"
#include "kernel_test_support.h"

using namespace kernel_test;

namespace {

// Each test starts from a reset machine with the extra threads created dormant.
class Scheduler : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        // Threads 2..4 exist (dormant) at priorities 10, 20, 20; each test
        // arranges the queues itself.
        for (u32 priority : {10u, 20u, 20u}) CreateThreadWith(priority);
    }

    // Empties the queue first, then appends the ids in the given order, so each case starts from a
    // known queue.
    static void setQueue(ThreadQueue& q, std::initializer_list<s16> ids) {
        InitQueue(q);
        for (s16 id : ids) AddLastQueue(q, id);
    }

    // Sets only the status field; queue membership is left to setQueue.
    static void makeReady(std::initializer_list<s16> ids) {
        for (s16 id : ids) Thread_GetThreadParamById(id)->Param->status = THREAD_READY;
    }
};

// A lower number goes ahead. Thread 2 at 10 goes before a main thread at 15, while thread 3 at 20
// goes after main at 5. In the mixed case, main is at 20: 4 follows main, 2 at 10 goes to the
// front, and 3 follows 4, giving 2, 1, 4, 3.
TEST_F(Scheduler, EnqueueReadyKeepsPriorityThenArrivalOrder) {
    struct Case {
        const char* name;
        u32 mainPriority;
        std::vector<s16> enqueued;  // after the main thread, in this order
        std::vector<s16> queueAfter;
    };
    const Case cases[] = {
        {"higher goes before", 15, {2}, {2, 1}},
        {"lower goes after", 5, {3}, {1, 3}},
        {"equal goes after its equals", 20, {3, 4}, {1, 3, 4}},
        {"mixed", 20, {4, 2, 3}, {2, 1, 4, 3}},
        {"enqueued again moves to the end of its run", 20, {3, 4, 3}, {1, 4, 3}},
    };
    for (const Case& c : cases) {
        // The main thread's priority is set before it is queued, because EnqueueReady places each
        // new thread by comparing it with the priorities already in the queue.
        Ps2Bios.MainThreadParam.currPriority = c.mainPriority;
        setQueue(Ps2Bios.ReadyQueue, {MAIN_ID});
        for (s16 id : c.enqueued) EnqueueReady(id);
        EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), c.queueAfter) << c.name;
    }
}

// Rotating 20 moves thread 1, the first at 20, behind 3 and 4, while thread 2 at 10 stays first.
// Rotating 10 finds only thread 2, and 99 finds no thread, so neither changes the order.
TEST_F(Scheduler, RotationMovesTheFirstOfAPriorityBehindItsEquals) {
    Ps2Bios.MainThreadParam.currPriority = 20;
    setQueue(Ps2Bios.ReadyQueue, {2, 1, 3, 4});
    RotateReadyPriority(20);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{2, 3, 4, 1}));
    RotateReadyPriority(10);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{2, 3, 4, 1})) << "alone in its priority";
    RotateReadyPriority(99);
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{2, 3, 4, 1})) << "no such priority";
}

// The incoming thread's saved registers include both 64-bit halves, HI, LO and an FPR, so the test
// checks that a full context is loaded.
TEST_F(Scheduler, SwitchSavesAndLoadsTheThreadsOwnRegistersOnly) {
    ThreadSlot& target = *Thread_GetThreadParamById(2);
    target.GPR[9].UD[0] = 0x99;
    target.GPR[9].UD[1] = 0x98;
    target.HI.UD[1] = 0x55;
    target.LO.UD[0] = 0x66;
    target.FPR[31] = 0x40000000;
    target.PC = 0x00250000;
    makeReady({2});
    MipsCpu.GPR[9].UD[0] = 0x11;
    MipsCpu.SA = 0x7;
    MipsCpu.COP0[12] = 0xABC;
    // PC gets upper bits set so the saved copy shows that only the low 32 bits are kept.
    MipsCpu.PC = 0x0000000100104444ull;
    setQueue(Ps2Bios.ReadyQueue, {2, MAIN_ID});

    UpdatePS2Scheduler();
    EXPECT_EQ(Ps2Bios.CurrentThread, 2);
    EXPECT_EQ(MipsCpu.GPR[9].UD[0], 0x99u);
    EXPECT_EQ(MipsCpu.GPR[9].UD[1], 0x98u);
    EXPECT_EQ(MipsCpu.HI.UD[1], 0x55u);
    EXPECT_EQ(MipsCpu.LO.UD[0], 0x66u);
    EXPECT_EQ(MipsCpu.FPR[31], 0x40000000u);
    EXPECT_EQ(MipsCpu.PC, 0x00250000u);
    EXPECT_EQ(MipsCpu.SA, 0x7u) << "shared by all threads";
    EXPECT_EQ(MipsCpu.COP0[12], 0xABCu) << "shared by all threads";
    EXPECT_EQ(target.Param->status, THREAD_RUNNING) << "ready becomes running";
    // The main thread's registers are saved into this slot.
    const ThreadSlot& saved = Ps2Bios.ThreadTable[0][0];
    EXPECT_EQ(saved.GPR[9].UD[0], 0x11u);
    EXPECT_EQ(saved.PC, 0x00104444u) << "the low 32 bits of PC are saved";
    EXPECT_EQ(Ps2Bios.MainThreadParam.status, THREAD_READY) << "the outgoing running thread is ready";
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{2, MAIN_ID})) << "a pass does not rotate";
}

// A waiting main thread and an empty ready queue leave only the idle loop to run.
TEST_F(Scheduler, NothingReadyRunsTheIdleLoopAndAReadyThreadLeavesIt) {
    Ps2Bios.MainThreadParam.status = THREAD_WAITING;
    InitQueue(Ps2Bios.ReadyQueue);
    MipsCpu.PC = 0x00104444;
    UpdatePS2Scheduler();
    EXPECT_EQ(Ps2Bios.CurrentThread, IDLE_THREAD);
    EXPECT_EQ(MipsCpu.PC, IDLE_LOOP_ADDRESS);
    EXPECT_EQ(Ps2Bios.ThreadTable[0][0].PC, 0x00104444u) << "the waiting thread was saved";

    // PC is placed inside the idle loop, not at its start, to show that a ready thread is taken
    // from any point in it.
    MipsCpu.PC = IDLE_LOOP_ADDRESS + 4;  // somewhere in the loop
    makeReady({3});
    setQueue(Ps2Bios.ReadyQueue, {3});
    Thread_GetThreadParamById(3)->PC = 0x00260000;
    UpdatePS2Scheduler();
    EXPECT_EQ(Ps2Bios.CurrentThread, 3);
    EXPECT_EQ(MipsCpu.PC, 0x00260000u);
}

// Thread 2 is ahead of main, yet while dispatch is disabled the running main thread keeps the CPU.
// Once main waits, the switch happens anyway.
TEST_F(Scheduler, DisabledDispatchKeepsARunningThreadButNotAWaitingOne) {
    Ps2Bios.ThreadKernel.DispatchDisabled = 1;
    makeReady({2});
    setQueue(Ps2Bios.ReadyQueue, {2, MAIN_ID});
    UpdatePS2Scheduler();
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    Ps2Bios.MainThreadParam.status = THREAD_WAITING;
    setQueue(Ps2Bios.ReadyQueue, {2});
    UpdatePS2Scheduler();
    EXPECT_EQ(Ps2Bios.CurrentThread, 2) << "a thread that waits gives the CPU away";
}

// The pacer starts expired. TimerInterrupt must restart it, set Expired back to 0, and neither
// switch threads nor rotate the queue.
TEST_F(Scheduler, AnExpiredSliceSwitchesNothing) {
    Ps2Bios.MainThreadParam.currPriority = 20;
    makeReady({3});
    setQueue(Ps2Bios.ReadyQueue, {MAIN_ID, 3});
    Ps2Bios.SlicePacer = {11, 10, 1};
    TimerInterrupt();
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID) << "threads of one priority are not time-sliced";
    EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), (std::vector<s16>{MAIN_ID, 3}));
    EXPECT_EQ(Ps2Bios.SlicePacer.Expired, 0) << "the pacer restarts";
}

// While GuestCodeDepth is nonzero, the pass is only recorded in SwitchDeferred. RunDeferredSwitch
// switches only once both depths are 0, and it then clears the flag.
TEST_F(Scheduler, PassWaitsWhileTheKernelRunsGuestCodeOrACall) {
    makeReady({2});
    setQueue(Ps2Bios.ReadyQueue, {2, MAIN_ID});
    Ps2Bios.GuestCodeDepth = 1;
    UpdatePS2Scheduler();
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(Ps2Bios.SwitchDeferred, 1);

    RunDeferredSwitch();
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID) << "still inside guest code";

    Ps2Bios.GuestCodeDepth = 0;
    Ps2Bios.KernelActivityDepth = 1;
    RunDeferredSwitch();
    EXPECT_EQ(Ps2Bios.CurrentThread, MAIN_ID) << "still inside a kernel call";

    Ps2Bios.KernelActivityDepth = 0;
    RunDeferredSwitch();
    EXPECT_EQ(Ps2Bios.CurrentThread, 2);
    EXPECT_EQ(Ps2Bios.SwitchDeferred, 0);
}

}  // namespace
