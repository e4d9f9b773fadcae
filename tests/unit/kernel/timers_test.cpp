// Timers: the emulated clock counted from the instructions run, the frames at
// the video mode's rate, the jump over waiting time, timers 0-3 counting that
// clock (bus clock divided, or lines), compare and overflow interrupts, and
// the register window.
#include <gtest/gtest.h>

#include "dma/DMA_main.h"
#include "kernel/bios_threads.h"
#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"
#include "kernel/timers_main.h"
#include "kernel_test_support.h"
#include "support/case_names.h"
#include "shell/run/machine_start.h"

using namespace kernel_test;
using zorvan_test::EmuOutputContains;

namespace {

constexpr u32 T0 = 0x10000000, T1 = 0x10000800, T2 = 0x10001000, T3 = 0x10001800;
constexpr u32 TIMER_ADDRESSES[4] = {T0, T1, T2, T3};
constexpr u32 COUNT = 0x00, MODE = 0x10, COMP = 0x20, HOLD = 0x30;
constexpr u32 ZRET = 1u << 6, CUE = 1u << 7, CMPE = 1u << 8, OVFE = 1u << 9, EQUF = 1u << 10, OVFF = 1u << 11;
constexpr u64 CYCLES_PER_COUNT[4] = {1, 16, 256, BUS_CYCLES_PER_LINE};
// A step of the tests: a turn of this many instructions, 24357 bus cycles
// (about a hundredth of a frame).
constexpr u64 STEP_INSTRUCTIONS = 48714;
constexpr u64 STEP_BUS_CYCLES = 24357;
// Somewhere in a program, away from the kernel's idle loop.
constexpr u32 PROGRAM_PC = 0x00100000;
constexpr u32 GS_CSR = 0x12001000;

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
        MipsCpu.PC = PROGRAM_PC;
        Ps2Bios.CurrentThread = MAIN_THREAD;
        MipsCpu.InstrNumber = 0;
        TimerInit(4);
    }
    void TearDown() override { InstallDeviceEntries(); }

    // Runs steps, numbering them from 1 since the program start.
    void step(int count, u64 instructions = STEP_INSTRUCTIONS) {
        for (int i = 0; i < count; ++i) {
            ++stepNumber;
            MipsCpu.InstrNumber += instructions;
            TimerUpdate();
        }
    }
};

// Each instruction is an EE cycle, two of them a bus cycle; a frame is
// 147456000 / 59.94 bus cycles NTSC (the default), 147456000 / 50 PAL. The
// vertical blank comes at the end of the turn that reaches it, with a pad
// read, and the next frame counts from the blank's own time.
struct VideoModeCase {
    const char* name;
    int setMode;  // -1: SetGsCrt never called
    u64 frame;
};

class TimersVideoMode : public Timers, public ::testing::WithParamInterface<VideoModeCase> {};

const VideoModeCase kVideoModeCases[] = {{"default", -1, 2460057}, {"NTSC", 0, 2460057}, {"PAL", 1, 2949120}};

