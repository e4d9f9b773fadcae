// The interrupt controller: the one place that edits INTC_STAT for the emulator's devices and kernel.
#include "kernel/intc.h"

#include "ee/r5900_cpu.h"
#include "kernel/kernel_settings.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"

const char* const debugIntrptCause[INTC_CAUSES] = {
    "GS",  "SBUS",   "V-blank start", "V-blank end", "VIF0",   "VIF1",  "VU0",   "VU1",
    "IPU", "Timer0", "Timer1",        "Timer2",      "Timer3", "SFIFO", "VU0WD",
};

void IntcRaise(IntcCause cause) {
    if (!SpecialAreaMemory) return;
    SpecialAreaWriteW(INTC_STAT_OFFSET, SpecialAreaReadW(INTC_STAT_OFFSET) | IntcCauseBit(cause));
    // The console's kernel stores the SetVSyncFlag words as V-blank start comes.
    if (cause == IntcCause::VBlankStart) StoreVSyncFlags();
}

void IntcAcknowledge(IntcCause cause) {
    if (!SpecialAreaMemory) return;
    SpecialAreaWriteW(INTC_STAT_OFFSET, SpecialAreaReadW(INTC_STAT_OFFSET) & ~IntcCauseBit(cause));
}

u32 IntcPendingCauses() { return SpecialAreaMemory ? SpecialAreaReadW(INTC_STAT_OFFSET) : 0; }

void KernelInterruptsEnabled(u8 enabled) { Ps2Bios.IntEnabled = enabled; }

u32 IntcMaskedIn() { return SpecialAreaMemory ? SpecialAreaReadW(INTC_MASK_OFFSET) : 0; }
