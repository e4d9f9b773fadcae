// The per-program resets of the kernel and the coprocessors, in the order a
// program start runs them.
#pragma once

#include "base/types.h"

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
// FPU register file zero, view pointers set.
void FPUReset();
// Vector units to their initial state.
void VU0Reset();
void VU1Reset();

// Pad read of the run-loop turn: writes pad 1's buttons into the guest's pad
// areas when a pad period has passed.
void PadPollUpdate();
