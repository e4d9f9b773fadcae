// The kernel's tables of guest handlers: the chains of interrupt and DMA
// completion handlers, and the alarms.
#pragma once

#include "base/types.h"
#include "kernel/intc.h"

// DMA channels that can have handlers (D_STAT bits 0-9).
constexpr int DMAC_HANDLER_CHANNELS = 10;
// One chain per INTC cause, then one per DMA channel.
constexpr int HANDLER_CHAINS = INTC_CAUSES + DMAC_HANDLER_CHANNELS;
constexpr int DMAC_CHAIN_BASE = INTC_CAUSES;
// Handlers registered at once, all causes and channels together; the
// console's kernel keeps a fixed pool of this order too.
constexpr int MAX_INTERRUPT_HANDLERS = 128;
// Alarms outstanding at once (the console's kernel allows 64).
constexpr int MAX_ALARMS = 64;

// One registered handler; its id is its index + 1.
struct HandlerRecord {
    u8 InUse;
    u8 Enabled;   // EnableIntcHandler/DisableIntcHandler and the DMAC pair
    u8 Chain;     // cause, or DMAC_CHAIN_BASE + channel
    s16 Next;     // next record of the chain, -1 at its end
    u32 Handler;  // guest address
    u32 Arg;      // handed to the handler in a1
    u32 Gp;       // the registering code's gp, restored while the handler runs
};

// One alarm: a handler called once the H-line clock reaches DueLine.
struct AlarmRecord {
    u8 InUse;
    u64 DueLine;
    u16 Time;     // the lines asked for, handed back to the handler
    u32 Handler;
    u32 Arg;
    u32 Gp;
};

struct HandlerTables {
    HandlerRecord Records[MAX_INTERRUPT_HANDLERS];
    s16 Heads[HANDLER_CHAINS];  // first record of each chain, -1 when empty
    AlarmRecord Alarms[MAX_ALARMS];
    // Handlers are running: interrupts raised meanwhile wait until they end,
    // as the console runs its handlers with interrupts disabled.
    u8 Delivering;
};
