// Interrupt and DMA completion handlers: their chains, the mask calls and
// the delivery after each batch.
#include "kernel/bios_main.h"

#include <bit>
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

static_assert(DMAC_HANDLER_CHANNELS == DMA_CHANNELS);

namespace {

constexpr u32 DMAC_MASK_SHIFT = 16;            // D_STAT bits 16-25 mask channels 0-9
constexpr u32 DMAC_STATUS_BITS = 0x3FF;        // D_STAT bits 0-9: channel finished
constexpr s32 CALL_FAILED = -1;
// Sources delivered in one BiosUpdate: a handler that raises its own cause
// every time would otherwise hold the emulation thread for ever.
constexpr int MAX_DELIVERIES_PER_UPDATE = 64;

HandlerTables& tables() { return Ps2Bios.Handlers; }

const char* causeName(u32 cause) { return cause < INTC_CAUSES ? debugIntrptCause[cause] : "?"; }

u32 numberArg() { return MipsCpu.GPR[REG_A0].UB[0]; }

void traceIntcRegistration(u32 cause) {
    TraceKernelCall();
    TraceCallDetail("|cause:%d(%s), Addr:0x%8.8lx, next:%d\n", int(cause), causeName(cause),
                    (unsigned long)Arg32(1), int(s32(Arg32(2))));
}

void traceDmacRegistration(u32 channel) {
    TraceKernelCall();
    TraceCallDetail("|channel:%d, Addr:0x%8.8lx, next:%d\n", int(channel), (unsigned long)Arg32(1),
                    int(s32(Arg32(2))));
}

// The record of a handler id within a chain, or null.
HandlerRecord* findHandler(u32 chain, s32 id) {
    if (id < 1 || id > MAX_INTERRUPT_HANDLERS) return nullptr;
    HandlerRecord& record = tables().Records[id - 1];
    return record.InUse && record.Chain == chain ? &record : nullptr;
}

// The link that points at record index, in its chain.
s16* linkTo(u32 chain, s16 index) {
    s16* link = &tables().Heads[chain];
    for (int guard = 0; *link >= 0 && guard < MAX_INTERRUPT_HANDLERS; ++guard) {
        if (*link == index) return link;
        link = &tables().Records[*link].Next;
    }
    return nullptr;
}

s16* lastLink(u32 chain) {
    s16* link = &tables().Heads[chain];
    for (int guard = 0; *link >= 0 && guard < MAX_INTERRUPT_HANDLERS; ++guard) link = &tables().Records[*link].Next;
    return link;
}

s32 removeHandler(u32 chain, s32 id) {
    if (!findHandler(chain, id)) return CALL_FAILED;
    const s16 index = s16(id - 1);
    if (s16* link = linkTo(chain, index)) *link = tables().Records[index].Next;
    tables().Records[index] = {};
    tables().Records[index].Next = -1;
    return 0;
}

s32 setHandlerEnabled(u32 chain, s32 id, u8 enabled) {
    HandlerRecord* record = findHandler(chain, id);
    if (!record) return CALL_FAILED;
    record->Enabled = enabled;
    return 0;
}

u32 callerGp() { return MipsCpu.GPR[REG_GP].UW[0]; }

// The handler call's a3 is the argument of the SDK's AddIntcHandler2 and
// AddDmacHandler2 forms (the plain forms leave it as it happens to be).
void addHandlerCall(u32 chain) {
    const s32 id = AddHandlerToChain(chain, Arg32(1), s32(Arg32(2)), Arg32(3), callerGp());
    SetResultSignExtended(u32(id));
    AdvancePastSyscall();
}

// Mask bits live in the register images; the kernel edits them directly so
// that whatever a guest write to these registers means, the kernel's change
// is exactly the one bit.
u32 readDStat() { return SpecialAreaReadW(DMAC_STAT_OFFSET); }
void writeDStat(u32 value) { SpecialAreaWriteW(DMAC_STAT_OFFSET, value); }

// Sets or clears one mask bit; 1 when that changed it, 0 when it already was so.
u64 changeMaskBit(u32 offset, u32 bit, bool set) {
    const u32 value = SpecialAreaReadW(offset);
    if (bool(value & bit) == set) return 0;
    SpecialAreaWriteW(offset, set ? value | bit : value & ~bit);
    return 1;
}

void intcMaskCall(bool enable) {
    TraceKernelCall();
    const u32 cause = Arg32(0);
    TraceCallDetail("|cause: %ld(%s)\n", long(cause), causeName(cause));
    SetResult(cause < INTC_CAUSES && SpecialAreaMemory ? changeMaskBit(INTC_MASK_OFFSET, 1u << cause, enable) : 0);
    AdvancePastSyscall();
}

void dmacMaskCall(bool enable) {
    TraceKernelCall();
    const u32 channel = Arg32(0);
    TraceCallDetail("|Channel: %ld\n", long(channel));
    const bool valid = channel < DMAC_HANDLER_CHANNELS && SpecialAreaMemory;
    SetResult(valid ? changeMaskBit(DMAC_STAT_OFFSET, 1u << (DMAC_MASK_SHIFT + channel), enable) : 0);
    AdvancePastSyscall();
}

void traceIntcDelivery(u32 cause) {
    PrintfToBIOSOutput("--Exec IntrptC:cause %d ( %s )\n", int(cause), causeName(cause));
}

void traceDmacDelivery(u32 channel) { PrintfToBIOSOutput("--Exec DMA Handler Channel: %d\n", int(channel)); }

bool paused() { return MipsCpu.RunState != RUNSTATE_RUNNING; }

// Runs a chain's enabled handlers in order with a0 = the cause or channel and
// a1 = the handler's argument; a handler that answers a negative value ends
// the chain, as on the console.
void runChain(u32 chain, u32 number) {
    s16 index = tables().Heads[chain];
    for (int guard = 0; index >= 0 && guard < MAX_INTERRUPT_HANDLERS && !paused(); ++guard) {
        const HandlerRecord record = tables().Records[index];
        if (!record.InUse || record.Chain != chain) return;
        s64 result = 0;
        if (record.Enabled) result = RunInterruptHandler(record.Handler, number, record.Arg, MipsCpu.PC, record.Gp);
        if (result < 0) return;
        // The handler may have removed itself or the next one: go on from
        // what is registered now.
        const HandlerRecord& now = tables().Records[index];
        index = now.InUse && now.Chain == chain ? now.Next : record.Next;
        if (index >= 0 && !(tables().Records[index].InUse && tables().Records[index].Chain == chain)) return;
    }
}

// The lowest pending cause whose mask bit is set is acknowledged before its
// handlers run, so that the same cause raised while they run is delivered
// again after them.
bool deliverIntc() {
    const u32 pending = IntcPendingCauses() & IntcMaskedIn() & ((1u << INTC_CAUSES) - 1);
    if (!pending) return false;
    const u32 cause = u32(std::countr_zero(pending));
    IntcAcknowledge(IntcCause(cause));
    if (debug_print_syscall) traceIntcDelivery(cause);
    runChain(cause, cause);
    return true;
}

bool deliverDmac() {
    const u32 status = readDStat();
    const u32 pending = status & (status >> DMAC_MASK_SHIFT) & DMAC_STATUS_BITS;
    if (!pending) return false;
    const u32 channel = u32(std::countr_zero(pending));
    writeDStat(readDStat() & ~(1u << channel));
    if (debug_print_syscall) traceDmacDelivery(channel);
    runChain(DMAC_CHAIN_BASE + channel, channel);
    return true;
}

bool deliverOne() { return deliverIntc() || deliverDmac() || DeliverDueAlarm(); }

}  // namespace

