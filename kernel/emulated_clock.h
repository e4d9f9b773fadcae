// The one emulated clock: EE cycles counted from the instructions executed,
// from which the bus cycles, vertical blanks, horizontal lines and the EE
// timers are derived.
#pragma once

#include "base/types.h"

// The bus clock the EE timers count (a 147.456 MHz clock); the EE core runs
// at twice that (294.912 MHz).
constexpr u64 BUS_CLOCK_HZ = 147456000;
constexpr u64 EE_CYCLES_PER_BUS_CYCLE = 2;
// Every instruction is taken to last one EE cycle: caches and stalls are not
// modelled, and a program's work per frame stays what it is on the console.
constexpr u64 EE_CYCLES_PER_INSTRUCTION = 1;
// An NTSC line (15.734 kHz) in bus cycles, and 262.5 lines to a frame.
constexpr u64 BUS_CYCLES_PER_LINE = 9372;
constexpr u64 HALF_LINES_PER_FRAME = 525;
// A frame in bus cycles: 59.94 Hz NTSC (60000/1001), 50 Hz PAL.
constexpr u64 NTSC_BUS_CYCLES_PER_FRAME = BUS_CLOCK_HZ * 1001 / 60000;
constexpr u64 PAL_BUS_CYCLES_PER_FRAME = BUS_CLOCK_HZ / 50;
constexpr u64 BUS_CYCLES_PER_FRAME = NTSC_BUS_CYCLES_PER_FRAME;
// Every field has its V-blank start and its V-blank end, the blanking lasting
// about 22 lines: programs that draw on V-blank start get one call a field.
constexpr u64 VBLANK_LINES = 22;
constexpr u64 VBLANK_BUS_CYCLES = VBLANK_LINES * BUS_CYCLES_PER_LINE;

struct EmulatedClock {
    u64 EeCycles;              // EE cycles at the start of the current turn, skips included
    u64 TurnStartInstruction;  // MipsCpu.InstrNumber when the current turn began
    u64 FrameStart;            // bus cycles at the last vertical blank
    u64 FrameLength;           // bus cycles per frame of the video mode (0: NTSC)
    u64 Frames;                // vertical blanks since program start
    u64 LastCsrRead;           // MipsCpu.InstrNumber at the last GS CSR read
    u64 SkippedCycles;         // EE cycles jumped over while the program waited
    u8 IdleAtTurnEnd;          // the last turn ended in the kernel's idle loop
    u8 VBlankEndPending;       // this frame's V-blank end is still to come
};
