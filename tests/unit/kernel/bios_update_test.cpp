// Interrupt and DMA handlers: chains in the order next asks for, removal and
// disabling by id, the mask calls, delivery gated by the masks, interrupts
// raised inside a handler, alarms, and a handler that releases a waiting
// thread.
#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "dma/DMA_main.h"
#include "kernel/bios_main.h"
#include "kernel/guest_code.h"
#include "kernel/ps2bios.h"
#include "kernel/timers_main.h"
#include "kernel_test_support.h"
#include "support/case_names.h"

using namespace kernel_test;

namespace {

constexpr u32 LOG = 0x00400000;          // word 0: count, then the a0 of each run
constexpr u32 LOG_HANDLER = 0x00300000;  // appends a0 to LOG
constexpr u32 OTHER_HANDLER = 0x00310000;
// Appends a1 (the handler's argument) to LOG and answers a1 << 24, so an
// argument with bit 7 set answers a negative value.
constexpr u32 ARG_HANDLER = 0x00320000;
// Kernel call numbers; the negative values select the i-prefixed calls.
constexpr s64 SET_ALARM = 24, RELEASE_ALARM = 25, I_SET_ALARM = -30, I_RELEASE_ALARM = -31;
constexpr s64 ENABLE_INTC_HANDLER = 92, DISABLE_INTC_HANDLER = 93, ENABLE_DMAC_HANDLER = 94,
              DISABLE_DMAC_HANDLER = 95, I_ENABLE_DMAC = -28, I_DISABLE_DMAC = -29;
constexpr u64 FAILED = ~0ull;  // -1 sign-extended
// The interrupted program's PC, which delivery must restore when it returns.
constexpr u64 OUTER_PC = 0x00104000;

u32 intcStatus() { return SpecialAreaReadW(INTC_STAT_OFFSET); }
u32 dmacStatus() { return SpecialAreaReadW(DMAC_STAT_OFFSET); }

// Reads the count, then at most 64 entries, so a corrupted count still yields a bounded vector. A
// count of zero returns an empty vector without a second read.
std::vector<u32> logged() {
    u32 count = 0;
    CopyFromMainRam(&count, LOG, 4);
    std::vector<u32> values(count > 64 ? 64 : count);
    if (!values.empty()) CopyFromMainRam(values.data(), LOG + 4, u32(values.size() * 4));
    return values;
}

class BiosUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        // The handler loads the count, stores a0 at LOG + 4 + 4*count, then writes back count + 1.
        // ARG_HANDLER does the same with a1 and also returns a1 << 24.
        zorvan_test::PutInstructions(LOG_HANDLER, {Lui(10, LOG >> 16), Lw(8, 10, 0), Sll(9, 8, 2), Addu(9, 9, 10),
                                                   Sw(REG_A0, 9, 4), Addiu(8, 8, 1), Sw(8, 10, 0), Jr(REG_RA), Nop});
        zorvan_test::PutInstructions(ARG_HANDLER, {Lui(10, LOG >> 16), Lw(8, 10, 0), Sll(9, 8, 2), Addu(9, 9, 10),
                                                   Sw(REG_A0 + 1, 9, 4), Addiu(8, 8, 1), Sw(8, 10, 0),
                                                   Sll(REG_V0, REG_A0 + 1, 24), Jr(REG_RA), Nop});
        // Sets all 15 INTC cause mask bits (0x7FFF).
        SpecialAreaWriteW(INTC_MASK_OFFSET, 0x7FFF);
        // Sets the DMAC mask bits for channels 0 to 9 (bit 16 + channel) and leaves every status
        // bit clear.
        SpecialAreaWriteW(DMAC_STAT_OFFSET, 0x03FF0000);
    }
    // Several tests lower the budget, so it is restored here for the next test.
    void TearDown() override { GuestCodeInstructionBudget = DEFAULT_GUEST_CODE_BUDGET; }

    // next is sign-extended so that -1 reaches the kernel as all ones. The return value is V0: the
    // new id, or FAILED.
    u64 addIntc(u32 cause, u32 handler = LOG_HANDLER, s32 next = -1, u32 arg = 0) {
        Call(ADD_INTC_HANDLER, {cause, handler, u64(s64(next)), arg});
        return V0();
    }
    u64 addDmac(u32 channel, u32 handler = LOG_HANDLER, s32 next = -1, u32 arg = 0) {
        Call(ADD_DMAC_HANDLER, {channel, handler, u64(s64(next)), arg});
        return V0();
    }
    void deliverFrom(u64 pc) {
        MipsCpu.PC = pc;
        BiosUpdate();
    }
};

