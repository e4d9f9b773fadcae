// Delivery of the guest's interrupt and DMA completion handlers.
#pragma once

#include "kernel/ps2bios.h"

// Runs the registered handlers of pending causes and channels.
void BiosUpdate();

// Names of the interrupt causes 0 to 10, for traces.
extern const char* const debugIntrptCause[INTC_CAUSES];
