// The timers: pacing counters that divide run-loop turns into vertical
// blanks, pad polls and time slices; the emulated clock; the EE timers 0-3.
#pragma once

#include "base/types.h"

// One step of emulated time (once per run-loop turn while running).
void TimerUpdate();
// The expiry and interrupt work of a step (TimerUpdate calls it first).
void TimerInterrupt();
// A guest access to the timer registers; result is the value a read returns.
void TimerRegisterUpdate(u64* result);

// The emulated clock now, in bus cycles since program start: a frame's worth
// between two vertical blanks, spread over the turns and the instructions of
// the current turn.
u64 ClockNow();
// Horizontal lines since program start.
u64 ClockLine();