// The console's own orders (a V-blank start chain, each handler given its
// number as argument): next 0 puts a handler first, -1 last, and an id
// before that handler; a handler answering a negative value ends the chain.
constexpr s32 BEFORE_SECOND = -100;  // stands for "the id of the second handler added"
struct ChainCase {
    const char* name;
    std::vector<std::pair<u32, s32>> added;  // argument, next
    int removeIndex;                         // -1: none
    std::vector<u32> order;
};

class BiosUpdateChains : public BiosUpdateTest, public ::testing::WithParamInterface<ChainCase> {};

// In "mixed", 1 goes last, 2 first, 3 last and 4 first, giving 4,2,1,3. In "cancel", 0x82 has bit
// 7 set, so its answer is negative and handler 3 never runs.
const ChainCase kChainCases[] = {
    {"push back", {{1, -1}, {2, -1}, {3, -1}}, -1, {1, 2, 3}},
    {"push front", {{1, 0}, {2, 0}, {3, 0}}, -1, {3, 2, 1}},
    {"mixed", {{1, -1}, {2, 0}, {3, -1}, {4, 0}}, -1, {4, 2, 1, 3}},
    {"relative", {{1, -1}, {2, -1}, {3, -1}, {4, BEFORE_SECOND}}, -1, {1, 4, 2, 3}},
    {"remove", {{1, -1}, {2, -1}, {3, -1}}, 1, {1, 3}},
    {"cancel", {{1, -1}, {0x82, -1}, {3, -1}}, -1, {1, 0x82}},
};

