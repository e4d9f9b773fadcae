// Delivery of the guest's interrupt and DMA completion handlers.
#pragma once

#include "kernel/intc.h"
#include "kernel/ps2bios.h"

// Runs the handlers of pending causes and channels whose mask bit is set,
// and the alarms that are due, one source at a time and each to completion.
// Called while handlers run, it does nothing: what was raised meanwhile is
// delivered once they have ended.
void BiosUpdate();

// Where AddIntcHandler/AddDmacHandler put a new handler: first, last, or
// (any other value) before the handler of that id.
constexpr s32 HANDLER_FIRST = 0;
constexpr s32 HANDLER_LAST = -1;
// Adds a handler to a chain (a cause, or DMAC_CHAIN_BASE + channel): its id,
// or -1 when the chain or the pool has no room.
s32 AddHandlerToChain(u32 chain, u32 address, s32 next, u32 arg, u32 gp);
// Whether a DMA channel has at least one handler registered.
bool DmacHandlerRegistered(u32 channel);
// Runs one guest handler with a0-a2 and gp set, all registers restored
// afterwards; answers the handler's v0.
s64 RunInterruptHandler(u32 address, u64 a0, u64 a1, u64 a2, u32 gp);
// The alarms' part of delivery: runs the first due alarm, if any.
bool DeliverDueAlarm();
// Every alarm cancelled (program start).
void ResetAlarms();
