// Timers: the pacing periods, the emulated clock that follows them, timers
// 0-3 counting that clock (bus clock divided, or lines), compare and overflow
// interrupts, and the register window.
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

constexpr u32 T0 = 0x10000000, T1 = 0x10000800, T2 = 0x10001000, T3 = 0x10001800;
constexpr u32 TIMER_ADDRESSES[4] = {T0, T1, T2, T3};
constexpr u32 COUNT = 0x00, MODE = 0x10, COMP = 0x20, HOLD = 0x30;
constexpr u32 ZRET = 1u << 6, CUE = 1u << 7, CMPE = 1u << 8, OVFE = 1u << 9, EQUF = 1u << 10, OVFF = 1u << 11;
constexpr u64 CYCLES_PER_COUNT[4] = {1, 16, 256, BUS_CYCLES_PER_LINE};

u32 intcStatus() { return SpecialAreaReadW(INTC_STAT_OFFSET); }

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

TEST_F(Timers, TimerInitOfTheVerticalBlankCounterRestartsTheClock) {
    Ps2Bios.VBlankPacer = {5, 1, 1};
    Ps2Bios.Clock = {7 * BUS_CYCLES_PER_FRAME, 40, 0};
    Ps2Bios.HwTimers[2].Count = 9;
    TimerInit(4);
    EXPECT_EQ(Ps2Bios.VBlankPacer.Count, 0u);
    EXPECT_EQ(Ps2Bios.VBlankPacer.Limit, 100000u);
    EXPECT_EQ(Ps2Bios.VBlankPacer.Expired, 0);
    EXPECT_EQ(ClockNow(), 0u);
    EXPECT_EQ(Ps2Bios.HwTimers[2].Count, 0u);
    const PaceTimer before[] = {Ps2Bios.VBlankPacer, Ps2Bios.PadPacer, Ps2Bios.PrescalePacer, Ps2Bios.SlicePacer};
    TimerInit(3);
    TimerInit(8);
    TimerInit(-1);
    EXPECT_EQ(Ps2Bios.PadPacer.Limit, before[1].Limit);
    EXPECT_EQ(Ps2Bios.PrescalePacer.Limit, 512u);
    EXPECT_EQ(Ps2Bios.SlicePacer.Limit, 10u);
}

// A frame of bus cycles (262.5 lines) passes between two vertical blanks,
// spread evenly over the turns and the instructions of a turn.
TEST_F(Timers, TheClockFollowsTheVerticalBlanks) {
    EXPECT_EQ(BUS_CYCLES_PER_FRAME, 2460150u);
    step(10);
    EXPECT_EQ(ClockNow(), 243579u) << "ten turns of 1000 instructions";
    MipsCpu.InstrNumber += 500;
    EXPECT_EQ(ClockNow(), 10500 * BUS_CYCLES_PER_FRAME / 101000);
    MipsCpu.InstrNumber += 5000;
    EXPECT_EQ(ClockNow(), 11000 * BUS_CYCLES_PER_FRAME / 101000) << "a turn counts at most 1000 instructions";
    while (vblankSteps.empty()) step(1);
    EXPECT_EQ(ClockNow(), BUS_CYCLES_PER_FRAME) << "the vertical blank starts the next frame";
    EXPECT_EQ(ClockLine(), 262u);
    while (vblankSteps.size() < 2) step(1);
    EXPECT_EQ(ClockLine(), 525u) << "two frames are 525 lines";
}

TEST_F(Timers, EachClockSelectCountsItsShareOfTheBusClock) {
    for (u32 clks = 0; clks < 4; ++clks) {
        SetUp();
        for (int t = 0; t < 4; ++t) writeTimer(TIMER_ADDRESSES[t] + MODE, CUE | clks);
        step(10);
        const u64 expected = (ClockNow() / CYCLES_PER_COUNT[clks]) & 0xFFFF;
        for (int t = 0; t < 4; ++t) {
            EXPECT_EQ(readTimer(TIMER_ADDRESSES[t] + COUNT), expected) << "timer " << t << " CLKS " << clks;
        }
    }
    EXPECT_EQ((243579u / 256), 951u);
    writeTimer(T1 + MODE, 0x82);
    writeTimer(T1 + COUNT, 0);
    step(1);
    EXPECT_EQ(readTimer(T1 + COUNT), 11 * BUS_CYCLES_PER_FRAME / 101 / 256 - 951)
        << "a count written starts from the clock's present";
    writeTimer(T1 + MODE, 0x02);  // CUE 0
    const u64 stopped = readTimer(T1 + COUNT);
    step(5);
    EXPECT_EQ(readTimer(T1 + COUNT), stopped) << "a timer without CUE stands still";
}

