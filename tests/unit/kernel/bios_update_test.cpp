// Interrupt and DMA handlers: registration and its refusals, the mask calls,
// delivery order and status write-back, and a handler that releases a
// waiting thread.
#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "dma/DMA_main.h"
#include "kernel/bios_main.h"
#include "kernel/guest_code.h"
#include "kernel/ps2bios.h"
#include "kernel_test_support.h"

using namespace kernel_test;

namespace {

constexpr u32 LOG = 0x00400000;          // word 0: count, then the a0 of each run
constexpr u32 LOG_HANDLER = 0x00300000;  // appends a0 to LOG
constexpr u32 OTHER_HANDLER = 0x00310000;
constexpr u64 OUTER_PC = 0x00104000;

u32 intcStatus() { return SpecialAreaReadW(INTC_STAT_OFFSET); }
u32 dmacStatus() { return SpecialAreaReadW(DMAC_STAT_OFFSET); }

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
        zorvan_test::PutInstructions(LOG_HANDLER, {Lui(10, LOG >> 16), Lw(8, 10, 0), Sll(9, 8, 2), Addu(9, 9, 10),
                                                   Sw(REG_A0, 9, 4), Addiu(8, 8, 1), Sw(8, 10, 0), Jr(REG_RA), Nop});
    }
    void TearDown() override { GuestCodeInstructionBudget = DEFAULT_GUEST_CODE_BUDGET; }

    void addIntc(u32 cause, u32 handler = LOG_HANDLER) { Call(ADD_INTC_HANDLER, {cause, handler, 0}); }
    void addDmac(u32 channel, u32 handler = LOG_HANDLER) { Call(ADD_DMAC_HANDLER, {channel, handler, 0}); }
    void deliverFrom(u64 pc) {
        MipsCpu.PC = pc;
        BiosUpdate();
    }
};

TEST_F(BiosUpdateTest, RegistrationAndItsRefusals) {
    struct Case {
        const char* name;
        s64 call;
        u64 number, handler, next;
        bool registered;
        u64 v0;
        const char* message;
    };
    const Case cases[] = {
        {"intc", ADD_INTC_HANDLER, 9, LOG_HANDLER, 0, true, 9, nullptr},
        {"intc low byte", ADD_INTC_HANDLER, 0x102, LOG_HANDLER, 0, true, 2, nullptr},
        {"intc next", ADD_INTC_HANDLER, 3, LOG_HANDLER, 1, false, 0x5A,
         "|Interrupt handler must be register has last handler !\n"},
        {"intc beyond the table", ADD_INTC_HANDLER, 11, LOG_HANDLER, 0, false, 0x5A, nullptr},
        {"intc far beyond", ADD_INTC_HANDLER, 0xFF, LOG_HANDLER, 0, false, 0x5A, nullptr},
        {"dmac", ADD_DMAC_HANDLER, 5, 0x0000000100310000ull, 0, true, 5, nullptr},
        {"dmac beyond the table", ADD_DMAC_HANDLER, 10, LOG_HANDLER, 0, false, 0x5A, nullptr},
    };
    for (const Case& c : cases) {
        zorvan_test::ResetMachine();
        SetV0(0x5A);
        Call(c.call, {c.number, c.handler, c.next});
        EXPECT_EQ(V0(), c.v0) << c.name;
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4) << c.name;
        if (c.message) {
            EXPECT_TRUE(BiosOutputContains(c.message)) << c.name;
        }
        const bool intc = c.call == ADD_INTC_HANDLER;
        const u32 index = u32(c.number & 0xFF);
        if (c.registered) {
            const HandlerEntry& entry = intc ? Ps2Bios.IntcHandlers[index] : Ps2Bios.DmacHandlers[index];
            EXPECT_EQ(entry.InUse, 1u) << c.name;
            EXPECT_EQ(entry.Handler, intc ? u64(u32(c.handler)) : c.handler) << c.name;
            EXPECT_EQ(entry.Number, index) << c.name;
        }
        int used = 0;
        for (const HandlerEntry& e : Ps2Bios.IntcHandlers) used += e.InUse;
        for (const HandlerEntry& e : Ps2Bios.DmacHandlers) used += e.InUse;
        EXPECT_EQ(used, c.registered ? 1 : 0) << c.name;
    }
}

