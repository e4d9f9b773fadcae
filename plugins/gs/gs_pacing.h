// Frame pacing: the frame period, the frame-rate measurement, the frame
// limiter and the frame skipper. They busy-wait on the high-resolution
// counter; the millisecond clock guards against counter jumps.
#pragma once

#include "base/types.h"

constexpr u32 GS_MAX_FRAMES_TO_SKIP = 120;
constexpr u32 GS_MAX_LATE_FRAMES = 120;

struct FramePacing {
    u64 frequency;   // counter ticks per second
    s64 framePeriod; // ticks per frame
    u32 targetRate;  // frames per second aimed at; 0 until the first GSopen
    // Limiter and skipper: the last recorded point and the budget.
    s64 budget;
    u64 lastCounter;
    u32 lastMilliseconds;
    bool firstCall;
    // Measurement.
    u64 lastSwapCounter;
    u32 lastSwapMilliseconds;
    float measuredFps;
    s64 groupTime;  // starts at 1, not 0
    u32 groupCount;
    // Skipper.
    u32 framesSincePresent;
    u32 framesToSkip;
    bool skipping;
    u32 lateFrames;
    s64 windowTime;
    u32 windowFrames;
};

extern FramePacing GsPacing;

// The clock the pacing reads; tests replace it.
struct PacingClock {
    u64 (*counter)();
    u32 (*milliseconds)();
};
extern PacingClock GsPacingClock;

void GsPacingInit();  // GSinit: counter frequency, fresh state
void GsComputeFramePeriod();  // GSopen
void GsMeasureFrameRate();    // at every swap
void GsFrameLimiter();
void GsFrameSkipper();