// Reaching COMP sets EQUF and raises the timer's cause once; ZRET returns the
// count to 0; writing 1 to EQUF clears it, and the next match raises again.
TEST_F(Timers, CompareRaisesItsCauseAsTheFlagIsSet) {
    for (int t = 0; t < 4; ++t) {
        SetUp();
        const u32 cause = 1u << (9 + t);
        const u32 base = TIMER_ADDRESSES[t];
        writeTimer(base + COMP, 50);
        writeTimer(base + MODE, CUE | CMPE | ZRET | 2);
        step(1);
        EXPECT_EQ(intcStatus(), cause) << "timer " << t;
        EXPECT_EQ(readTimer(base + MODE) & EQUF, EQUF);
        EXPECT_LT(readTimer(base + COUNT), 50u) << "ZRET keeps the count below COMP";
        SpecialAreaWriteW(INTC_STAT_OFFSET, 0);
        step(3);
        EXPECT_EQ(intcStatus(), 0u) << "no new interrupt while EQUF stays set";
        writeTimer(base + MODE, CUE | CMPE | ZRET | 2);
        EXPECT_EQ(readTimer(base + MODE) & EQUF, EQUF) << "writing 0 leaves the flag";
        writeTimer(base + MODE, CUE | CMPE | ZRET | EQUF | 2);
        EXPECT_EQ(readTimer(base + MODE) & EQUF, 0u) << "writing 1 clears it";
        step(1);
        EXPECT_EQ(intcStatus(), cause) << "the next match raises again";
    }
    SetUp();
    writeTimer(T0 + COMP, 50);
    writeTimer(T0 + MODE, CUE | 2);
    step(1);
    EXPECT_EQ(intcStatus(), 0u) << "without CMPE no flag and no interrupt";
    EXPECT_EQ(readTimer(T0 + MODE) & EQUF, 0u);
    EXPECT_EQ(readTimer(T0 + COUNT), 95u) << "and without ZRET the count goes on";
}

TEST_F(Timers, OverflowAt0xFFFF) {
    writeTimer(T1 + COUNT, 0xFFF0);
    writeTimer(T1 + MODE, CUE | OVFE);
    step(1);
    EXPECT_EQ(readTimer(T1 + COUNT), (0xFFF0 + 24357u) & 0xFFFF);
    EXPECT_EQ(readTimer(T1 + MODE) & OVFF, OVFF);
    EXPECT_EQ(intcStatus(), 1u << 10);
    writeTimer(T1 + MODE, CUE | OVFE | OVFF);
    EXPECT_EQ(readTimer(T1 + MODE) & OVFF, 0u);
    writeTimer(T2 + COUNT, 0xFFFF);
    writeTimer(T2 + MODE, CUE | 1);
    step(1);
    EXPECT_EQ(readTimer(T2 + MODE) & OVFF, 0u) << "without OVFE no flag";
    EXPECT_EQ(intcStatus() & (1u << 11), 0u);
}

TEST_F(Timers, RegisterWindow) {
    writeTimer(T0 + MODE, 0xFFF);  // both flags are clear-on-write bits
    EXPECT_EQ(readTimer(T0 + MODE), 0x3FFu);
    const HwTimer& t0 = Ps2Bios.HwTimers[0];
    EXPECT_EQ(t0.CLKS, 3);
    EXPECT_EQ(t0.GATM, 3);
    EXPECT_EQ(t0.OVFE, 1);
    writeTimer(T0 + MODE, 0);
    const struct {
        u32 address;
        u32 written;
        u64 read;
    } cases[] = {
        {T0 + COUNT, 0x12345, 0x2345}, {T0 + COMP, 0x42, 0x42},   {T0 + HOLD, 0x1FFFF, 0xFFFF},
        {T1 + COUNT, 0x1234, 0x1234},  {T1 + COMP, 0x55, 0x55},   {T1 + HOLD, 0x66, 0x66},
        {T2 + COUNT, 0x77, 0x77},      {T2 + COMP, 0x88, 0x88},   {T2 + MODE, 0x2C1, 0x2C1},
        {T3 + COUNT, 0x99, 0x99},      {T3 + COMP, 0xAA, 0xAA},   {T3 + MODE, 0x43, 0x43},
    };
    for (const auto& c : cases) {
        writeTimer(c.address, c.written);
        EXPECT_EQ(readTimer(c.address), c.read) << std::hex << c.address;
    }
    EXPECT_FALSE(EmuOutputContains("Non-Impl."));
    // Timers 2 and 3 have no HOLD; nothing lies between the registers.
    writeTimer(T2 + HOLD, 5);
    EXPECT_TRUE(EmuOutputContains("Timer WR Adress Non-Impl.  0x10001030 XXX\n"));
    EXPECT_EQ(readTimer(T2 + HOLD), 5u) << "the stored word stands";
    EXPECT_TRUE(EmuOutputContains("Timer RD Adress Non-Impl.  0x10001030 XXX\n"));
    writeTimer(0x10000040, 1);
    EXPECT_TRUE(EmuOutputContains("Timer WR Adress Non-Impl.  0x10000040 XXX\n"));
    EXPECT_EQ(Ps2Bios.TimerWriteNotice.Pending, 0);
    EXPECT_EQ(Ps2Bios.TimerReadNotice.Pending, 0);
}

}  // namespace
