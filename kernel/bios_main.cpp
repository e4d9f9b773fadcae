// Interrupt and DMA completion handlers: registration, the mask calls and
// the delivery after each batch.
#include "kernel/bios_main.h"

#include <cstring>

#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "ee/r5900_cpu.h"
#include "kernel/guest_code.h"
#include "kernel/intc.h"
#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "kernel/sema_calls.h"
#include "kernel/syscall_handlers.h"
#include "memory/r5900_memory.h"

namespace {

constexpr u32 INTC_MASK_ADDRESS = SPECIAL_BASE + INTC_MASK_OFFSET;
constexpr u32 DMAC_MASK_SHIFT = 16;  // D_STAT bits 16-25 mask channels 0-9

const char* causeName(u32 cause) { return cause < INTC_CAUSES ? debugIntrptCause[cause] : "?"; }

u32 causeArg() { return MipsCpu.GPR[REG_A0].UB[0]; }

void traceIntcRegistration(u32 cause) {
    TraceKernelCall();
    TraceCallDetail("|cause:%d(%s), Addr:0x%8.8lx, next:%d\n", int(cause), causeName(cause),
                    (unsigned long)Arg32(1), int(s32(Arg32(2))));
}

void traceDmacRegistration(u32 channel) {
    TraceKernelCall();
    TraceCallDetail("|channel:%d, Addr:0x%8.8lx, next:%d\n", int(channel), (unsigned long)Arg64(1),
                    int(s64(Arg64(2))));
}

// The guest write path, so that the DMA controller sees the register write.
void writeRegister(u32 address, u32 value) {
    Reg128 data{};
    data.UW[0] = value;
    MipsMemoryWrite(data, DataType::W, address, 0);
}

struct SavedRegisters {
    Reg128 GPR[32];
    Reg128 HI;
    Reg128 LO;
};

// Runs one handler with a0 = its number; its register changes are discarded.
void runHandler(const HandlerEntry& entry, u32 number) {
    SavedRegisters saved;
    std::memcpy(saved.GPR, MipsCpu.GPR, sizeof saved.GPR);
    saved.HI = MipsCpu.HI;
    saved.LO = MipsCpu.LO;
    MipsCpu.GPR[REG_A0].UD[0] = number;
    RunGuestCode(u32(entry.Handler));
    std::memcpy(MipsCpu.GPR, saved.GPR, sizeof saved.GPR);
    MipsCpu.HI = saved.HI;
    MipsCpu.LO = saved.LO;
}

void traceIntcDelivery(u32 cause) {
    PrintfToBIOSOutput("--Exec IntrptC:cause %d ( %s )\n", int(cause), causeName(cause));
}

void traceDmacDelivery(u32 channel) { PrintfToBIOSOutput("--Exec DMA Handler Channel: %d\n", int(channel)); }

// A status register delivery reads pending bits from, and how a turn ends:
// the status read at the start of the turn is written back with the bit
// cleared, so bits raised while the handler ran are lost (deliberately: that
// is how delivery is defined).
struct PendingStatus {
    u32 (*read)();
    void (*writeBackWithout)(u32 number, u32 statusAtTurnStart);
    void (*trace)(u32 number);
};

u32 readDmaStatus() { return SpecialAreaReadW(DMAC_STAT_OFFSET); }
void writeBackDmaStatus(u32 channel, u32 status) { SpecialAreaWriteW(DMAC_STAT_OFFSET, status & ~(1u << channel)); }
void writeBackIntcStatus(u32 cause, u32 status) { IntcAcknowledgeAfterHandler(IntcCause(cause), status); }

constexpr PendingStatus kIntcStatus = {IntcPendingCauses, writeBackIntcStatus, traceIntcDelivery};
constexpr PendingStatus kDmaStatus = {readDmaStatus, writeBackDmaStatus, traceDmacDelivery};

// One status bit's turn (an INTC cause or a DMA channel): run its handler,
// then end the turn as the register's rule says.
void deliver(const PendingStatus& source, const HandlerEntry& entry, u32 number) {
    const u32 status = source.read();
    if (!(status & (1u << number)) || !entry.InUse) return;
    if (debug_print_syscall) source.trace(number);
    runHandler(entry, number);
    source.writeBackWithout(number, status);
}

// A handler that paused the machine ends delivery: the pending bits left wait
// for the next batch instead of running one instruction each.
bool paused() { return MipsCpu.RunState != RUNSTATE_RUNNING; }

void deliverPending() {
    if (Ps2Bios.IntEnabled == 1) {
        for (u32 cause = 0; cause < INTC_CAUSES && !paused(); ++cause) {
            deliver(kIntcStatus, Ps2Bios.IntcHandlers[cause], cause);
        }
    }
    for (u32 channel = 0; channel < DMA_CHANNELS && !paused(); ++channel) {
        deliver(kDmaStatus, Ps2Bios.DmacHandlers[channel], channel);
    }
}

}  // namespace

void BiosUpdate() {
    if (!SpecialAreaMemory) return;
    ++Ps2Bios.KernelActivityDepth;
    deliverPending();
    --Ps2Bios.KernelActivityDepth;
    RunDeferredSwitch();
}