s32 AddHandlerToChain(u32 chain, u32 address, s32 next, u32 arg, u32 gp) {
    if (chain >= HANDLER_CHAINS) return CALL_FAILED;
    s16 index = -1;
    for (int i = 0; i < MAX_INTERRUPT_HANDLERS && index < 0; ++i) {
        if (!tables().Records[i].InUse) index = s16(i);
    }
    if (index < 0) return CALL_FAILED;
    s16* link = nullptr;
    if (next == HANDLER_FIRST) {
        link = &tables().Heads[chain];
    } else if (findHandler(chain, next)) {
        link = linkTo(chain, s16(next - 1));
    }
    if (!link) link = lastLink(chain);  // -1, or an id not in this chain
    tables().Records[index] = {1, 1, u8(chain), *link, address, arg, gp};
    *link = index;
    return index + 1;
}

bool DmacHandlerRegistered(u32 channel) {
    return channel < DMAC_HANDLER_CHANNELS && tables().Heads[DMAC_CHAIN_BASE + channel] >= 0;
}

s64 RunInterruptHandler(u32 address, u64 a0, u64 a1, u64 a2, u32 gp) {
    struct {
        Reg128 GPR[32];
        Reg128 HI;
        Reg128 LO;
    } saved;
    std::memcpy(saved.GPR, MipsCpu.GPR, sizeof saved.GPR);
    saved.HI = MipsCpu.HI;
    saved.LO = MipsCpu.LO;
    MipsCpu.GPR[REG_A0].UD[0] = a0;
    MipsCpu.GPR[REG_A0 + 1].UD[0] = a1;
    MipsCpu.GPR[REG_A0 + 2].UD[0] = a2;
    MipsCpu.GPR[REG_GP].UD[0] = signExtend32(gp);
    RunGuestCode(address);
    const s64 result = s64(MipsCpu.GPR[REG_V0].UD[0]);
    std::memcpy(MipsCpu.GPR, saved.GPR, sizeof saved.GPR);
    MipsCpu.HI = saved.HI;
    MipsCpu.LO = saved.LO;
    return result;
}