TEST_P(BiosUpdateChains, ChainsRunInTheOrderNextAsks) {
    const ChainCase& c = GetParam();
    std::vector<u64> ids;
    for (const auto& [arg, next] : c.added) {
        // ids[1] only exists once two handlers have been added, which is why the relative case
        // uses BEFORE_SECOND for its fourth entry.
        ids.push_back(addIntc(2, ARG_HANDLER, next == BEFORE_SECOND ? s32(ids[1]) : next, arg));
    }
    if (c.removeIndex >= 0) {
        Call(REMOVE_INTC_HANDLER, {2, ids[size_t(c.removeIndex)]});
        EXPECT_EQ(V0(), 0u) << c.name;
    }
    // Cause 2 is bit 2 of the status word.
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x4);
    BiosUpdate();
    EXPECT_EQ(logged(), c.order) << c.name;
    // After delivery, the delivered cause's status bit must be clear.
    EXPECT_EQ(SpecialAreaReadW(INTC_STAT_OFFSET), 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(BiosUpdateTest, BiosUpdateChains, ::testing::ValuesIn(kChainCases), zorvan_test::CaseName());

TEST_F(BiosUpdateTest, RegistrationAnswersDistinctIdsOrMinusOne) {
    const u64 first = addIntc(9);
    const u64 second = addIntc(9);
    const u64 dmac = addDmac(5);
    EXPECT_GT(s64(first), 0);
    EXPECT_GT(s64(second), 0);
    EXPECT_GT(s64(dmac), 0);
    EXPECT_NE(first, second);
    EXPECT_NE(first, dmac);
    // Causes run from 0 to 14, so cause 15 is refused, as is 0x10F, whose low byte is 15.
    EXPECT_EQ(addIntc(15), FAILED) << "beyond the causes";
    EXPECT_EQ(addIntc(0x10F), FAILED) << "only the low byte counts";
    EXPECT_EQ(addDmac(10), FAILED) << "beyond the channels";
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_TRUE(DmacHandlerRegistered(5));
    EXPECT_FALSE(DmacHandlerRegistered(4));
    u64 last = 0;
    // INTC and DMAC handlers draw from one pool. After filling it up to MAX_INTERRUPT_HANDLERS,
    // the next DMAC registration fails.
    for (int i = 3; i < MAX_INTERRUPT_HANDLERS; ++i) last = addIntc(u32(i % INTC_CAUSES));
    EXPECT_GT(s64(last), 0);
    EXPECT_EQ(addDmac(0), FAILED) << "the pool is full";
}

// Only the disable and enable cases change state. With a and d disabled, only b (argument 2) runs.
// After re-enabling a and d and removing b, a (1) runs and then d (3).
TEST_F(BiosUpdateTest, RemoveAndDisableWorkById) {
    const u64 a = addIntc(3, ARG_HANDLER, -1, 1);
    const u64 b = addIntc(3, ARG_HANDLER, -1, 2);
    const u64 d = addDmac(1, ARG_HANDLER, -1, 3);
    const struct {
        const char* name;
        s64 call;
        u64 number, id, v0;
    } cases[] = {
        {"remove with the wrong cause", REMOVE_INTC_HANDLER, 4, a, FAILED},
        {"remove an unknown id", REMOVE_INTC_HANDLER, 3, 999, FAILED},
        {"remove a DMAC id as INTC", REMOVE_INTC_HANDLER, 1, d, FAILED},
        {"disable", DISABLE_INTC_HANDLER, 3, a, 0},
        {"disable an unknown id", DISABLE_INTC_HANDLER, 3, 0, FAILED},
        {"disable dmac with the wrong channel", DISABLE_DMAC_HANDLER, 2, d, FAILED},
        {"disable dmac", DISABLE_DMAC_HANDLER, 1, d, 0},
    };
    for (const auto& c : cases) {
        Call(c.call, {c.number, c.id});
        EXPECT_EQ(V0(), c.v0) << c.name;
    }
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x8);
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0x03FF0002);
    BiosUpdate();
    EXPECT_EQ(logged(), std::vector<u32>{2}) << "disabled handlers are skipped";
    Call(ENABLE_INTC_HANDLER, {3, a});
    EXPECT_EQ(V0(), 0u);
    Call(ENABLE_DMAC_HANDLER, {1, d});
    EXPECT_EQ(V0(), 0u);
    Call(REMOVE_INTC_HANDLER, {3, b});
    EXPECT_EQ(V0(), 0u);
    Call(REMOVE_INTC_HANDLER, {3, b});
    EXPECT_EQ(V0(), FAILED) << "already removed";
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x8);
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0x03FF0002);
    BiosUpdate();
    EXPECT_EQ(logged(), (std::vector<u32>{2, 1, 3}));
}

TEST_F(BiosUpdateTest, PendingSourcesRunInAscendingOrderWithTheirNumber) {
    addIntc(9);
    addIntc(2);
    addDmac(5);
    // Cause 9 was registered before cause 2, but delivery goes by ascending cause, and DMAC
    // channels follow the INTC causes.
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x204 | 0x1000);  // causes 2 and 9, and 12 (no handler)
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0x03FF0000 | 0x20 | 0x80);  // channels 5 and 7 (no handler)
    // Distinct values in every register show that delivery restores the interrupted program's
    // registers.
    for (u32 reg = 1; reg < 32; ++reg) MipsCpu.GPR[reg].UD[0] = 0x1000 + reg;
    deliverFrom(OUTER_PC);
    EXPECT_EQ(logged(), (std::vector<u32>{2, 9, 5}));
    EXPECT_EQ(intcStatus(), 0u) << "a delivered cause is acknowledged, handlers or not";
    // The DMAC status bits are acknowledged, while the mask bits in the upper half stay set.
    EXPECT_EQ(dmacStatus(), 0x03FF0000u);
    EXPECT_EQ(MipsCpu.PC, OUTER_PC);
    for (u32 reg = 1; reg < 32; ++reg) EXPECT_EQ(MipsCpu.GPR[reg].UD[0], 0x1000 + reg) << "register " << reg;
}

