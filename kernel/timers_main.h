// The timers: the emulated clock, its vertical blanks and the jump over
// waiting time; the EE timers 0-3 counting it; the types of their state,
// which the kernel record holds.
#pragma once

#include "base/types.h"
#include "kernel/intc.h"

// EE timers 0-3 as the guest sees them.
struct HwTimer {
    u64 Count;     // 16 bits, as at SyncedAt
    u64 Comp;      // 16 bits
    u64 Hold;
    u64 SyncedAt;  // bus cycle up to which Count has counted
    u8 CLKS;       // clock select: bus clock / 1, 16, 256, or H-blanks
    u8 GATE;
    u8 GATS;
    u8 GATM;
    u8 ZRET;
    u8 CUE;       // count enable
    u8 CMPE;      // compare interrupt enable
    u8 OVFE;      // overflow interrupt enable
    u8 EQUF;      // equal flag
    u8 OVFF;      // overflow flag
};

// The emulator's internal pacing counters (numbers 4 to 7).
struct PaceTimer {
    u64 Count;
    u64 Limit;
    u8 Expired;
};

// Raises V-blank start or end, unless interrupts are off (DI) or the machine
// has no memory yet.
void RaiseVBlankCause(IntcCause cause);
// Whether a vertical blank waits for the GS hand-off of the run-loop turn
// (the clock's, or one a CSR read showed).
bool VerticalBlankPending();
// The hand-off's end, after the GS plugin has had its vsync: V-blank start
// raised (unless interrupts are off) and the pending blank taken.
void DeliverVerticalBlankStart();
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
