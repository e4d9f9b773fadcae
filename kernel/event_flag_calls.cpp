// The event-flag kernel calls. A flag holds 32 bits; threads wait for all
// (AND) or any (OR) of a pattern's bits, and a satisfied wait may clear the
// pattern's bits or all bits. Ids 0..31; an id not in use, a pattern of 0 or
// a second waiter on a single-waiter flag answers v0 = -1.
#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel/syscall_handlers.h"
#include "memory/r5900_memory.h"

namespace {

constexpr u64 FLAG_CALL_ERROR = ~0ull;
// Wait modes and the attribute bit that allows several waiters.
constexpr u32 WAIT_OR = 0x01;
constexpr u32 WAIT_CLEAR = 0x10;
constexpr u32 WAIT_CLEAR_ALL = 0x20;
constexpr u32 ATTR_MULTIPLE_WAITERS = 0x02;

// Guest records: creation {attr, option, initBits}; status {attr, option,
// initBits, currBits, numThreads, two reserved words}.
constexpr u32 CREATE_WORDS = 3;
constexpr u32 STATUS_WORDS = 7;

u32 readWord(u32 address) {
    u64 value = 0;
    MipsMemoryRead(&value, DataType::W, address, 0);
    return u32(value);
}

void writeWord(u32 address, u32 value) {
    Reg128 data{};
    data.UW[0] = value;
    MipsMemoryWrite(data, DataType::W, address, 0);
}

EventFlagSlot* flagById(s32 id) {
    if (id < 0 || id >= MAX_EVENT_FLAGS) return nullptr;
    EventFlagSlot* flag = &Ps2Bios.ThreadKernel.EventFlags[id];
    return flag->InUse ? flag : nullptr;
}

void fail() {
    SetResult(FLAG_CALL_ERROR);
    AdvancePastSyscall();
}

void succeed(u64 value) {
    SetResult(value);
    AdvancePastSyscall();
}

bool satisfied(u32 bits, u32 pattern, u32 mode) {
    return (mode & WAIT_OR) ? (bits & pattern) != 0 : (bits & pattern) == pattern;
}

// A satisfied wait: the bits as they were go to the waiter's result word,
// then the mode's clearing.
void takeBits(EventFlagSlot& flag, u32 pattern, u32 mode, u32 resultAddress) {
    if (resultAddress != 0) writeWord(resultAddress, flag.Bits);
    if (mode & WAIT_CLEAR_ALL) {
        flag.Bits = 0;
    } else if (mode & WAIT_CLEAR) {
        flag.Bits &= ~pattern;
    }
}

// Wakes, in the order they began to wait, each waiter whose condition the
// flag's bits now meet.
void releaseSatisfiedWaiters(s32 id, EventFlagSlot& flag) {
    ThreadQueue waiting = Ps2Bios.WaitQueue;  // ReadyThread edits the queue
    for (s16 thread : waiting.Ids) {
        if (thread == NO_THREAD) break;
        ThreadSlot* slot = Thread_GetThreadParamById(thread);
        if (!slot || slot->Param->waitType != THREAD_WAIT_EVENT_FLAG || slot->Param->waitId != u32(id)) continue;
        const EventFlagWait& wait = Ps2Bios.ThreadKernel.EventFlagWaits[thread];
        if (!satisfied(flag.Bits, wait.Pattern, wait.Mode)) continue;
        takeBits(flag, wait.Pattern, wait.Mode, wait.ResultAddress);
        if (flag.WaitThreads > 0) flag.WaitThreads -= 1;
        slot->GPR[REG_V0].UD[0] = 0;
        ReadyThread(thread);
    }
}

// Poll and iPoll: the wait's test without waiting.
void pollEventFlag() {
    TraceKernelCall();
    const s32 id = s32(Arg32(0));
    const u32 pattern = Arg32(1);
    const u32 mode = Arg32(2);
    EventFlagSlot* flag = flagById(id);
    if (!flag || pattern == 0 || !satisfied(flag->Bits, pattern, mode)) return fail();
    takeBits(*flag, pattern, mode, Arg32(3));
    succeed(0);
}

void referEventFlagStatus() {
    TraceKernelCall();
    const s32 id = s32(Arg32(0));
    const u32 destination = Arg32(1);
    EventFlagSlot* flag = flagById(id);
    if (!flag) return fail();
    if (destination != 0) {
        const u32 words[STATUS_WORDS] = {flag->Attr, flag->Option, flag->InitBits, flag->Bits, flag->WaitThreads, 0, 0};
        for (u32 i = 0; i < STATUS_WORDS; ++i) writeWord(destination + 4 * i, words[i]);
    }
    succeed(0);
}

}  // namespace