TEST_F(BiosUpdateTest, OneHandlerPerCauseOrChannel) {
    addIntc(4);
    SetV0(0);
    addIntc(4, OTHER_HANDLER);
    EXPECT_EQ(V0(), 0u);
    EXPECT_EQ(Ps2Bios.IntcHandlers[4].Handler, LOG_HANDLER);
    EXPECT_TRUE(BiosOutputContains("|Interrupt has already an Handler!\n"));
    addDmac(2);
    addDmac(2, OTHER_HANDLER);
    EXPECT_EQ(Ps2Bios.DmacHandlers[2].Handler, LOG_HANDLER);
    EXPECT_TRUE(BiosOutputContains("|Channel has already an Handler!\n"));
}

TEST_F(BiosUpdateTest, DmacHandlerWithANextArgumentPauses) {
    Call(ADD_DMAC_HANDLER, {2, LOG_HANDLER, 1});
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(Ps2Bios.DmacHandlers[2].InUse, 0u);
    EXPECT_TRUE(BiosOutputContains("|Chennel handler must be register has last handler !\n"));
}

TEST_F(BiosUpdateTest, RemoveAnswersTheNumberEvenWithoutAHandler) {
    addIntc(6);
    const struct {
        s64 call;
        u64 number;
    } cases[] = {{REMOVE_INTC_HANDLER, 6}, {REMOVE_INTC_HANDLER, 7}, {REMOVE_INTC_HANDLER, 40},
                 {REMOVE_DMAC_HANDLER, 1}, {REMOVE_DMAC_HANDLER, 12}};
    for (const auto& c : cases) {
        Call(c.call, {c.number});
        EXPECT_EQ(V0(), c.number);
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    }
    EXPECT_EQ(Ps2Bios.IntcHandlers[6].InUse, 0u);
    EXPECT_EQ(Ps2Bios.IntcHandlers[6].Handler, 0u);
}

TEST_F(BiosUpdateTest, PendingCausesRunInAscendingOrderWithTheirNumber) {
    addIntc(9);
    addIntc(2);
    addDmac(5);
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x204 | 0x1000);  // causes 2 and 9, and 12 (no table entry)
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0x20 | 0x80);     // channels 5 and 7 (no handler)
    for (u32 reg = 1; reg < 32; ++reg) MipsCpu.GPR[reg].UD[0] = 0x1000 + reg;
    deliverFrom(OUTER_PC);
    EXPECT_EQ(logged(), (std::vector<u32>{2, 9, 5}));
    EXPECT_EQ(intcStatus(), 0x1000u);
    EXPECT_EQ(dmacStatus(), 0x80u) << "a channel without a handler stays pending";
    EXPECT_EQ(MipsCpu.PC, OUTER_PC);
    for (u32 reg = 1; reg < 32; ++reg) EXPECT_EQ(MipsCpu.GPR[reg].UD[0], 0x1000 + reg) << "register " << reg;
}

TEST_F(BiosUpdateTest, InterruptsWaitWhileDisabledButDmaHandlersDoNot) {
    addIntc(3);
    addDmac(1);
    Ps2Bios.IntEnabled = 0;
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x8);
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0x2);
    BiosUpdate();
    EXPECT_EQ(logged(), std::vector<u32>{1});
    EXPECT_EQ(intcStatus(), 0x8u);
    Ps2Bios.IntEnabled = 1;
    BiosUpdate();
    EXPECT_EQ(logged(), (std::vector<u32>{1, 3}));
    EXPECT_EQ(intcStatus(), 0u);
}

