/*
 * Keeps frame timing in GsPacing, measured on the high-resolution counter and cross-checked
 * against the millisecond clock through GsPacingClock. GsPacingInit and then GsComputeFramePeriod
 * must run first so that frequency and framePeriod are set. GsMeasureFrameRate averages ten swaps
 * into measuredFps. GsFrameLimiter holds each vertical blank to one period, carrying a budget
 * between calls. GsFrameSkipper counts blanks since the last present, sets frames to skip when
 * behind, and then closes the skip window by waiting it out or extending it. The limiter and the
 * skipper share lastCounter and lastMilliseconds as their reference point.
 */
#include "plugins/gs/gs_pacing.h"

#include "plugins/gs/gs_settings.h"
#include "plugins/platform/hires_counter.h"

FramePacing GsPacing;
PacingClock GsPacingClock = {CounterNow, MillisecondsNow};

namespace {

// Frames per second used when neither targetRate nor the FrameRate setting is non-zero.
constexpr u32 kDefaultRate = 200;

// Ticks since a recorded point: the counter, unless it moved more than half a
// second, in which case the millisecond clock (converted) is believed.
s64 ticksSince(u64 counter, u32 milliseconds) {
    // The unsigned difference is cast to signed, so a counter that moved backwards gives a
    // negative value, which passes the half-second check and is returned.
    const s64 byCounter = s64(GsPacingClock.counter() - counter);
    if (byCounter <= s64(GsPacing.frequency / 2)) return byCounter;
    const u32 byClock = GsPacingClock.milliseconds() - milliseconds;
    // e.g. 700 ms on a 10 MHz counter gives 700 * 10,000,000 / 1000 = 7,000,000 ticks.
    return s64(u64(byClock) * GsPacing.frequency / 1000);
}

s64 elapsed() { return ticksSince(GsPacing.lastCounter, GsPacing.lastMilliseconds); }

void recordPoint() {
    GsPacing.lastCounter = GsPacingClock.counter();
    GsPacing.lastMilliseconds = GsPacingClock.milliseconds();
}

void waitUntilElapsed(s64 ticks) {
    while (elapsed() < ticks) {
    }
}

// The skip count ran out, or the first call: close the skip window.
void endSkipWindow() {
    // Without the limit, or on the first call, the window simply resets. Otherwise this window's
    // frames are added, and if the window has already used its whole allowance, it stays open and
    // carries its elapsed time forward, up to GS_MAX_LATE_FRAMES times in a row. If it has not,
    // the function spins until the allowance is reached.
    if (GsSettings.fpslimit && !GsPacing.firstCall) {
        GsPacing.windowFrames += GsPacing.framesSincePresent;
        // e.g. a framePeriod of 50,000 ticks and 3 window frames want 150,000 ticks.
        const s64 wanted = GsPacing.framePeriod * s64(GsPacing.windowFrames);
        const s64 windowElapsed = elapsed() + GsPacing.windowTime;
        if (windowElapsed >= wanted && GsPacing.lateFrames < GS_MAX_LATE_FRAMES) {
            ++GsPacing.lateFrames;
            GsPacing.framesSincePresent = 0;
            GsPacing.windowTime = windowElapsed;
            recordPoint();
            return;  // still skipping: this vertical blank presents nothing
        }
        const s64 alreadyInWindow = GsPacing.windowTime;
        while (elapsed() + alreadyInWindow < wanted) {
        }
    }
    GsPacing.firstCall = false;
    GsPacing.lateFrames = 0;
    GsPacing.skipping = false;
    recordPoint();
    GsPacing.framesSincePresent = 0;
    GsPacing.windowFrames = 0;
    GsPacing.windowTime = 0;
}

}  // namespace

void GsPacingInit() {
    GsPacing = FramePacing{};
    GsPacing.frequency = CounterFrequency();
    // Period used until GsComputeFramePeriod replaces it.
    GsPacing.framePeriod = 16;
    GsPacing.firstCall = true;
    GsPacing.groupTime = 1;
    // The first measured frame counts from here, not from the epoch.
    GsPacing.lastSwapCounter = GsPacingClock.counter();
    GsPacing.lastSwapMilliseconds = GsPacingClock.milliseconds();
}

