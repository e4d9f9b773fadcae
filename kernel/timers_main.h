// The timers: the emulated clock, its vertical blanks and the jump over
// waiting time; the EE timers 0-3 counting it.
#pragma once

#include "base/types.h"
#include "kernel/intc.h"

// Raises V-blank start or end, unless interrupts are off (DI) or the machine
// has no memory yet.
void RaiseVBlankCause(IntcCause cause);
// One step of emulated time (once per run-loop turn while running).
void TimerUpdate();
// The expiry and interrupt work of a step (TimerUpdate calls it first).
void TimerInterrupt();
// A guest access to the timer registers; result is the value a read returns.
void TimerRegisterUpdate(u64* result);

// The emulated clock now, in bus cycles since program start: the EE cycles of
// the instructions executed, and the waits skipped, halved. Monotonic.
u64 ClockNow();
// Horizontal lines since program start.
u64 ClockLine();
// Vertical blanks since program start.
u64 ClockFrames();
// The frame rate of the video mode SetGsCrt chose: 50 Hz PAL, else 59.94 Hz.
void ClockSetVideoMode(bool pal);
// A read of GS CSR: true when it shows a vertical blank, which starts the
// next frame. Reads in quick succession are a wait for it: the clock moves
// on to the next event instead of running the loop.
bool ClockCsrVerticalBlank();
