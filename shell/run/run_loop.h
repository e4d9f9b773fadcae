// Run control: the run-loop turn the GUI's idle callback and the headless
// runner both drive, the vertical-blank hand-off and the speed meter.
#pragma once

#include <cstddef>

#include "base/types.h"

// The debugger's part of a turn, set by the debugger stub while it serves a
// port or a session: Turn at the start of every turn; RunBatch runs the batch
// in the plain batch's stead when it answers true (a debugger is attached).
struct RunLoopDebugger {
    void (*Turn)();
    bool (*RunBatch)(int limit);
};
extern RunLoopDebugger Debugger;

// Instructions per untraced turn: bounds how long the interface stays busy.
constexpr int RUN_LOOP_BATCH = 1000;

// One turn: a batch of instructions (one when tracing), then the devices
// unless paused, then keys and the speed meter. Always asks to be called again.
bool ZorvanMainEmuProc();
// Delivers a pending vertical blank to the GS plugin and the interrupt status.
void GSUpdate();
// Hot keys from the input plugin, then the pad read.
void PadAndKeyUpdate();
// Updates the status-bar speed text about once a second.
void ComputeInstructionsPerSec();
// That text: the instructions per second, then the vertical blanks per second
// and the emulated time per host time as a share of the console's.
void FormatSpeedStatus(char* text, size_t size, double instructionsPerSecond, double framesPerSecond,
                       double speedPercent);
// Starts the speed meter's timer (program start) / drops it (stop).
void StartSpeedMeter();
void StopSpeedMeter();

// The debug window's "Break at :" address: the machine pauses before
// executing the instruction there.
struct BreakpointState {
    bool Active;
    u32 Address;
    bool JustHit;  // stopped on it; the next step executes it
};
extern BreakpointState Breakpoint;
void SetBreakpoint(u32 address);
void ClearBreakpoint();