void GsComputeFramePeriod() {
    if (GsPacing.targetRate == 0) GsPacing.targetRate = GsSettings.FrameRate;
    if (GsPacing.targetRate == 0) GsPacing.targetRate = kDefaultRate;
    // e.g. a 3,000,000 Hz counter at 60 fps gives 50,000 ticks per frame; the integer division
    // drops any remainder.
    GsPacing.framePeriod = s64(GsPacing.frequency / GsPacing.targetRate);
}

// Adds the time since the previous swap to the group, and after every tenth swap computes 10 *
// frequency / groupTime; e.g. ten swaps over 500,000 ticks at 3 MHz give 60 fps. With the limit
// on, the reading is capped at targetRate.
void GsMeasureFrameRate() {
    GsPacing.groupTime += ticksSince(GsPacing.lastSwapCounter, GsPacing.lastSwapMilliseconds);
    GsPacing.lastSwapCounter = GsPacingClock.counter();
    GsPacing.lastSwapMilliseconds = GsPacingClock.milliseconds();
    if (++GsPacing.groupCount < 10) return;
    GsPacing.measuredFps = float(10.0 * double(GsPacing.frequency) / double(GsPacing.groupTime));
    GsPacing.groupTime = 1;
    GsPacing.groupCount = 0;
    if (GsSettings.fpslimit && GsPacing.measuredFps > float(GsPacing.targetRate)) {
        GsPacing.measuredFps = float(GsPacing.targetRate);
    }
}

// budget is the number of ticks this frame may take. A frame within budget waits until just past
// it, and the budget resets to one period. An overrun of up to one period shrinks the next budget
// by the overrun, and a larger overrun sets it to 0; e.g. with period 50,000, budget 50,000 and
// 70,000 spent, the next budget is 30,000.
void GsFrameLimiter() {
    if (GsPacing.firstCall) {
        GsPacing.firstCall = false;
        recordPoint();
        return;
    }
    const s64 spent = elapsed();
    if (spent >= 0 && spent <= GsPacing.budget) {
        waitUntilElapsed(GsPacing.budget + 1);
        recordPoint();
        GsPacing.budget = GsPacing.framePeriod;
        return;
    }
    recordPoint();
    if (spent - GsPacing.budget <= GsPacing.framePeriod) {
        GsPacing.budget = GsPacing.budget + GsPacing.framePeriod - spent;
    } else {
        GsPacing.budget = 0;
    }
}

// n counts vertical blanks since the last present. While framesToSkip is positive, each call folds
// those blanks into the window. Outside a skip window, the time spent is compared with n periods:
// being late sets frames to skip, and being on time waits out the allowance when the limit is on.
// Inside a window, endSkipWindow decides whether to keep skipping.
void GsFrameSkipper() {
    const u32 n = GsPacing.framesSincePresent;
    if (n == 0) return;
    if (GsPacing.framesToSkip > 0) {
        --GsPacing.framesToSkip;
        GsPacing.skipping = true;
        GsPacing.windowFrames += n;
        GsPacing.framesSincePresent = 0;
        return;
    }
    if (!GsPacing.skipping && !GsPacing.firstCall) {
        const s64 spent = elapsed();
        const s64 allowance = GsPacing.framePeriod * s64(n);
        if (spent > allowance) {
            // e.g. an allowance of 50,000 with 180,000 spent gives 180,000 / 50,000 - 1 = 2 frames
            // to skip, capped at GS_MAX_FRAMES_TO_SKIP.
            s64 toSkip = allowance > 0 ? spent / allowance - 1 : s64(GS_MAX_FRAMES_TO_SKIP);
            GsPacing.framesToSkip = u32(toSkip > s64(GS_MAX_FRAMES_TO_SKIP) ? GS_MAX_FRAMES_TO_SKIP : toSkip);
            GsPacing.skipping = true;
        } else if (GsSettings.fpslimit) {
            waitUntilElapsed(allowance);
        }
        recordPoint();
        GsPacing.framesSincePresent = 0;
        return;
    }
    endSkipWindow();
}
