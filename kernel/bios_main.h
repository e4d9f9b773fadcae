// Delivery of the guest's interrupt and DMA completion handlers.
#pragma once

#include "kernel/intc.h"
#include "kernel/ps2bios.h"

// Runs the registered handlers of pending causes and channels.
void BiosUpdate();

