// The scheduler: plain rotation of the ready queue, borrowing a waiting
// thread when none is ready, context save and load, and the pass deferred
// while the kernel runs guest code.
#include <gtest/gtest.h>

#include "kernel/bios_threads.h"
#include "kernel/guest_code.h"
#include "kernel/ps2bios.h"
#include "kernel_test_support.h"

using namespace kernel_test;

namespace {

class Scheduler : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        // Threads 1..3 exist (dormant); each test arranges the queues itself.
        for (int i = 0; i < 3; ++i) CreateThreadWith(u32(i));
    }

    static void setQueue(ThreadQueue& q, std::initializer_list<s16> ids) {
        InitQueue(q);
        for (s16 id : ids) AddLastQueue(q, id);
    }
};

TEST_F(Scheduler, PassesAsATable) {
    struct Case {
        const char* name;
        u16 threadCount;
        std::vector<s16> ready, wait;
        u16 currentBefore;
        u16 currentAfter;
        std::vector<s16> readyAfter, waitAfter;
    };
    const Case cases[] = {
        {"head runs, queue rotates", 4, {2, 0, 1}, {}, 0, 2, {0, 1, 2}, {}},
        {"head already current still rotates", 4, {0, 1}, {}, 0, 0, {1, 0}, {}},
        {"empty ready queue borrows the first waiter", 4, {}, {3, 1}, 0, 3, {3}, {1}},
        {"nothing to run", 4, {}, {}, 0, 0, {}, {}},
        {"one thread: nothing moves", 1, {2, 0}, {}, 0, 0, {2, 0}, {}},
        {"head names no thread: nothing switches", 4, {9, 0}, {}, 0, 0, {9, 0}, {}},
    };
    for (const Case& c : cases) {
        Ps2Bios.ThreadCount = c.threadCount;
        Ps2Bios.CurrentThread = c.currentBefore;
        InitQueue(Ps2Bios.ReadyQueue);
        InitQueue(Ps2Bios.WaitQueue);
        for (s16 id : c.ready) AddLastQueue(Ps2Bios.ReadyQueue, id);
        for (s16 id : c.wait) AddLastQueue(Ps2Bios.WaitQueue, id);
        UpdatePS2Scheduler();
        EXPECT_EQ(Ps2Bios.CurrentThread, c.currentAfter) << c.name;
        EXPECT_EQ(QueueIds(Ps2Bios.ReadyQueue), c.readyAfter) << c.name;
        EXPECT_EQ(QueueIds(Ps2Bios.WaitQueue), c.waitAfter) << c.name;
    }
}

TEST_F(Scheduler, SwitchSavesAndLoadsTheThreadsOwnRegistersOnly) {
    ThreadSlot& target = *Thread_GetThreadParamById(2);
    target.GPR[9].UD[0] = 0x99;
    target.GPR[9].UD[1] = 0x98;
    target.HI.UD[1] = 0x55;
    target.LO.UD[0] = 0x66;
    target.FPR[31] = 0x40000000;
    target.PC = 0x00250000;
    target.Param->status = 2;
    MipsCpu.GPR[9].UD[0] = 0x11;
    MipsCpu.SA = 0x7;
    MipsCpu.COP0[12] = 0xABC;
    MipsCpu.PC = 0x0000000100104444ull;
    setQueue(Ps2Bios.ReadyQueue, {2, 0});

    UpdatePS2Scheduler();
    EXPECT_EQ(MipsCpu.GPR[9].UD[0], 0x99u);
    EXPECT_EQ(MipsCpu.GPR[9].UD[1], 0x98u);
    EXPECT_EQ(MipsCpu.HI.UD[1], 0x55u);
    EXPECT_EQ(MipsCpu.LO.UD[0], 0x66u);
    EXPECT_EQ(MipsCpu.FPR[31], 0x40000000u);
    EXPECT_EQ(MipsCpu.PC, 0x00250000u);
    EXPECT_EQ(MipsCpu.SA, 0x7u) << "shared by all threads";
    EXPECT_EQ(MipsCpu.COP0[12], 0xABCu) << "shared by all threads";
    EXPECT_EQ(target.Param->status, 1u) << "ready becomes running";
    const ThreadSlot& saved = Ps2Bios.ThreadTable[0][0];
    EXPECT_EQ(saved.GPR[9].UD[0], 0x11u);
    EXPECT_EQ(saved.PC, 0x00104444u) << "the low 32 bits of PC are saved";
    EXPECT_EQ(Ps2Bios.MainThreadParam.status, 1u) << "the outgoing thread keeps its status";
}

TEST_F(Scheduler, EachPassRestartsTheTimeSlice) {
    Ps2Bios.SlicePacer = {9, 10, 1};
    UpdatePS2Scheduler();
    EXPECT_EQ(Ps2Bios.SlicePacer.Count, 0u);
    EXPECT_EQ(Ps2Bios.SlicePacer.Limit, 10u);
    EXPECT_EQ(Ps2Bios.SlicePacer.Expired, 0);
}

TEST_F(Scheduler, PassWaitsWhileTheKernelRunsGuestCode) {
    setQueue(Ps2Bios.ReadyQueue, {3, 0});
    Ps2Bios.GuestCodeDepth = 1;
    UpdatePS2Scheduler();
    EXPECT_EQ(Ps2Bios.CurrentThread, 0);
    EXPECT_EQ(Ps2Bios.SwitchDeferred, 1);

    RunDeferredSwitch();
    EXPECT_EQ(Ps2Bios.CurrentThread, 0) << "still inside guest code";

    Ps2Bios.GuestCodeDepth = 0;
    Ps2Bios.KernelActivityDepth = 1;
    RunDeferredSwitch();
    EXPECT_EQ(Ps2Bios.CurrentThread, 0) << "still inside a kernel call";

    Ps2Bios.KernelActivityDepth = 0;
    RunDeferredSwitch();
    EXPECT_EQ(Ps2Bios.CurrentThread, 3);
    EXPECT_EQ(Ps2Bios.SwitchDeferred, 0);
}

}  // namespace
