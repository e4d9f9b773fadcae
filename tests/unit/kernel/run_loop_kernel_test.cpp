// The kernel as the run loop drives it: vertical blanks every 101 turns
// delivered to the guest's handlers, no time slices, and the idle loop.
#include <gtest/gtest.h>

#include "dma/DMA_main.h"
#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel_test_support.h"
#include "shell/run_loop.h"

using namespace kernel_test;

namespace {

constexpr u32 MAIN_LOOP = 0x00100000;
constexpr u32 WORKER_LOOP = 0x00200000;
constexpr u32 LOG = 0x00400000;
constexpr u32 LOG_HANDLER = 0x00300000;

class RunLoopKernel : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        Toggle_VBLANK = 1;
        // The main thread also resumes just after a kernel call made at MAIN_LOOP.
        zorvan_test::PutInstructions(MAIN_LOOP, {BranchToSelf(), Nop, zorvan_test::EncodeI(4, 0, 0, 0xFFFD), Nop});
        zorvan_test::PutInstructions(WORKER_LOOP, {BranchToSelf(), Nop});
        zorvan_test::PutInstructions(LOG_HANDLER, {Lui(10, LOG >> 16), Lw(8, 10, 0), Sll(9, 8, 2), Addu(9, 9, 10),
                                                   Sw(REG_A0, 9, 4), Addiu(8, 8, 1), Sw(8, 10, 0), Jr(REG_RA), Nop});
        MipsCpu.RunState = RUNSTATE_RUNNING;
    }

    static bool inLoop(u32 loop) { return MipsCpu.PC >= loop && MipsCpu.PC < loop + 16; }

    std::vector<u32> logged() {
        u32 count = 0;
        CopyFromMainRam(&count, LOG, 4);
        std::vector<u32> values(count > 64 ? 64 : count);
        if (!values.empty()) CopyFromMainRam(values.data(), LOG + 4, u32(values.size() * 4));
        return values;
    }
};

TEST_F(RunLoopKernel, VerticalBlankHandlersRunEvery101Turns) {
    Call(ADD_INTC_HANDLER, {2, LOG_HANDLER, 0});
    Call(ADD_INTC_HANDLER, {3, LOG_HANDLER, 0});
    Call(ENABLE_INTC, {2});
    Call(ENABLE_INTC, {3});
    MipsCpu.PC = MAIN_LOOP;
    std::vector<int> deliveredAt;
    size_t seen = 0;
    for (int turn = 1; turn <= 320; ++turn) {
        ZorvanMainEmuProc();
        if (logged().size() != seen) {
            seen = logged().size();
            deliveredAt.push_back(turn);
        }
    }
    EXPECT_EQ(logged(), (std::vector<u32>{3, 2, 3})) << "V-blank end first, then alternating";
    EXPECT_EQ(deliveredAt, (std::vector<int>{103, 204, 305}));
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    EXPECT_TRUE(inLoop(MAIN_LOOP)) << "the interrupted loop goes on";
}

TEST_F(RunLoopKernel, ThreadsOfOnePriorityAreNotTimeSliced) {
    const u64 worker = CreateThreadWith(0, WORKER_LOOP);  // the main thread's priority
    Call(START_THREAD, {worker, 0});
    ASSERT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    for (int turn = 1; turn <= 60; ++turn) {
        ZorvanMainEmuProc();
        ASSERT_EQ(Ps2Bios.CurrentThread, MAIN_ID) << "turn " << turn;
        ASSERT_TRUE(inLoop(MAIN_LOOP)) << "turn " << turn;
    }
}

TEST_F(RunLoopKernel, WithEveryThreadWaitingTheCpuIdlesUntilAHandlerWakesOne) {
    constexpr u32 WAKE_HANDLER = 0x00310000;
    constexpr u32 I_WAKEUP_THREAD = 0xFFCC;  // -52
    zorvan_test::PutInstructions(WAKE_HANDLER, {Addiu(REG_A0, 0, u32(MAIN_ID)), Addiu(REG_V1, 0, I_WAKEUP_THREAD),
                                                Syscall(), Jr(REG_RA), Nop});
    Call(ADD_INTC_HANDLER, {2, WAKE_HANDLER, 0});
    Call(ENABLE_INTC, {2});
    Call(SLEEP_THREAD);
    ASSERT_EQ(Ps2Bios.CurrentThread, IDLE_THREAD);
    int wokenAt = 0;
    for (int turn = 1; turn <= 320 && !wokenAt; ++turn) {
        ZorvanMainEmuProc();
        if (Ps2Bios.CurrentThread == MAIN_ID) wokenAt = turn;
        else ASSERT_EQ(u32(MipsCpu.PC) & ~0xFu, IDLE_LOOP_ADDRESS & ~0xFu) << "turn " << turn;
    }
    EXPECT_EQ(wokenAt, 204) << "the first V-blank start";
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    EXPECT_TRUE(inLoop(MAIN_LOOP)) << "the main thread goes on after its SleepThread";
}

}  // namespace