// Only a source whose mask bit is set is delivered; the others stay pending
// until the program enables them.
TEST_F(BiosUpdateTest, MasksGateDelivery) {
    addIntc(3);
    addDmac(2);
    // With the INTC mask zero and DMAC status 0x4 carrying no mask bit for channel 2, neither
    // source may be delivered.
    SpecialAreaWriteW(INTC_MASK_OFFSET, 0);
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x8);
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0x4);
    BiosUpdate();
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ(intcStatus(), 0x8u);
    EXPECT_EQ(dmacStatus(), 0x4u);
    Call(ENABLE_DMAC, {2});
    BiosUpdate();
    EXPECT_EQ(logged(), std::vector<u32>{2});
    // Enabling channel 2 sets bit 18, which gives 0x40004. Delivery then clears status bit 2 and
    // leaves 0x40000.
    EXPECT_EQ(dmacStatus(), 0x40000u);
    Call(ENABLE_INTC, {3});
    BiosUpdate();
    EXPECT_EQ(logged(), (std::vector<u32>{2, 3}));
    EXPECT_EQ(intcStatus(), 0u);
}

TEST_F(BiosUpdateTest, NothingIsDeliveredWhileInterruptsAreDisabled) {
    addIntc(3);
    addDmac(1);
    // With IntEnabled clear, nothing is delivered even though the masks are set.
    Ps2Bios.IntEnabled = 0;
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x8);
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0x03FF0002);
    BiosUpdate();
    EXPECT_TRUE(logged().empty());
    Ps2Bios.IntEnabled = 1;
    BiosUpdate();
    EXPECT_EQ(logged(), (std::vector<u32>{3, 1}));
}

// A handler that raises causes (its own among them) has them delivered after
// it returns, not lost.
TEST_F(BiosUpdateTest, InterruptsRaisedInsideAHandlerAreDeliveredAfterIt) {
    // Logs a0, then, the first time only, raises causes 0 and 1.
    zorvan_test::PutInstructions(OTHER_HANDLER,
                                 {Lui(10, LOG >> 16), Lw(8, 10, 0), Sll(9, 8, 2), Addu(9, 9, 10), Sw(REG_A0, 9, 4),
                                  Addiu(8, 8, 1), Sw(8, 10, 0), Addiu(11, 0, 1), Bne(8, 11, 5), Nop,
                                  Lui(12, 0x1000), Ori(13, 12, 0xF000), Addiu(14, 0, 3), Sw(14, 13, 0), Jr(REG_RA),
                                  Nop});
    // Pending causes are 1 and 8 (0x102). The cause-1 run sees a count of 1 and raises causes 0
    // and 1 by storing 3. These run afterwards in ascending order, which gives the log 1, 0, 1.
    addIntc(1, OTHER_HANDLER);
    addIntc(0, OTHER_HANDLER);
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x2 | 0x100);
    BiosUpdate();
    EXPECT_EQ(logged(), (std::vector<u32>{1, 0, 1}));
    EXPECT_EQ(intcStatus(), 0u) << "cause 8 without a handler is acknowledged too";
}

