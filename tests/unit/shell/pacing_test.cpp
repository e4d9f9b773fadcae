// Pacing: the wait that keeps emulated time from running ahead of host time,
// none when unpaced by the menu or by Tab, and a new reference when the
// program's clock starts again.
#include <gtest/gtest.h>

#include "kernel/emulated_clock.h"
#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"
#include "kernel/timers_main.h"
#include "shell/run/pacing.h"
#include "support/test_machine.h"

namespace {

constexpr u64 kMicrosecondsPerSecond = 1000000;

// Moves the emulated clock on by a number of bus cycles, as a skip would.
void advanceClock(u64 busCycles) { Ps2Bios.Clock.EeCycles += busCycles * EE_CYCLES_PER_BUS_CYCLE; }

class PacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        Pacing = {};
        Pacing.Paced = true;
        PaceRestart();
    }
    void TearDown() override {
        Pacing = {};
        PaceRestart();
    }
};

TEST_F(PacingTest, AMachineAheadWaitsForHostTime) {
    EXPECT_EQ(PaceDelayMicroseconds(), 0u) << "the first turn sets the reference";
    advanceClock(BUS_CLOCK_HZ);  // a second of console time at once
    const u64 wait = PaceDelayMicroseconds();
    EXPECT_LE(wait, kMicrosecondsPerSecond);
    EXPECT_GT(wait, kMicrosecondsPerSecond / 2) << "host time has not run half a second since";
    EXPECT_LE(PaceDelayMicroseconds(), wait) << "the wait shrinks as host time passes";
}

TEST_F(PacingTest, UnpacedRunsNeverWait) {
    const struct {
        const char* what;
        bool paced, byMenu, byKey;
    } cases[] = {
        {"headless without --realtime", false, false, false},
        {"Emulation > Unpaced", true, true, false},
        {"Tab held", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pacing = {c.paced, c.byMenu, c.byKey};
        EXPECT_FALSE(PacingActive());
        PaceDelayMicroseconds();
        advanceClock(BUS_CLOCK_HZ);
        EXPECT_EQ(PaceDelayMicroseconds(), 0u);
    }
    Pacing = {true, false, false};
    EXPECT_TRUE(PacingActive());
    EXPECT_EQ(PaceDelayMicroseconds(), 0u) << "back to paced: counted afresh from now, no catching up";
    advanceClock(BUS_CLOCK_HZ / 10);
    EXPECT_GT(PaceDelayMicroseconds(), 0u);
}

TEST_F(PacingTest, ANewProgramsClockStartsAFreshReference) {
    advanceClock(10 * BUS_CLOCK_HZ);
    EXPECT_EQ(PaceDelayMicroseconds(), 0u);
    TimerInit(4);  // program start: the clock is back at 0
    EXPECT_EQ(PaceDelayMicroseconds(), 0u) << "not 10 s behind, nor ahead";
    advanceClock(BUS_CLOCK_HZ / 10);
    EXPECT_GT(PaceDelayMicroseconds(), 0u);
}

}  // namespace