void BiosResetSemaphoresAndHandlers() {
    ResetSemaphores();
    for (HandlerEntry& entry : Ps2Bios.IntcHandlers) entry.InUse = 0;
    for (HandlerEntry& entry : Ps2Bios.DmacHandlers) entry.InUse = 0;
}

void SYSCALL_AddIntcHandler() {
    const u32 cause = causeArg();
    traceIntcRegistration(cause);
    if (Arg32(2) != 0) {
        PrintToBIOSOutput("|Interrupt handler must be register has last handler !\n");
    } else if (cause >= INTC_CAUSES) {
        PrintToBIOSOutput("|Interrupt cause outside the handler table !\n");
    } else if (Ps2Bios.IntcHandlers[cause].InUse) {
        PrintToBIOSOutput("|Interrupt has already an Handler!\n");
    } else {
        Ps2Bios.IntcHandlers[cause] = {1, Arg32(1), cause};
        SetResultZeroExtended(cause);
    }
    AdvancePastSyscall();
}

void SYSCALL_RemoveIntcHandler() {
    const u32 cause = causeArg();
    traceIntcRegistration(cause);
    if (cause < INTC_CAUSES) Ps2Bios.IntcHandlers[cause] = {};
    SetResultZeroExtended(cause);
    AdvancePastSyscall();
}

void SYSCALL_AddDmacHandler() {
    const u32 channel = causeArg();
    traceDmacRegistration(channel);
    if (Arg64(2) != 0) {
        PrintToBIOSOutput("|Chennel handler must be register has last handler !\n");
        MipsCpu.RunState = RUNSTATE_PAUSED;
    } else if (channel >= DMA_CHANNELS) {
        PrintToBIOSOutput("|Channel outside the handler table !\n");
    } else if (Ps2Bios.DmacHandlers[channel].InUse) {
        PrintToBIOSOutput("|Channel has already an Handler!\n");
    } else {
        Ps2Bios.DmacHandlers[channel] = {1, Arg64(1), channel};
        SetResultZeroExtended(channel);
    }
    AdvancePastSyscall();
}

void SYSCALL_RemoveDmacHandler() {
    const u32 channel = causeArg();
    traceDmacRegistration(channel);
    if (channel < DMA_CHANNELS) Ps2Bios.DmacHandlers[channel] = {};
    SetResultZeroExtended(channel);
    AdvancePastSyscall();
}

// The mask calls. Only the guest reads the mask bits (delivery ignores them).
// A cause above 10 or a channel above 9 writes nothing and answers 0.
void SYSCALL__EnableIntc() {
    TraceKernelCall();
    const u32 cause = Arg32(0);
    TraceCallDetail("|cause: %ld(%s)\n", long(cause), causeName(cause));
    u64 result = 0;
    if (cause < INTC_CAUSES) {
        const u32 mask = SpecialAreaReadW(INTC_MASK_OFFSET);
        if (!(mask & (1u << cause))) {
            writeRegister(INTC_MASK_ADDRESS, mask | (1u << cause));
            result = 1;
        }
    }
    SetResult(result);
    AdvancePastSyscall();
}

void SYSCALL__DisableIntc() {
    TraceKernelCall();
    const u32 cause = Arg32(0);
    TraceCallDetail("|cause: %ld(%s)\n", long(cause), causeName(cause));
    u64 result = 0;
    if (cause < INTC_CAUSES) {
        writeRegister(INTC_MASK_ADDRESS, SpecialAreaReadW(INTC_MASK_OFFSET) & ~(1u << cause));
        result = 1;
    }
    SetResult(result);
    AdvancePastSyscall();
}

void SYSCALL__EnableDmac() {
    TraceKernelCall();
    const u32 channel = Arg32(0);
    TraceCallDetail("|Channel: %ld\n", long(channel));
    u64 result = 0;
    if (channel < DMA_CHANNELS) {
        const u32 status = SpecialAreaReadW(DMAC_STAT_OFFSET);
        const u32 maskBit = 1u << (DMAC_MASK_SHIFT + channel);
        if (!(status & maskBit)) {
            writeRegister(DMAC_STAT_ADDRESS, maskBit);  // a 1 flips a mask bit
            result = 1;
        }
    }
    SetResult(result);
    AdvancePastSyscall();
}

void SYSCALL__DisableDmac() {
    TraceKernelCall();
    const u32 channel = Arg32(0);
    TraceCallDetail("|Channel: %ld\n", long(channel));
    u64 result = 0;
    if (channel < DMA_CHANNELS) {
        const u32 status = SpecialAreaReadW(DMAC_STAT_OFFSET);
        const u32 maskBit = 1u << (DMAC_MASK_SHIFT + channel);
        if (!(status & ~maskBit)) {
            if (status & maskBit) writeRegister(DMAC_STAT_ADDRESS, maskBit);  // a 1 flips a mask bit
            result = 1;
        }
    }
    SetResult(result);
    AdvancePastSyscall();
}
