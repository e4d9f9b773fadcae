// The timers: pacing counters that divide run-loop turns into vertical
// blanks, pad polls and time slices, and the guest-visible EE timers.
#pragma once

#include "base/types.h"

// One step of emulated time (once per run-loop turn while running).
void TimerUpdate();
// The expiry and interrupt work of a step (TimerUpdate calls it first).
void TimerInterrupt();
// A guest access to the timer registers; result is the value a read returns.
void TimerRegisterUpdate(u64* result);