// A nested delivery (a handler's kernel call that delivers) waits for the
// handler: its sources run after it.
TEST_F(BiosUpdateTest, DeliveryInsideAHandlerWaitsForIt) {
    // Setting the Delivering flag marks a delivery as already in progress, so this BiosUpdate must
    // defer.
    Ps2Bios.Handlers.Delivering = 1;
    addIntc(3);
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x8);
    BiosUpdate();
    EXPECT_TRUE(logged().empty());
    Ps2Bios.Handlers.Delivering = 0;
    BiosUpdate();
    EXPECT_EQ(logged(), std::vector<u32>{3});
}

TEST_F(BiosUpdateTest, AHandlerThatPausesEndsDelivery) {
    // The handler makes a syscall with v1 = 0, which these expectations show pauses the machine.
    zorvan_test::PutInstructions(OTHER_HANDLER, {Addiu(REG_V1, 0, 0), Syscall(), Jr(REG_RA), Nop});
    addIntc(2, OTHER_HANDLER);
    addIntc(3);
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0xC);
    deliverFrom(OUTER_PC);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, OUTER_PC);
    EXPECT_TRUE(logged().empty()) << "the next handler did not start";
    // Cause 2 was acknowledged when its handler started; cause 3 is still pending.
    EXPECT_EQ(intcStatus(), 0x8u);
}

TEST_F(BiosUpdateTest, RunawayHandlerIsStoppedByTheBudget) {
    zorvan_test::PutInstructions(OTHER_HANDLER, {BranchToSelf(), Nop});
    addIntc(10, OTHER_HANDLER);
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x400);
    GuestCodeInstructionBudget = 2000;
    deliverFrom(OUTER_PC);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, OUTER_PC);
    // Both the nesting depth and the Delivering flag must be cleared after the stop, or later
    // deliveries would be held back.
    EXPECT_EQ(Ps2Bios.GuestCodeDepth, 0u);
    EXPECT_EQ(Ps2Bios.Handlers.Delivering, 0);
}

// Without a budget of its own, a runaway handler holds the emulator for the
// default's steps at most (about 100 ms of host time), not seconds.
TEST_F(BiosUpdateTest, RunawayHandlerStopsWithinTheDefaultBudget) {
    zorvan_test::PutInstructions(OTHER_HANDLER, {BranchToSelf(), Nop});
    addIntc(10, OTHER_HANDLER);
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x400);
    const u64 before = MipsCpu.InstrNumber;
    deliverFrom(OUTER_PC);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    // A step is the branch with its delay slot: two instructions.
    EXPECT_LE(MipsCpu.InstrNumber - before, 2 * (u64(1) << 22) + 2);
    EXPECT_GE(MipsCpu.InstrNumber - before, DEFAULT_GUEST_CODE_BUDGET);
}

TEST_F(BiosUpdateTest, HandlerReleasingAWaitingThreadSwitchesAfterItReturns) {
    const u64 sema = CreateSemaWith(0);
    // The main thread gets priority 50 and the worker 1. When the worker waits on the semaphore at
    // 0, control passes back to the main thread.
    Call(CHANGE_THREAD_PRIORITY, {u64(MAIN_ID), 50});
    const u64 worker = CreateThreadWith(1);
    Call(START_THREAD, {worker, 0});
    Call(WAIT_SEMA, {sema});  // the worker blocks at CALL_SITE; the main thread runs
    ASSERT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    // iSignalSema(sema), then a mark that the handler ran to its end.
    zorvan_test::PutInstructions(OTHER_HANDLER, {Addiu(REG_A0, 0, u32(sema)), Addiu(REG_V1, 0, 0xFFBD), Syscall(),
                                                 Lui(8, LOG >> 16), Addiu(9, 0, 0x77), Sw(9, 8, 0x100), Jr(REG_RA),
                                                 Nop});
    addIntc(9, OTHER_HANDLER);
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x200);
    GuestCodeInstructionBudget = 100000;
    deliverFrom(OUTER_PC);

    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING) << "the handler returned by itself";
    u32 mark = 0;
    CopyFromMainRam(&mark, LOG + 0x100, 4);
    EXPECT_EQ(mark, 0x77u);
    EXPECT_EQ(intcStatus(), 0u);
    EXPECT_EQ(Ps2Bios.CurrentThread, worker) << "the switch ran after delivery";
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4) << "the worker resumes after its WaitSema";
    // ThreadTable[0][0] holds the main thread's saved PC, which must be the PC it was interrupted
    // at.
    EXPECT_EQ(Ps2Bios.ThreadTable[0][0].PC, OUTER_PC) << "the main thread resumes where it was interrupted";
    EXPECT_EQ(Ps2Bios.SwitchDeferred, 0);
}

