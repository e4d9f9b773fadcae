// The interrupt controller: its named causes, raised by devices and acknowledged by the kernel's delivery.
#pragma once

#include "base/types.h"
#include "memory/special_area.h"  // INTC_STAT_OFFSET, INTC_MASK_OFFSET

// The causes, numbered as their bits in INTC_STAT.
enum class IntcCause : u32 {
    Gs = 0,           // end of a GIF DMA transfer
    Sbus = 1,
    VBlankStart = 2,  // every field: start at the vertical blank, end some lines later
    VBlankEnd = 3,
    Vif0 = 4,
    Vif1 = 5,
    Vu0 = 6,
    Vu1 = 7,
    Ipu = 8,
    Timer0 = 9,       // EE timers 0-3 reached their compare value or overflowed
    Timer1 = 10,
    Timer2 = 11,
    Timer3 = 12,
    Sfifo = 13,
    Vu0Watchdog = 14,
};
constexpr int INTC_CAUSES = 15;

constexpr u32 IntcCauseBit(IntcCause cause) { return 1u << u32(cause); }

// Names of the causes 0 to 14, for traces.
extern const char* const debugIntrptCause[INTC_CAUSES];

// Marks a cause pending: its bit is ORed into INTC_STAT's image directly, so
// no access notice is posted. Does nothing before the memory stores exist.
void IntcRaise(IntcCause cause);
// Clears a cause's pending bit.
void IntcAcknowledge(IntcCause cause);
// The pending causes: INTC_STAT's low 32 bits (0 before the stores exist).
u32 IntcPendingCauses();
// The causes whose INTC_MASK bit is set (0 before the stores exist).
u32 IntcMaskedIn();