void SYSCALL_RFU080_CreateEventFlag() {
    TraceKernelCall();
    const u32 block = Arg32(0);
    u32 words[CREATE_WORDS];
    for (u32 i = 0; i < CREATE_WORDS; ++i) words[i] = readWord(block + 4 * i);
    for (s32 id = 0; id < MAX_EVENT_FLAGS; ++id) {
        EventFlagSlot& flag = Ps2Bios.ThreadKernel.EventFlags[id];
        if (flag.InUse) continue;
        flag = {1, words[0], words[1], words[2], words[2], 0};
        return succeed(u64(id));
    }
    fail();
}

// Threads still waiting are released; their WaitEventFlag answers -1.
void SYSCALL_RFU081_DeleteEventFlag() {
    TraceKernelCall();
    const s32 id = s32(Arg32(0));
    EventFlagSlot* flag = flagById(id);
    if (!flag) return fail();
    *flag = {};
    succeed(0);
    ThreadQueue waiting = Ps2Bios.WaitQueue;
    for (s16 thread : waiting.Ids) {
        if (thread == NO_THREAD) break;
        ThreadSlot* slot = Thread_GetThreadParamById(thread);
        if (!slot || slot->Param->waitType != THREAD_WAIT_EVENT_FLAG || slot->Param->waitId != u32(id)) continue;
        slot->GPR[REG_V0].UD[0] = FLAG_CALL_ERROR;
        ReadyThread(thread);
    }
}

void SYSCALL_RFU082_SetEventFlag() {
    TraceKernelCall();
    const s32 id = s32(Arg32(0));
    EventFlagSlot* flag = flagById(id);
    if (!flag) return fail();
    flag->Bits |= Arg32(1);
    succeed(0);
    releaseSatisfiedWaiters(id, *flag);
}

void SYSCALL_RFU083_iSetEventFlag() { SYSCALL_RFU082_SetEventFlag(); }

// The bits not in the pattern are cleared (the pattern is ANDed in).
void SYSCALL_RFU084_ClearEventFlag() {
    TraceKernelCall();
    EventFlagSlot* flag = flagById(s32(Arg32(0)));
    if (!flag) return fail();
    flag->Bits &= Arg32(1);
    succeed(0);
}

void SYSCALL_RFU085_iClearEventFlag() { SYSCALL_RFU084_ClearEventFlag(); }

void SYSCALL_RFU086_WaitEvnetFlag() {
    TraceKernelCall();
    const s32 id = s32(Arg32(0));
    const u32 pattern = Arg32(1);
    const u32 mode = Arg32(2);
    const u32 resultAddress = Arg32(3);
    EventFlagSlot* flag = flagById(id);
    ThreadSlot* self = CurrentThreadSlot();
    if (!flag || pattern == 0 || !self) return fail();
    if (satisfied(flag->Bits, pattern, mode)) {
        takeBits(*flag, pattern, mode, resultAddress);
        return succeed(0);
    }
    if (flag->WaitThreads > 0 && !(flag->Attr & ATTR_MULTIPLE_WAITERS)) return fail();
    flag->WaitThreads += 1;
    Ps2Bios.ThreadKernel.EventFlagWaits[self->Id] = {pattern, mode, resultAddress};
    succeed(0);
    BlockCurrentThread(THREAD_WAIT_EVENT_FLAG, u32(id));
}

void SYSCALL_RFU087_PollEvnetFlag() { pollEventFlag(); }

void SYSCALL_RFU088_iPollEvnetFlag() { pollEventFlag(); }

void SYSCALL_RFU089_ReferEventFlagStatus() { referEventFlagStatus(); }

void SYSCALL_RFU090_iReferEventFlagStatus() { referEventFlagStatus(); }
