// The one emulated clock: bus cycles, from which vertical blanks, horizontal
// lines and the EE timers are derived.
#pragma once

#include "base/types.h"

// The bus clock the EE timers count (a 147.456 MHz clock).
constexpr u64 BUS_CLOCK_HZ = 147456000;
// An NTSC line (15.734 kHz) in bus cycles, and 262.5 lines to a frame.
constexpr u64 BUS_CYCLES_PER_LINE = 9372;
constexpr u64 HALF_LINES_PER_FRAME = 525;
constexpr u64 BUS_CYCLES_PER_FRAME = BUS_CYCLES_PER_LINE * HALF_LINES_PER_FRAME / 2;
// A frame lasts the run-loop turns between two vertical blanks of the pacing
// counters, each turn up to this many instructions.
constexpr u64 TURNS_PER_FRAME = 101;
constexpr u64 INSTRUCTIONS_PER_TURN = 1000;

struct EmulatedClock {
    u64 FrameStart;            // bus cycles at the last vertical blank
    u64 TurnsInFrame;          // run-loop turns since then
    u64 TurnStartInstruction;  // MipsCpu.InstrNumber when the current turn began
};