TEST_F(BiosUpdateTest, ACauseWithoutHandlerStaysPendingUntilOneIsRegistered) {
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x1);
    BiosUpdate();
    EXPECT_EQ(intcStatus(), 0x1u);
    addIntc(0);
    BiosUpdate();
    EXPECT_EQ(logged(), std::vector<u32>{0});
    EXPECT_EQ(intcStatus(), 0u);
}

TEST_F(BiosUpdateTest, WriteBackUsesTheStatusReadBeforeTheHandler) {
    // The handler raises cause 5 itself; the write-back of its turn drops it.
    zorvan_test::PutInstructions(OTHER_HANDLER, {Lui(8, 0x1000), Ori(8, 8, 0xF000), Addiu(9, 0, 0x20), Sw(9, 8, 0),
                                                 Jr(REG_RA), Nop});
    addIntc(1, OTHER_HANDLER);
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x2 | 0x100);
    BiosUpdate();
    EXPECT_EQ(intcStatus(), 0x100u);
}

TEST_F(BiosUpdateTest, AHandlerThatPausesEndsDelivery) {
    zorvan_test::PutInstructions(OTHER_HANDLER, {Addiu(REG_V1, 0, 0), Syscall(), Jr(REG_RA), Nop});
    addIntc(2, OTHER_HANDLER);
    addIntc(3);
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0xC);
    deliverFrom(OUTER_PC);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, OUTER_PC);
    EXPECT_TRUE(logged().empty()) << "the next handler did not start";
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
    EXPECT_EQ(Ps2Bios.GuestCodeDepth, 0u);
}

TEST_F(BiosUpdateTest, HandlerReleasingAWaitingThreadSwitchesAfterItReturns) {
    const u64 sema = CreateSemaWith(0);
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
    const Case cases[] = {
        {"enable intc", ENABLE_INTC, 2, INTC_MASK_OFFSET, 0x1, 0x5, 1},
        {"enable intc already set", ENABLE_INTC, 2, INTC_MASK_OFFSET, 0x4, 0x4, 0},
        {"enable intc beyond the table", ENABLE_INTC, 11, INTC_MASK_OFFSET, 0x0, 0x0, 0},
        {"disable intc", DISABLE_INTC, 0, INTC_MASK_OFFSET, 0x3, 0x2, 1},
        {"disable intc already clear", DISABLE_INTC, 5, INTC_MASK_OFFSET, 0x3, 0x3, 1},
        {"disable intc beyond the table", DISABLE_INTC, 31, INTC_MASK_OFFSET, 0xFFFFFFFF, 0xFFFFFFFF, 0},
        {"enable dmac", ENABLE_DMAC, 2, DMAC_STAT_OFFSET, 0x0, 0x40000, 1},
        {"enable dmac already set", ENABLE_DMAC, 2, DMAC_STAT_OFFSET, 0x40000, 0x40000, 0},
        {"enable dmac beyond the table", ENABLE_DMAC, 10, DMAC_STAT_OFFSET, 0x0, 0x0, 0},
        {"disable dmac", DISABLE_DMAC, 2, DMAC_STAT_OFFSET, 0x40000, 0x0, 1},
        {"disable dmac with other bits set", DISABLE_DMAC, 2, DMAC_STAT_OFFSET, 0x40001, 0x40001, 0},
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

TEST_F(BiosUpdateTest, CauseNamesForTraces) {
    EXPECT_STREQ(debugIntrptCause[0], "GS");
    EXPECT_STREQ(debugIntrptCause[2], "V-blank start");
    EXPECT_STREQ(debugIntrptCause[10], "Timer1");
    debug_print_syscall = 1;
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x8);
    addIntc(3);
    BiosUpdate();
    EXPECT_TRUE(BiosOutputContains("--Exec IntrptC:cause 3 ( V-blank end )\n"));
    debug_print_syscall = 0;
}

}  // namespace