// Interrupts are delivered only while the program has them enabled (EI/DI
// on the console gate both interrupt lines, the INTC's and the DMAC's).
void BiosUpdate() {
    if (!SpecialAreaMemory || tables().Delivering || Ps2Bios.IntEnabled != 1) return;
    tables().Delivering = 1;
    ++Ps2Bios.KernelActivityDepth;
    for (int n = 0; n < MAX_DELIVERIES_PER_UPDATE && !paused() && deliverOne(); ++n) {
    }
    --Ps2Bios.KernelActivityDepth;
    tables().Delivering = 0;
    RunDeferredSwitch();
}

void BiosResetSemaphoresAndHandlers() {
    ResetSemaphores();
    HandlerTables& t = tables();
    for (HandlerRecord& record : t.Records) record = {0, 0, 0, -1, 0, 0, 0};
    for (s16& head : t.Heads) head = -1;
    t.Delivering = 0;
    ResetAlarms();
    ResetKernelSettings();
}

void SYSCALL_AddIntcHandler() {
    const u32 cause = numberArg();
    traceIntcRegistration(cause);
    if (cause >= INTC_CAUSES) {
        SetResultSignExtended(u32(CALL_FAILED));
        AdvancePastSyscall();
        return;
    }
    addHandlerCall(cause);
}

void SYSCALL_RemoveIntcHandler() {
    const u32 cause = numberArg();
    traceIntcRegistration(cause);
    SetResultSignExtended(u32(cause < INTC_CAUSES ? removeHandler(cause, s32(Arg32(1))) : CALL_FAILED));
    AdvancePastSyscall();
}

void SYSCALL_AddDmacHandler() {
    const u32 channel = numberArg();
    traceDmacRegistration(channel);
    if (channel >= DMAC_HANDLER_CHANNELS) {
        SetResultSignExtended(u32(CALL_FAILED));
        AdvancePastSyscall();
        return;
    }
    addHandlerCall(DMAC_CHAIN_BASE + channel);
}

void SYSCALL_RemoveDmacHandler() {
    const u32 channel = numberArg();
    traceDmacRegistration(channel);
    const s32 result =
        channel < DMAC_HANDLER_CHANNELS ? removeHandler(DMAC_CHAIN_BASE + channel, s32(Arg32(1))) : CALL_FAILED;
    SetResultSignExtended(u32(result));
    AdvancePastSyscall();
}

// EnableIntcHandler(cause, id) and the three like it: 0, or -1 for an id
// that is not a handler of that cause or channel.
void SYSCALL_EnableIntcHandler() {
    TraceKernelCall();
    const u32 cause = Arg32(0);
    SetResultSignExtended(u32(cause < INTC_CAUSES ? setHandlerEnabled(cause, s32(Arg32(1)), 1) : CALL_FAILED));
    AdvancePastSyscall();
}

void SYSCALL_DisableIntcHandler() {
    TraceKernelCall();
    const u32 cause = Arg32(0);
    SetResultSignExtended(u32(cause < INTC_CAUSES ? setHandlerEnabled(cause, s32(Arg32(1)), 0) : CALL_FAILED));
    AdvancePastSyscall();
}

void SYSCALL_EnableDmacHandler() {
    TraceKernelCall();
    const u32 channel = Arg32(0);
    const s32 result = channel < DMAC_HANDLER_CHANNELS
                           ? setHandlerEnabled(DMAC_CHAIN_BASE + channel, s32(Arg32(1)), 1)
                           : CALL_FAILED;
    SetResultSignExtended(u32(result));
    AdvancePastSyscall();
}

void SYSCALL_DisableDmacHandler() {
    TraceKernelCall();
    const u32 channel = Arg32(0);
    const s32 result = channel < DMAC_HANDLER_CHANNELS
                           ? setHandlerEnabled(DMAC_CHAIN_BASE + channel, s32(Arg32(1)), 0)
                           : CALL_FAILED;
    SetResultSignExtended(u32(result));
    AdvancePastSyscall();
}

// The mask calls and their interrupt-context forms: 1 when the call changed
// the mask bit, 0 when it already was as asked (or the number is outside
// the causes or channels).
void SYSCALL__EnableIntc() { intcMaskCall(true); }
void SYSCALL__DisableIntc() { intcMaskCall(false); }
void SYSCALL__EnableDmac() { dmacMaskCall(true); }
void SYSCALL__DisableDmac() { dmacMaskCall(false); }
void SYSCALL__iEnableDmac() { dmacMaskCall(true); }
void SYSCALL__iDisableDmac() { dmacMaskCall(false); }