TEST_P(TimersVideoMode, FramesFollowTheClockAtTheVideoModesRate) {
    EXPECT_EQ(NTSC_BUS_CYCLES_PER_FRAME, 2460057u);
    EXPECT_EQ(PAL_BUS_CYCLES_PER_FRAME, 2949120u);
    const VideoModeCase& c = GetParam();
    if (c.setMode >= 0) ClockSetVideoMode(c.setMode == 1);
    MipsCpu.InstrNumber += 1000;
    EXPECT_EQ(ClockNow(), 500u) << "a thousand instructions are 500 bus cycles";
    step(1, 2 * c.frame - 1000 - 2);
    EXPECT_EQ(ClockNow(), c.frame - 1);
    EXPECT_TRUE(vblankSteps.empty()) << "one bus cycle early";
    EXPECT_EQ(Ps2Bios.PadPollDue, 0);
    step(1, 4);
    EXPECT_EQ(vblankSteps, std::vector<int>{2});
    EXPECT_EQ(ClockFrames(), 1u);
    EXPECT_EQ(Ps2Bios.PadPollDue, 1) << "the pads are read once a frame";
    step(1, 2 * c.frame - 2);
    EXPECT_EQ(vblankSteps, (std::vector<int>{2, 3})) << "the next frame counts from the blank";
    EXPECT_EQ(ClockFrames(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Timers, TimersVideoMode, ::testing::ValuesIn(kVideoModeCases), zorvan_test::CaseName());

TEST_F(Timers, TimerInitOfTheVerticalBlankCounterRestartsTheClock) {
    Ps2Bios.VBlankPacer = {5, 1, 1};
    step(3);
    ClockSetVideoMode(true);
    Ps2Bios.HwTimers[2].Count = 9;
    TimerInit(4);
    EXPECT_EQ(Ps2Bios.VBlankPacer.Expired, 0);
    EXPECT_EQ(ClockNow(), 0u);
    EXPECT_EQ(ClockFrames(), 0u);
    step(1, 2 * NTSC_BUS_CYCLES_PER_FRAME);
    EXPECT_EQ(ClockFrames(), 1u) << "back to NTSC frames";
    EXPECT_EQ(Ps2Bios.HwTimers[2].Count, 0u);
    const PaceTimer before[] = {Ps2Bios.VBlankPacer, Ps2Bios.PadPacer, Ps2Bios.PrescalePacer, Ps2Bios.SlicePacer};
    TimerInit(3);
    TimerInit(8);
    TimerInit(-1);
    EXPECT_EQ(Ps2Bios.PadPacer.Limit, before[1].Limit);
    EXPECT_EQ(Ps2Bios.PrescalePacer.Limit, 512u);
    EXPECT_EQ(Ps2Bios.SlicePacer.Limit, 10u);
}

void enterIdleLoop() {
    Ps2Bios.CurrentThread = IDLE_THREAD;
    MipsCpu.PC = IDLE_LOOP_ADDRESS;
}

// A turn wholly in the idle loop after another such turn moves the clock on
// to the next event without the instructions: the next turn delivers it.
TEST_F(Timers, IdleTurnsJumpToTheNextEvent) {
    step(1, 1000);
    enterIdleLoop();
    step(1, 1000);
    EXPECT_EQ(ClockNow(), 1000u) << "the first idle turn only counts its instructions";
    step(1, 1000);
    EXPECT_EQ(ClockNow(), NTSC_BUS_CYCLES_PER_FRAME) << "the second jumps to the vertical blank";
    EXPECT_TRUE(vblankSteps.empty()) << "delivered a turn later, after the host may wait";
    step(1, 1000);
    EXPECT_EQ(vblankSteps, std::vector<int>{4});
    EXPECT_EQ(ClockNow(), NTSC_BUS_CYCLES_PER_FRAME + 500);
    step(1, 1000);
    EXPECT_EQ(ClockNow(), NTSC_BUS_CYCLES_PER_FRAME + 1000) << "no jump in the turn after an event";
    step(1, 1000);
    EXPECT_EQ(ClockNow(), NTSC_BUS_CYCLES_PER_FRAME + VBLANK_BUS_CYCLES) << "then to the blanking's end";
    EXPECT_EQ(intcStatus() & 0x8, 0u);
    step(1, 1000);
    EXPECT_EQ(intcStatus() & 0x8, 0x8u) << "V-blank end, raised at the turn's end";
    step(2, 1000);
    EXPECT_EQ(ClockNow(), 2 * NTSC_BUS_CYCLES_PER_FRAME);
    EXPECT_LT(MipsCpu.InstrNumber, 10000u) << "two frames for a few thousand instructions";
    MipsCpu.PC = IDLE_LOOP_ADDRESS + 4;
    step(3, 1000);
    EXPECT_EQ(vblankSteps.size(), 2u);
    EXPECT_EQ(ClockNow(), 2 * NTSC_BUS_CYCLES_PER_FRAME + VBLANK_BUS_CYCLES) << "the delay slot is the idle loop too";
    MipsCpu.PC = PROGRAM_PC;
    const u64 before = ClockNow();
    step(3, 1000);
    EXPECT_EQ(ClockNow(), before + 1500) << "a running program is never skipped";
}

// The next event is the earliest of the vertical blank, an enabled timer's
// compare or overflow, and an alarm; a disabled or flagged one does not count.
constexpr u64 FRAME = NTSC_BUS_CYCLES_PER_FRAME;
struct JumpCase {
    const char* name;
    u32 mode, comp, count;  // timer 0, bus clock / 256
    u64 alarmLine;          // 0: none
    u64 target;
};

class TimersJump : public Timers, public ::testing::WithParamInterface<JumpCase> {};

const JumpCase kJumpCases[] = {
    {"vertical blank", 0, 0, 0, 0, FRAME},
    {"compare", CUE | CMPE | 2, 100, 0, 0, 100 * 256},
    {"compare past the count wraps first", CUE | CMPE | 1, 100, 200, 0, (0x10000 - 200 + 100) * 16},
    {"compare without CMPE", CUE | 2, 100, 0, 0, FRAME},
    {"compare with its flag set", CUE | CMPE | 2, 0, 0, 0, FRAME},
    {"stopped timer", CMPE | 2, 100, 0, 0, FRAME},
    {"overflow", CUE | OVFE | 1, 0, 0xFF00, 0, 0x100 * 16},
    {"alarm", 0, 0, 0, 10, 10 * BUS_CYCLES_PER_LINE},
    {"alarm later than the blank", 0, 0, 0, 400, FRAME},
};

TEST_P(TimersJump, TheJumpStopsAtTheEarliestEvent) {
    const JumpCase& c = GetParam();
    writeTimer(T0 + COMP, c.comp);
    writeTimer(T0 + COUNT, c.count);
    writeTimer(T0 + MODE, c.mode);
    if (c.comp == 0 && (c.mode & CMPE)) Ps2Bios.HwTimers[0].EQUF = 1;
    if (c.alarmLine) Ps2Bios.Handlers.Alarms[3] = {1, c.alarmLine, 0, 0, 0, 0};
    enterIdleLoop();
    step(2, 2);
    EXPECT_EQ(ClockNow(), c.target);
}

INSTANTIATE_TEST_SUITE_P(Timers, TimersJump, ::testing::ValuesIn(kJumpCases), zorvan_test::CaseName());

// CSR read in a tight loop: the clock jumps to the vertical blank and the
// same read shows it, once; a lone read shows nothing and moves nothing.
TEST_F(Timers, PollingCsrJumpsToTheVerticalBlank) {
    EXPECT_EQ(readTimer(GS_CSR) & 8, 0u);
    EXPECT_EQ(ClockNow(), 0u) << "one read is no wait";
    MipsCpu.InstrNumber += 1000;
    EXPECT_FALSE(ClockCsrVerticalBlank());
    MipsCpu.InstrNumber += 100;
    EXPECT_FALSE(ClockCsrVerticalBlank()) << "reads 100 instructions apart are not a wait";
    EXPECT_EQ(ClockNow(), 550u);
    MipsCpu.InstrNumber += 5;
    EXPECT_TRUE(ClockCsrVerticalBlank());
    EXPECT_EQ(ClockNow(), NTSC_BUS_CYCLES_PER_FRAME);
    EXPECT_EQ(ClockFrames(), 1u);
    MipsCpu.InstrNumber += 5;
    writeTimer(T0 + COMP, 100);
    writeTimer(T0 + MODE, CUE | CMPE | 2);
    EXPECT_FALSE(ClockCsrVerticalBlank()) << "an earlier timer interrupt stops the jump";
    EXPECT_EQ(ClockNow(), NTSC_BUS_CYCLES_PER_FRAME + 100 * 256 - NTSC_BUS_CYCLES_PER_FRAME % 256);
    step(1, 0);
    EXPECT_EQ(intcStatus(), 1u << 9) << "raised at the turn's end";
    MipsCpu.InstrNumber += 5;
    EXPECT_FALSE(ClockCsrVerticalBlank()) << "the blanking's end comes first";
    EXPECT_EQ(ClockNow(), NTSC_BUS_CYCLES_PER_FRAME + VBLANK_BUS_CYCLES);
    step(1, 0);
    EXPECT_EQ(intcStatus() & 0x8, 0x8u) << "V-blank end, raised at the turn's end";
    MipsCpu.InstrNumber += 5;
    EXPECT_TRUE(ClockCsrVerticalBlank());
    EXPECT_EQ(ClockNow(), 2 * NTSC_BUS_CYCLES_PER_FRAME);
    step(1, 2);
    EXPECT_TRUE(vblankSteps.empty()) << "the turn's end does not deliver it again";
    EXPECT_EQ(ClockFrames(), 2u);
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
    writeTimer(T1 + MODE, 0x82);
    writeTimer(T1 + COUNT, 0);
    step(1);
    EXPECT_EQ(readTimer(T1 + COUNT), 11 * STEP_BUS_CYCLES / 256 - 10 * STEP_BUS_CYCLES / 256)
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
