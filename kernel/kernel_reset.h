// The per-program resets of the kernel and the coprocessors, in the order a
// program start runs them.
#pragma once

#include "base/types.h"
#include "ee/r5900_cop1.h"  // FPUReset
#include "vu/vu_state.h"    // VU0Reset, VU1Reset

// Semaphore and event tables, interrupt and DMA handler entries.
void BiosResetSemaphoresAndHandlers();
// Every thread slot free.
void BiosResetThreadTable();
// Thread 0 from the program's entry point, both queues.
void BiosCreateInitialThread();
// Pad bookkeeping of both ports forgotten.
void PadResetBookkeeping();
// The SIF command link: no receive buffer named, no answer waiting.
void SifResetCommandLink();
// Pacing counter n (4 to 7) back to its start.
void TimerInit(int n);

// Pad read of the run-loop turn: writes pad 1's buttons into the guest's pad
// areas when a pad period has passed.
void PadPollUpdate();
