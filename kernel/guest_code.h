// Guest code run from host code: the instruction budget that keeps a runaway
// handler from holding the emulation thread, and the thread switch deferred
// while such code runs.
#pragma once

#include "base/types.h"

// Steps one run of guest code may take before the kernel pauses the machine.
// It runs inside one kernel call or run-loop turn, so it bounds how long a
// handler that never returns holds the emulator: about 4 million steps,
// some 50 ms of host processor time in the release build (under 100 ms
// however the machine is loaded) and 14 ms of the console's time, far
// beyond any handler that returns. Runs nested inside it (a handler making a
// guest-installed call) share the outermost run's budget, so nesting cannot
// multiply it.
constexpr u64 DEFAULT_GUEST_CODE_BUDGET = 1u << 22;
extern u64 GuestCodeInstructionBudget;

// Runs nested deeper than this pause the machine instead of starting: each
// level holds host stack, and a guest-installed call that calls itself would
// otherwise nest until the host stack is gone.
constexpr u32 MAX_GUEST_CODE_NESTING = 32;

// Steps guest code from PC until it reaches HandlerReturnAddress, the machine
// pauses, the budget runs out (message, pause) or, when stopAtZero, PC reaches
// 0. PC and ra are the caller's to save and restore.
void RunGuestCodeLoop(bool stopAtZero);

// Runs the scheduler now if a pass was deferred and no kernel call, handler
// delivery or guest code run is in progress any more.
void RunDeferredSwitch();
