// Frame pacing against a clock the test drives.
#include "gs_test_support.h"
#include "plugins/gs/gs_exports.h"
#include "plugins/gs/gs_pacing.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_settings.h"

using namespace gs_test;

namespace {

// Nanosecond counter; every read moves it on a little so busy-waits end.
u64 fakeNow = 0;
constexpr u64 kReadStep = 1000;
u64 FakeCounter() { return fakeNow += kReadStep; }
u32 FakeMilliseconds() { return u32(fakeNow / 1000000); }

class GsFramePacing : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPureState();
        saved_ = GsPacingClock;
        GsPacingClock = {FakeCounter, FakeMilliseconds};
        fakeNow = 1000000000;
        GsPacingInit();
        GsSettings.FrameRate = 50;
        GsComputeFramePeriod();
    }
    void TearDown() override { GsPacingClock = saved_; }

    static constexpr u64 kPeriod = 20000000;  // 50 frames a second
    PacingClock saved_;
};

}  // namespace

TEST_F(GsFramePacing, FramePeriodFromTheRate) {
    EXPECT_EQ(GsPacing.framePeriod, s64(kPeriod));
    GsPacingInit();
    GsSettings.FrameRate = 0;  // never from the file, but must not divide
    GsComputeFramePeriod();
    EXPECT_EQ(GsPacing.framePeriod, s64(1000000000 / 200));
}

TEST_F(GsFramePacing, SkipperSkipsAtMost120FramesWhenFarBehind) {
    GsSettings.fpsskip = 1;
    GSvsync();  // first call: only records the point
    EXPECT_FALSE(GsPacing.firstCall);
    fakeNow += 200 * kPeriod;
    GSvsync();
    EXPECT_TRUE(GsPacing.skipping);
    EXPECT_EQ(GsPacing.framesToSkip, GS_MAX_FRAMES_TO_SKIP);
    int skipped = 0;
    while (GsPacing.skipping && skipped < 1000) {
        GSvsync();
        ++skipped;
    }
    EXPECT_EQ(skipped, int(GS_MAX_FRAMES_TO_SKIP) + 1) << "120 skipped, then one closes the window";
}

TEST_F(GsFramePacing, SkipperSkipsNothingWhenOnTime) {
    GsSettings.fpsskip = 1;
    GSvsync();
    fakeNow += kPeriod / 2;
    GSvsync();
    EXPECT_FALSE(GsPacing.skipping);
    EXPECT_EQ(GsPacing.framesToSkip, 0u);
}

TEST_F(GsFramePacing, LimiterWaitsOutTheFramePeriod) {
    GsSettings.fpslimit = 1;
    GSvsync();            // records
    GSvsync();            // early: budget becomes about one period
    const u64 before = fakeNow;
    GSvsync();            // early again: waits the budget out
    EXPECT_GE(fakeNow - before, kPeriod - 2 * kReadStep * 10);
    fakeNow += 10 * kPeriod;
    const u64 late = fakeNow;
    GSvsync();            // late: no wait, budget 0
    EXPECT_LT(fakeNow - late, kPeriod / 100);
    EXPECT_EQ(GsPacing.budget, 0);
}

TEST_F(GsFramePacing, MeasuredRateOverGroupsOfTen) {
    for (int i = 0; i < 10; ++i) {
        fakeNow += kPeriod;
        GsMeasureFrameRate();
    }
    EXPECT_NEAR(GsPacing.measuredFps, 50.0f, 0.5f);
    GsSettings.fpslimit = 1;
    GsPacing.targetRate = 30;
    for (int i = 0; i < 10; ++i) {
        fakeNow += kPeriod;
        GsMeasureFrameRate();
    }
    EXPECT_FLOAT_EQ(GsPacing.measuredFps, 30.0f) << "the limiter's target is shown when exceeded";
}