TEST_F(BiosUpdateTest, MaskCalls) {
    struct Case {
        const char* name;
        s64 call;
        u32 number;
        u32 offset, before, after;
        u64 v0;
    };
    // The mask calls answer 1 when a bit changed and 0 when it was already in place or the number
    // is out of range. DMAC mask bits are 16 + channel, so channel 2 is 0x40000 and channel 9 is
    // 0x2000000.
    const Case cases[] = {
        {"enable intc", ENABLE_INTC, 2, INTC_MASK_OFFSET, 0x1, 0x5, 1},
        {"enable intc already set", ENABLE_INTC, 2, INTC_MASK_OFFSET, 0x4, 0x4, 0},
        {"enable timer 3", ENABLE_INTC, 12, INTC_MASK_OFFSET, 0x0, 0x1000, 1},
        {"enable intc beyond the causes", ENABLE_INTC, 15, INTC_MASK_OFFSET, 0x0, 0x0, 0},
        {"disable intc", DISABLE_INTC, 0, INTC_MASK_OFFSET, 0x3, 0x2, 1},
        {"disable intc already clear", DISABLE_INTC, 5, INTC_MASK_OFFSET, 0x3, 0x3, 0},
        {"disable intc beyond the causes", DISABLE_INTC, 31, INTC_MASK_OFFSET, 0xFFFFFFFF, 0xFFFFFFFF, 0},
        {"enable dmac", ENABLE_DMAC, 2, DMAC_STAT_OFFSET, 0x0, 0x40000, 1},
        {"enable dmac keeps pending bits", ENABLE_DMAC, 2, DMAC_STAT_OFFSET, 0x5, 0x40005, 1},
        {"enable dmac already set", ENABLE_DMAC, 2, DMAC_STAT_OFFSET, 0x40000, 0x40000, 0},
        {"enable dmac beyond the channels", ENABLE_DMAC, 10, DMAC_STAT_OFFSET, 0x0, 0x0, 0},
        {"disable dmac", DISABLE_DMAC, 2, DMAC_STAT_OFFSET, 0x40000, 0x0, 1},
        {"disable dmac keeps other bits", DISABLE_DMAC, 2, DMAC_STAT_OFFSET, 0xC0001, 0x80001, 1},
        {"disable dmac already clear", DISABLE_DMAC, 2, DMAC_STAT_OFFSET, 0x1, 0x1, 0},
        {"iEnableDmac", I_ENABLE_DMAC, 9, DMAC_STAT_OFFSET, 0x0, 0x2000000, 1},
        {"iDisableDmac", I_DISABLE_DMAC, 9, DMAC_STAT_OFFSET, 0x2000000, 0x0, 1},
    };
    for (const Case& c : cases) {
        zorvan_test::ResetMachine();
        SpecialAreaWriteW(c.offset, c.before);
        Call(c.call, {c.number});
        EXPECT_EQ(V0(), c.v0) << c.name;
        EXPECT_EQ(SpecialAreaReadW(c.offset), c.after) << c.name;
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4) << c.name;
    }
}

// Alarms run once, after the lines asked for, with a0 = id, a1 = lines,
// a2 = argument; a released one never runs.
// Time passes with the instructions run: a turn of these is about half a line.
constexpr u64 kTurnInstructions = 10000;

