// The semaphore kernel calls. An id outside 0..31 or naming a semaphore not
// in use is rejected with v0 = 0xFFFFFFFF (upper 32 bits 0), the answer
// DeleteSema gives for a free id, and changes nothing.
#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel/sema_calls.h"
#include "kernel/syscall_handlers.h"
#include "memory/r5900_memory.h"

namespace {

// Also stored by PollSema when the count is zero or negative; SetResultZeroExtended leaves the
// upper 32 bits of v0 clear.
constexpr u32 SEMA_CALL_ERROR = 0xFFFFFFFF;

int current() { return Ps2Bios.CurrentThread; }

// A slot counts as live only when its in-use flag is set and its Param is non-null; either one
// alone is rejected.
SemaSlot* semaphoreById(s32 id) {
    if (id < 0 || id >= MAX_SEMAPHORES || !Ps2Bios.SemaInUse[id]) return nullptr;
    SemaSlot* sema = &Ps2Bios.SemaTable[id];
    return sema->Param ? sema : nullptr;
}

void rejectUnknownSemaphore() {
    SetResultZeroExtended(SEMA_CALL_ERROR);
    AdvancePastSyscall();
}

void traceSemaParameters(u64 address, const SemaParamCopy& p) {
    TraceCallDetail("|Address : %llx \n", (unsigned long long)address);
    TraceCallDetail("|Sema current: %x\n", unsigned(p.count));
    TraceCallDetail("|Sema MaxCoun: %x\n", p.max_count);
    TraceCallDetail("|Sema Initial: %x\n", p.init_count);
    TraceCallDetail("|Nb thrds wtg: %x\n", p.wait_threads);
    TraceCallDetail("|Sema attribu: %x\n", p.attr);
    TraceCallDetail("|Option: %x\n", p.option);
}

// The lowest free id is reused first: with 0, 1 and 2 in use and 1 deleted, the next CreateSema
// gets 1.
int lowestFreeSemaphore() {
    for (int id = 0; id < MAX_SEMAPHORES; ++id) {
        if (!Ps2Bios.SemaInUse[id]) return id;
    }
    return -1;
}

void freeSemaphore(int id) {
    Ps2Bios.SemaInUse[id] = 0;
    Ps2Bios.SemaTable[id].Param = nullptr;
}

// Deleting a semaphore ends every wait on it; each released WaitSema
// answers -1.
void releaseAllWaiters(SemaSlot& sema) {
    // The loop runs at most THREAD_QUEUE_SIZE times, so it ends even if the queue never reports
    // NO_THREAD.
    for (u32 released = 0; released < THREAD_QUEUE_SIZE; ++released) {
        const s16 head = sema.Waiters.Ids[0];
        if (head == NO_THREAD) break;
        TraceThreadActivity("(%d)[BIOS]DELETE_SEMA Error Thread n° %d is WakeUp\n", current(), head);
        RemoveFirstQueue(sema.Waiters);
        // Each released waiter gets all 64 bits of v0 set, unlike the zero-extended error the
        // caller sees.
        if (ThreadSlot* slot = Thread_GetThreadParamById(head)) slot->GPR[REG_V0].UD[0] = ~0ull;
        ReadyThread(head);
    }
    sema.Param->wait_threads = 0;
}

// Waiters queue in the order they came: the first to wait is the first released.
void blockCurrentThreadOn(SemaSlot& sema, s32 id) {
    const s16 thread = s16(Ps2Bios.CurrentThread);
    // A thread already queued is neither counted nor queued again, so wait_threads matches the
    // queue length when a thread re-enters the wait.
    if (!IsPresentInQueue(sema.Waiters, thread)) {
        sema.Param->wait_threads += 1;
        AddLastQueue(sema.Waiters, thread);
        TraceThreadActivity("(%d)[BIOS]WAIT_SEMA Thread -> SemaWaitQueue  \n", current());
    }
    BlockCurrentThread(THREAD_WAIT_SEMA, u32(id));
}

}  // namespace

