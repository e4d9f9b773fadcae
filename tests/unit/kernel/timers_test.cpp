// Timers: the pacing periods, the prescaler cycle seen by timers 0-3, timers
// clocked by vertical blanks, compare and overflow interrupts, and the
// register window.
#include <gtest/gtest.h>

#include "dma/DMA_main.h"
#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"
#include "kernel/timers_main.h"
#include "kernel_test_support.h"
#include "shell/machine_start.h"

using namespace kernel_test;
using zorvan_test::EmuOutputContains;

namespace {

constexpr u32 T0 = 0x10000000, T1 = 0x10000800;
constexpr u32 COUNT = 0x00, MODE = 0x10, COMP = 0x20, HOLD = 0x30;
constexpr u32 CUE = 1u << 7, CMPE = 1u << 8, OVFE = 1u << 9;

std::vector<int> vblankSteps;
int stepNumber = 0;
void recordVerticalBlank() {
    vblankSteps.push_back(stepNumber);
    Ps2Bios.VSyncPending = 0;
}

void writeTimer(u32 address, u32 value) {
    Reg128 data{};
    data.UW[0] = value;
    MipsMemoryWrite(data, DataType::W, address, 0);
}

u64 readTimer(u32 address) {
    u64 value = 0;
    MipsMemoryRead(&value, DataType::W, address, 0);
    return value;
}

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        for (HwTimer& t : Ps2Bios.HwTimers) t = {};
        Ps2Bios.PadPollDue = 0;
        vblankSteps.clear();
        stepNumber = 0;
        MemoryDevices.GSUpdate = recordVerticalBlank;
    }
    void TearDown() override { InstallDeviceEntries(); }

    // Runs steps, numbering them from 1 since the program start.
    void step(int count) {
        for (int i = 0; i < count; ++i) {
            ++stepNumber;
            TimerUpdate();
        }
    }
};

TEST_F(Timers, PacerPeriods) {
    std::vector<int> padSteps, sliceSteps;
    for (int i = 0; i < 320; ++i) {
        step(1);
        if (Ps2Bios.PadPollDue) {
            padSteps.push_back(stepNumber);
            Ps2Bios.PadPollDue = 0;
        }
        if (Ps2Bios.SlicePacer.Count == 1 && stepNumber > 1) sliceSteps.push_back(stepNumber);
    }
    EXPECT_EQ(vblankSteps, (std::vector<int>{102, 203, 304})) << "a vertical blank every 101 steps";
    ASSERT_GE(padSteps.size(), 3u);
    EXPECT_EQ(padSteps[0], 12);
    EXPECT_EQ(padSteps[1] - padSteps[0], 11) << "pads every 11 steps";
    EXPECT_EQ(padSteps[2] - padSteps[1], 11);
    ASSERT_GE(sliceSteps.size(), 2u);
    EXPECT_EQ(sliceSteps[0], 12);
    EXPECT_EQ(sliceSteps[1] - sliceSteps[0], 11) << "a time slice every 11 steps";
}

TEST_F(Timers, TimerInitTouchesOnlyThePacers) {
    Ps2Bios.VBlankPacer = {5, 1, 1};
    TimerInit(4);
    EXPECT_EQ(Ps2Bios.VBlankPacer.Count, 0u);
    EXPECT_EQ(Ps2Bios.VBlankPacer.Limit, 100000u);
    EXPECT_EQ(Ps2Bios.VBlankPacer.Expired, 0);
    const PaceTimer before[] = {Ps2Bios.VBlankPacer, Ps2Bios.PadPacer, Ps2Bios.PrescalePacer, Ps2Bios.SlicePacer};
    TimerInit(3);
    TimerInit(8);
    TimerInit(-1);
    EXPECT_EQ(Ps2Bios.PadPacer.Limit, before[1].Limit);
    EXPECT_EQ(Ps2Bios.PrescalePacer.Limit, 512u);
    EXPECT_EQ(Ps2Bios.SlicePacer.Limit, 10u);
}

TEST_F(Timers, PrescalerCycleDrivesEachClockSelect) {
    struct Case {
        u32 clks;
        u64 countsPerCycle;
    };
    const Case cases[] = {{0, 257}, {1, 17}, {2, 2}};
    for (const Case& c : cases) {
        zorvan_test::ResetMachine();
        MemoryDevices.GSUpdate = recordVerticalBlank;
        writeTimer(T0 + MODE, CUE | c.clks);
        writeTimer(T0 + COUNT, 0);
        step(513);  // the prescaler shows 0, 1, ..., 512 once each
        EXPECT_EQ(Ps2Bios.HwTimers[0].Count, c.countsPerCycle) << "CLKS " << c.clks;
    }
}

TEST_F(Timers, ClockSelect3CountsVerticalBlanks) {
    writeTimer(T1 + MODE, CUE | 3);
    step(101);
    EXPECT_EQ(Ps2Bios.HwTimers[1].Count, 0u);
    step(1);
    EXPECT_EQ(Ps2Bios.HwTimers[1].Count, 1u);
    // Also while vertical blanks are delivered by CSR polling.
    Ps2Bios.VSyncByCsr = 1;
    step(101);
    EXPECT_EQ(Ps2Bios.HwTimers[1].Count, 2u);
    EXPECT_EQ(vblankSteps.size(), 1u) << "the pacer no longer requests vertical blanks";
}