TEST_F(BiosUpdateTest, AlarmsRunAfterTheirLines) {
    // Logs a0, a1 and a2.
    zorvan_test::PutInstructions(OTHER_HANDLER,
                                 {Lui(10, LOG >> 16), Lw(8, 10, 0), Sll(9, 8, 2), Addu(9, 9, 10), Sw(REG_A0, 9, 4),
                                  Sw(REG_A0 + 1, 9, 8), Sw(REG_A0 + 2, 9, 12), Addiu(8, 8, 3), Sw(8, 10, 0),
                                  Jr(REG_RA), Nop});
    Call(SET_ALARM, {20, OTHER_HANDLER, 0xAB});
    const u64 late = V0();
    Call(I_SET_ALARM, {5, OTHER_HANDLER, 0xCD});
    const u64 early = V0();
    Call(SET_ALARM, {1, OTHER_HANDLER, 0xEF});
    const u64 released = V0();
    // Alarm ids are handed out in order starting at 0.
    EXPECT_EQ(std::vector<u64>({late, early, released}), std::vector<u64>({0, 1, 2}));
    Call(RELEASE_ALARM, {released});
    EXPECT_EQ(V0(), 0u);
    Call(I_RELEASE_ALARM, {released});
    EXPECT_EQ(V0(), FAILED) << "no longer outstanding";
    Call(RELEASE_ALARM, {MAX_ALARMS});
    EXPECT_EQ(V0(), FAILED);

    std::vector<u64> linesAtRun;
    // Each turn advances InstrNumber, then runs the timers and delivery, and records the line
    // whenever the log grows. The loop stops at 6 entries (three words per alarm) or after 200
    // turns.
    for (int turn = 0; turn < 200 && logged().size() < 6; ++turn) {
        const size_t before = logged().size();
        MipsCpu.InstrNumber += kTurnInstructions;
        TimerUpdate();
        BiosUpdate();
        if (logged().size() != before) linesAtRun.push_back(ClockLine());
    }
    // The early alarm runs first, logging id 1, 5 lines and 0xCD; the late one follows with 0, 20
    // and 0xAB.
    EXPECT_EQ(logged(), (std::vector<u32>{1, 5, 0xCD, 0, 20, 0xAB}));
    ASSERT_EQ(linesAtRun.size(), 2u);
    EXPECT_GE(linesAtRun[0], 5u);
    EXPECT_LT(linesAtRun[0], 5u + 3) << "a turn is under three lines";
    EXPECT_GE(linesAtRun[1], 20u);
    EXPECT_LT(linesAtRun[1], 20u + 3);
    for (int turn = 0; turn < 50; ++turn) {
        MipsCpu.InstrNumber += kTurnInstructions;
        TimerUpdate();
        BiosUpdate();
    }
    EXPECT_EQ(logged().size(), 6u) << "each alarm runs once";
    // Once the earlier alarms have run, MAX_ALARMS new ones can be set and one more is refused.
    for (int i = 0; i < MAX_ALARMS; ++i) Call(SET_ALARM, {100, OTHER_HANDLER, 0});
    Call(SET_ALARM, {100, OTHER_HANDLER, 0});
    EXPECT_EQ(V0(), FAILED) << "every alarm outstanding";
}

TEST_F(BiosUpdateTest, CauseNamesForTraces) {
    EXPECT_STREQ(debugIntrptCause[0], "GS");
    EXPECT_STREQ(debugIntrptCause[2], "V-blank start");
    EXPECT_STREQ(debugIntrptCause[10], "Timer1");
    EXPECT_STREQ(debugIntrptCause[12], "Timer3");
    // Turning on the syscall trace shows delivery writing the name of cause 3 from
    // debugIntrptCause.
    debug_print_syscall = 1;
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x8);
    addIntc(3);
    BiosUpdate();
    EXPECT_TRUE(BiosOutputContains("--Exec IntrptC:cause 3 ( V-blank end )\n"));
    debug_print_syscall = 0;
}

}  // namespace