void ResetSemaphores() {
    for (int id = 0; id < MAX_SEMAPHORES; ++id) {
        Ps2Bios.SemaInUse[id] = 0;
        Ps2Bios.SemaTable[id].Param = nullptr;
        InitQueue(Ps2Bios.SemaTable[id].Waiters);
    }
}

void SYSCALL_CreateSema() {
    TraceKernelCall();
    SemaParamCopy param;
    // The guest structure is copied once; the table then points into SemaParamPool, so later guest
    // writes to the original do not change the semaphore.
    CopyFromMainRam(&param, Arg32(0), sizeof param);
    traceSemaParameters(Arg64(0), param);
    const int id = lowestFreeSemaphore();
    TraceThreadActivity("(%d)[BIOS]CREATE_SEMA : n° %d \n", current(), id);
    if (id >= 0) {
        SemaParamCopy& copy = Ps2Bios.SemaParamPool[id];
        copy = param;
        // The guest's count field is ignored; the count always starts at init_count.
        copy.count = s32(copy.init_count);
        copy.wait_threads = 0;
        Ps2Bios.SemaInUse[id] = 1;
        Ps2Bios.SemaTable[id].Param = &copy;
        InitQueue(Ps2Bios.SemaTable[id].Waiters);
        TraceThreadActivity("(%d)[BIOS]CREATE_SEMA MaxCount : %d \n", current(), int(copy.max_count));
        TraceThreadActivity("(%d)[BIOS]CREATE_SEMA InitCount: %d \n", current(), int(copy.init_count));
        TraceThreadActivity("(%d)[BIOS]CREATE_SEMA Cur.Count: %d \n", current(), int(copy.count));
    } else {
        TraceThreadActivity("(%d)[BIOS]CREATE_SEMA : Failed \n", current());
    }
    // On failure id is -1, and the sign extension makes v0 all ones (0xFFFFFFFFFFFFFFFF).
    SetResultSignExtended(u32(id));
    AdvancePastSyscall();
}

void SYSCALL_DeleteSema() {
    TraceKernelCall();
    // Only the low byte of a0 is read, so a0 = 0x105 names semaphore 5.
    const s32 id = MipsCpu.GPR[REG_A0].UB[0];
    TraceCallDetail("|SemaID : %d \n", id);
    SemaSlot* sema = semaphoreById(id);
    if (!sema) return rejectUnknownSemaphore();
    SetResultZeroExtended(u32(id));
    if (sema->Param->wait_threads == 0) {
        TraceThreadActivity("(%d)[BIOS]DELETE_SEMA : n° %d OK\n", current(), id);
        freeSemaphore(id);
        AdvancePastSyscall();
        return;
    }
    TraceThreadActivity("(%d)[BIOS]DELETE_SEMA Thread present in WaitQueue\n", current());
    // The caller's result and pc are settled before the waiters are readied, and the deleting
    // thread keeps the id as its answer.
    AdvancePastSyscall();
    releaseAllWaiters(*sema);
    freeSemaphore(id);
}

void SYSCALL_SignalSema() {
    TraceKernelCall();
    const s32 id = s32(Arg32(0));
    TraceCallDetail("|SemaID : %d \n", id);
    SemaSlot* sema = semaphoreById(id);
    if (!sema) return rejectUnknownSemaphore();
    SetResultZeroExtended(u32(id));
    SemaParamCopy& param = *sema->Param;
    // With a negative count, left by the SIF bridge's pre-decrement, a signal changes nothing and
    // releases no one.
    if (param.count < 0) return AdvancePastSyscall();
    if (s32(param.wait_threads) < 1) {
        param.count += 1;
        TraceThreadActivity("(%d)[BIOS]SIGNAL_SEMA Inc Sema n° %d \n", current(), id);
        return AdvancePastSyscall();
    }
    // The first waiter is released; the count stays as it is.
    const s16 head = sema->Waiters.Ids[0];
    TraceThreadActivity("(%d)[BIOS]SIGNAL_SEMA : Thread  n° %d READY \n", current(), head);
    // If wait_threads says there are waiters but the queue is empty, the call returns with
    // wait_threads unchanged.
    if (head == NO_THREAD) return AdvancePastSyscall();
    RemoveFirstQueue(sema->Waiters);
    param.wait_threads -= 1;
    AdvancePastSyscall();
    // The released waiter's own WaitSema result, set when it blocked, stays the semaphore id.
    ReadyThread(head);
}

