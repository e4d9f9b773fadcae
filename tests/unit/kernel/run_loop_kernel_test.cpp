// The kernel as the run loop drives it: vertical blanks once a frame of
// instructions delivered to the guest's handlers, no time slices, and the idle
// loop, whose waiting time is skipped.
#include <gtest/gtest.h>

#include "dma/DMA_main.h"
#include "kernel/bios_threads.h"
#include "kernel/emulated_clock.h"
#include "kernel/ps2bios.h"
#include "kernel/timers_main.h"
#include "kernel_test_support.h"
#include "shell/run/run_loop.h"

using namespace kernel_test;

namespace {

constexpr u32 MAIN_LOOP = 0x00100000;
constexpr u32 WORKER_LOOP = 0x00200000;
constexpr u32 LOG = 0x00400000;
constexpr u32 LOG_HANDLER = 0x00300000;

// Instructions in a turn of a branch-to-self loop: each step of the batch is
// the branch and its delay slot.
constexpr u64 TURN_INSTRUCTIONS = 2 * RUN_LOOP_BATCH;
constexpr u64 TURN_BUS_CYCLES = TURN_INSTRUCTIONS * EE_CYCLES_PER_INSTRUCTION / EE_CYCLES_PER_BUS_CYCLE;

// The turn whose end reaches a time: its devices raise what is due then.
int turnReaching(u64 busCycles) { return int((busCycles + TURN_BUS_CYCLES - 1) / TURN_BUS_CYCLES); }

class RunLoopKernel : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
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

// Raised at the end of the turn that reaches the frame's end, delivered by the
// next turn's devices.
TEST_F(RunLoopKernel, VerticalBlankHandlersRunOnceAFrame) {
    Call(ADD_INTC_HANDLER, {2, LOG_HANDLER, 0});
    Call(ADD_INTC_HANDLER, {3, LOG_HANDLER, 0});
    Call(ENABLE_INTC, {2});
    Call(ENABLE_INTC, {3});
    MipsCpu.PC = MAIN_LOOP;
    std::vector<int> deliveredAt;
    size_t seen = 0;
    const int turns = turnReaching(3 * BUS_CYCLES_PER_FRAME) + 10;
    for (int turn = 1; turn <= turns; ++turn) {
        ZorvanMainEmuProc();
        if (logged().size() != seen) {
            seen = logged().size();
            deliveredAt.push_back(turn);
        }
    }
    EXPECT_EQ(logged(), (std::vector<u32>{2, 3, 2, 3, 2})) << "V-blank start at each blank, its end 22 lines later";
    std::vector<int> expected;
    for (u64 frame = 1; frame <= 3; ++frame) {
        expected.push_back(turnReaching(frame * BUS_CYCLES_PER_FRAME) + 1);
        if (frame < 3) expected.push_back(turnReaching(frame * BUS_CYCLES_PER_FRAME + VBLANK_BUS_CYCLES) + 1);
    }
    EXPECT_EQ(deliveredAt, expected);
    EXPECT_EQ(deliveredAt[0], 2462) << "4.9 million instructions to a frame";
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
    // A turn to settle in the idle loop, a turn that jumps to the blank, the
    // blank, its delivery: the first V-blank start wakes the thread.
    EXPECT_EQ(wokenAt, 4) << "the first V-blank start, a few turns in";
    EXPECT_GE(ClockNow(), BUS_CYCLES_PER_FRAME);
    EXPECT_LT(MipsCpu.InstrNumber, 10 * TURN_INSTRUCTIONS) << "the wait was not run";
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    EXPECT_TRUE(inLoop(MAIN_LOOP)) << "the main thread goes on after its SleepThread";
}

}  // namespace