TEST_F(Timers, ADividerOfZeroDividesNothing) {
    HwTimer& t = Ps2Bios.HwTimers[2];
    t.CUE = 1;
    t.CLKS = 0;
    t.Divider = 0;
    step(20);
    EXPECT_EQ(t.Count, 0u);
}

TEST_F(Timers, CompareRaisesTimer0EveryStepUntilTheModeIsRewritten) {
    writeTimer(T0 + COMP, 3);
    writeTimer(T0 + MODE, CUE | CMPE);
    writeTimer(T0 + COUNT, 0);
    int reachedAt = 0;
    for (int i = 0; i < 10 && !reachedAt; ++i) {
        step(1);
        if (Ps2Bios.HwTimers[0].EQUF) reachedAt = stepNumber;
    }
    ASSERT_NE(reachedAt, 0);
    EXPECT_EQ(Ps2Bios.HwTimers[0].Count, 3u) << "EQUF is set in the step where Count reaches Comp";
    EXPECT_EQ(SpecialAreaReadW(INTC_STAT_OFFSET) & 0x200, 0u);
    for (int i = 0; i < 3; ++i) {
        SpecialAreaWriteW(INTC_STAT_OFFSET, 0);
        step(1);
        EXPECT_EQ(SpecialAreaReadW(INTC_STAT_OFFSET), 0x200u) << "step " << stepNumber;
        EXPECT_LE(Ps2Bios.HwTimers[0].Count, 1u) << "held at 0 before the step counts";
    }
    writeTimer(T0 + MODE, CUE | CMPE);
    EXPECT_EQ(Ps2Bios.HwTimers[0].EQUF, 0);
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0);
    step(1);
    EXPECT_EQ(SpecialAreaReadW(INTC_STAT_OFFSET), 0u);
}

TEST_F(Timers, OverflowRaisesTimer1) {
    writeTimer(T1 + COMP, 0);
    writeTimer(T1 + MODE, CUE | OVFE);
    writeTimer(T1 + COUNT, 5);
    step(1);
    EXPECT_EQ(Ps2Bios.HwTimers[1].OVFF, 1);
    step(1);
    EXPECT_EQ(SpecialAreaReadW(INTC_STAT_OFFSET) & 0x400, 0x400u);
}

TEST_F(Timers, FlagsWaitWhileInterruptsAreDisabled) {
    Ps2Bios.IntEnabled = 0;
    writeTimer(T0 + COMP, 1);
    writeTimer(T0 + MODE, CUE | CMPE);
    step(6);
    EXPECT_EQ(Ps2Bios.HwTimers[0].EQUF, 1);
    EXPECT_EQ(SpecialAreaReadW(INTC_STAT_OFFSET), 0u);
    Ps2Bios.IntEnabled = 1;
    step(1);
    EXPECT_EQ(SpecialAreaReadW(INTC_STAT_OFFSET), 0x200u);
}

TEST_F(Timers, RegisterWindow) {
    writeTimer(T0 + MODE, 0xFFF);  // the flags bits are not decoded
    EXPECT_EQ(readTimer(T0 + MODE), 0x3FFu);
    const HwTimer& t0 = Ps2Bios.HwTimers[0];
    EXPECT_EQ(t0.CLKS, 3);
    EXPECT_EQ(t0.GATM, 3);
    EXPECT_EQ(t0.OVFE, 1);
    writeTimer(T0 + MODE, 0x81);
    EXPECT_EQ(t0.Divider, 32u);
    writeTimer(T0 + MODE, 0x83);
    EXPECT_EQ(t0.Divider, 32u) << "CLKS 3 leaves the divider";
    writeTimer(T0 + MODE, 0x82);
    EXPECT_EQ(t0.Divider, 512u);

    writeTimer(T1 + COUNT, 0x1234);
    EXPECT_EQ(readTimer(T1 + COUNT), 0x1234u);
    writeTimer(T1 + COMP, 0x55);
    EXPECT_EQ(readTimer(T1 + COMP), 0x55u);
    writeTimer(T1 + HOLD, 0x66);
    EXPECT_EQ(Ps2Bios.HwTimers[1].Hold, 0x66u);
    Ps2Bios.HwTimers[3].Count = 0x99;
    EXPECT_EQ(readTimer(0x10001800), 0x99u);

    // T0_COMP is not read back by the timer: the stored word stands.
    writeTimer(T0 + COMP, 0x42);
    Ps2Bios.HwTimers[0].Comp = 0x43;
    EXPECT_EQ(readTimer(T0 + COMP), 0x42u);
    EXPECT_TRUE(EmuOutputContains("Timer RD Adress Non-Impl.  0x10000020 XXX\n"));
    writeTimer(0x10000040, 1);
    EXPECT_TRUE(EmuOutputContains("Timer WR Adress Non-Impl.  0x10000040 XXX\n"));
    EXPECT_EQ(Ps2Bios.TimerWriteNotice.Pending, 0);
    EXPECT_EQ(Ps2Bios.TimerReadNotice.Pending, 0);
}

}  // namespace