// Interrupt and thread contexts take the same path.
void SYSCALL_iSignalSema() { SYSCALL_SignalSema(); }

void SYSCALL_WaitSema() {
    TraceKernelCall();
    const s32 id = s32(Arg32(0));
    TraceCallDetail("|SemaID : %d \n", id);
    SemaSlot* sema = semaphoreById(id);
    if (!sema) return rejectUnknownSemaphore();
    SetResultZeroExtended(u32(id));
    SemaParamCopy& param = *sema->Param;
    // A count of 2 becomes 1 and the caller continues without blocking.
    if (param.count >= 1) {
        param.count -= 1;
        TraceThreadActivity("(%d)[BIOS]WAIT_SEMA Decremente: %d \n", current(), int(param.count));
        return AdvancePastSyscall();
    }
    // A negative count (pre-decremented by the SIF bridge) lets the wait pass.
    if (param.count < 0) return AdvancePastSyscall();
    // The pc moves past the syscall before blocking, so the thread resumes after it once released.
    AdvancePastSyscall();
    blockCurrentThreadOn(*sema, id);
}

void SYSCALL_PollSema() {
    TraceKernelCall();
    const s32 id = s32(Arg32(0));
    SemaSlot* sema = semaphoreById(id);
    if (!sema) return rejectUnknownSemaphore();
    SemaParamCopy& param = *sema->Param;
    // Unlike WaitSema, a negative count fails here instead of passing.
    if (param.count >= 1) {
        param.count -= 1;
        SetResultZeroExtended(u32(id));
        TraceThreadActivity("(%d)[BIOS]POLL_SEMA Decremente: %d \n", current(), int(param.count));
    } else {
        SetResultZeroExtended(SEMA_CALL_ERROR);
        TraceThreadActivity("(%d)[BIOS]POLL_SEMA Error: %d \n", current(), int(param.count));
    }
    AdvancePastSyscall();
}

void SYSCALL_iPollSema() {
    PrintToEmuOutput("(x)[BIOS]iPollSema\n");
    // The extra output line appears on every interrupt-context poll.
    SYSCALL_PollSema();
}

void SYSCALL_ReferSemaStatus() {
    TraceKernelCall();
    // The low 16 bits of a0 are sign-extended, so 0xFFFF gives -1 and is rejected.
    const s32 id = s16(MipsCpu.GPR[REG_A0].UH[0]);
    const u32 destination = Arg32(1);
    TraceThreadActivity("(%d)[BIOS]REFER_SEMA : %d \n", current(), id);
    SemaSlot* sema = semaphoreById(id);
    if (!sema) return rejectUnknownSemaphore();
    // A zero destination still answers the id but copies nothing; otherwise the kernel's whole
    // copy, including count and wait_threads, goes to the guest.
    if (destination != 0) {
        TraceThreadActivity("(%d)[BIOS]REFER_SEMA with addr: %8.8x \n", current(), destination);
        CopyToMainRam(destination, sema->Param, sizeof(SemaParamCopy));
    }
    SetResultZeroExtended(u32(id));
    AdvancePastSyscall();
}

// Interrupt and thread contexts share this implementation.
void SYSCALL_iReferSemaStatus() { SYSCALL_ReferSemaStatus(); }
