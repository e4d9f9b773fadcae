// The thread kernel calls. A call naming a thread that does not exist, or one
// its rule refuses (the caller itself, a dormant thread...), answers v0 = -1
// and changes nothing. An id of 0 names the calling thread. The i forms are
// the same calls made from a handler: a switch they cause waits until the
// handler has returned (UpdatePS2Scheduler defers it).
#include <cstring>

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel/syscall_handlers.h"
#include "memory/r5900_memory.h"

namespace {

constexpr u64 THREAD_CALL_ERROR = ~0ull;
constexpr u32 STATUS_WORDS = sizeof(ThreadParamCopy) / 4;
constexpr u32 INIT_PRIORITY_OFFSET = 5 * 4;  // byte offset of initPriority in the guest's block
// ReleaseWaitThread ends a wait early; the released call answers this.
constexpr u64 WAIT_RELEASED = ~0ull;

int current() { return Ps2Bios.CurrentThread; }

s16 threadIdArg() { return ResolveThreadId(s16(MipsCpu.GPR[REG_A0].UH[0])); }

bool isSelf(s16 id) { return id == s16(Ps2Bios.CurrentThread); }

void fail() {
    SetResult(THREAD_CALL_ERROR);
    AdvancePastSyscall();
}

void succeed(s16 id) {
    SetResult(u64(s64(id)));
    AdvancePastSyscall();
}

// The calls below end with a scheduling pass: it runs after v0 and PC are set.
void succeedAndReschedule(s16 id) {
    succeed(id);
    UpdatePS2Scheduler();
}

void traceThreadParameters(const ThreadParamCopy& p) {
    TraceCallDetail("|status      : %8.8lx\n", (unsigned long)p.status);
    TraceCallDetail("|entry_add   : %8.8lx\n", (unsigned long)p.entry_add);
    TraceCallDetail("|stack_add   : %8.8lx\n", (unsigned long)p.stack_add);
    TraceCallDetail("|stackSize   : %8.8lx\n", (unsigned long)p.stackSize);
    TraceCallDetail("|gpReg_add   : %8.8lx\n", (unsigned long)p.gpReg_add);
    TraceCallDetail("|initPriority: %8.8lx\n", (unsigned long)p.initPriority);
    TraceCallDetail("|currPriority: %8.8lx\n", (unsigned long)p.currPriority);
    TraceCallDetail("|attr        : %8.8lx\n", (unsigned long)p.attr);
    TraceCallDetail("|option      : %8.8lx\n", (unsigned long)p.option);
    TraceCallDetail("|waitType    : %8.8lx\n", (unsigned long)p.waitType);
    TraceCallDetail("|waitId      : %8.8lx\n", (unsigned long)p.waitId);
    TraceCallDetail("|wakeupCount : %8.8lx\n", (unsigned long)p.wakeupCount);
}

void failCreateThread() {
    TraceThreadActivity("(%d)[BIOS]CREATE_THREAD : FAILED ", current());
    fail();
}

// The new thread starts with the registers of the thread that starts it.
void copyCallerContext(ThreadSlot& slot) {
    std::memcpy(slot.GPR, MipsCpu.GPR, sizeof slot.GPR);
    slot.HI = MipsCpu.HI;
    slot.LO = MipsCpu.LO;
    std::memcpy(slot.FPR, MipsCpu.FPR, sizeof slot.FPR);
}

// A waiting thread leaves the object it waits on (the object's count of
// waiters drops); its wait fields are cleared.
void leaveWaitObject(s16 id, ThreadParamCopy& param) {
    const u32 objectId = param.waitId;
    if (param.waitType == THREAD_WAIT_SEMA && objectId < MAX_SEMAPHORES && Ps2Bios.SemaInUse[objectId] &&
        Ps2Bios.SemaTable[objectId].Param) {
        SemaSlot& sema = Ps2Bios.SemaTable[objectId];
        if (IsPresentInQueue(sema.Waiters, id)) {
            RemoveByIDQueue(sema.Waiters, id);
            sema.Param->wait_threads -= 1;
        }
    }
    if (param.waitType == THREAD_WAIT_EVENT_FLAG && objectId < MAX_EVENT_FLAGS) {
        EventFlagSlot& flag = Ps2Bios.ThreadKernel.EventFlags[objectId];
        if (flag.InUse && flag.WaitThreads > 0) flag.WaitThreads -= 1;
    }
    param.waitType = THREAD_WAIT_NONE;
    param.waitId = 0;
}

// A thread ends (TerminateThread, ExitThread): dormant, in no queue, waiting
// on nothing.
void makeDormant(ThreadSlot& slot) {
    const s16 id = slot.Id;
    if (slot.Param->status & THREAD_WAITING) leaveWaitObject(id, *slot.Param);
    RemoveByIDQueue(Ps2Bios.ReadyQueue, id);
    RemoveByIDQueue(Ps2Bios.WaitQueue, id);
    slot.Param->status = THREAD_DORMANT;
    slot.Param->currPriority = slot.Param->initPriority;
}

void freeThread(ThreadSlot& slot) {
    Ps2Bios.ThreadById[slot.Id] = nullptr;
    slot.Id = NO_THREAD;
    slot.Param = nullptr;
    Ps2Bios.ThreadCount -= 1;
}

// True when some thread other than the caller may still run.
bool anotherThreadLives() {
    for (s16 id = 0; id < MAX_THREADS; ++id) {
        const ThreadSlot* slot = Thread_GetThreadParamById(id);
        if (slot && !isSelf(id) && slot->Param->status != THREAD_DORMANT) return true;
    }
    return false;
}

// The record ReferThreadStatus writes, word by word through the memory map
// (it may lie in the scratchpad).
void writeStatusRecord(u32 address, const ThreadParamCopy& param) {
    u32 words[STATUS_WORDS];
    std::memcpy(words, &param, sizeof words);
    for (u32 i = 0; i < STATUS_WORDS; ++i) {
        Reg128 data{};
        data.UW[0] = words[i];
        MipsMemoryWrite(data, DataType::W, address + 4 * i, 0);
    }
}

void suspend(ThreadSlot& slot) {
    ThreadParamCopy& param = *slot.Param;
    if (param.status == THREAD_READY) {
        RemoveByIDQueue(Ps2Bios.ReadyQueue, slot.Id);
        param.status = THREAD_SUSPENDED;
    } else if (param.status == THREAD_WAITING) {
        param.status = THREAD_WAIT_SUSPENDED;
    }
}

void resume(ThreadSlot& slot) {
    ThreadParamCopy& param = *slot.Param;
    if (param.status == THREAD_SUSPENDED) {
        param.status = THREAD_READY;
        EnqueueReady(slot.Id);
    } else if (param.status == THREAD_WAIT_SUSPENDED) {
        param.status = THREAD_WAITING;
    }
}

void changePriority(ThreadSlot& slot, u32 priority) {
    slot.Param->currPriority = priority;
    // A ready or running thread goes to the end of its new priority's run.
    if (IsPresentInQueue(Ps2Bios.ReadyQueue, slot.Id)) EnqueueReady(slot.Id);
}

}  // namespace

void SYSCALL_CreateThread() {
    TraceKernelCall();
    const u32 block = Arg32(0);
    TraceThreadActivity("(%d)[BIOS]CREATE_THREAD : Address %8.8lx", current(), (unsigned long)block);
    if (Ps2Bios.ThreadCount >= MAX_THREADS) return failCreateThread();

    ThreadParamCopy param;
    CopyFromMainRam(&param, block, sizeof param);
    traceThreadParameters(param);
    if (s32(param.initPriority) < 0) {
        param.initPriority = 0;
        CopyToMainRam(block + INIT_PRIORITY_OFFSET, &param.initPriority, sizeof param.initPriority);
    }
    // Priorities above the last row share the last row (see ThreadRowForPriority).
    const u32 row = ThreadRowForPriority(param.initPriority);
    const int place = Thread_GetFreeRoomByPriority(row);
    const s16 id = Thread_GetFreeID();
    if (id >= MAX_THREADS) return failCreateThread();
    ThreadSlot& slot = Ps2Bios.ThreadTable[row][place];
    if (slot.Param) return failCreateThread();

    ThreadParamCopy& copy = Ps2Bios.ThreadParamPool[id];
    copy = param;
    copy.status = THREAD_DORMANT;
    copy.currPriority = param.initPriority;
    copy.waitType = THREAD_WAIT_NONE;
    copy.waitId = 0;
    copy.wakeupCount = 0;
    slot.Param = &copy;
    slot.Id = id;
    Ps2Bios.ThreadById[id] = &slot;
    Ps2Bios.ThreadCount += 1;
    TraceThreadActivity("(%d)[BIOS]CREATE_THREAD : %d ", current(), id);
    succeed(id);
}

void SYSCALL_DeleteThread() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot || isSelf(id) || slot->Param->status != THREAD_DORMANT) return fail();
    freeThread(*slot);
    succeed(id);
}

void SYSCALL_StartThread() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    const u64 argument = Arg64(1);
    TraceThreadActivity("(%d)[BIOS]START_THREAD : %d ( arg : %8.8x )\n", current(), id, unsigned(argument));
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot || slot->Param->status != THREAD_DORMANT) return fail();
    ThreadParamCopy& param = *slot->Param;
    const ThreadKernelState& kernel = Ps2Bios.ThreadKernel;
    copyCallerContext(*slot);
    slot->PC = param.entry_add;
    // The stack grows down from its top, below the kernel's context area.
    slot->GPR[REG_SP].UD[0] = u64(s64(s32(param.stack_add + param.stackSize - THREAD_CONTEXT_SIZE)));
    slot->GPR[REG_A0].UD[0] = argument;
    // A block that names no global pointer keeps the starting thread's.
    if (param.gpReg_add != 0) slot->GPR[REG_GP].UD[0] = u64(s64(s32(param.gpReg_add)));
    const u32 root = kernel.ThreadRoot ? kernel.ThreadRoot : THREAD_EXIT_ADDRESS;
    slot->GPR[REG_RA].UD[0] = u64(s64(s32(root)));
    param.currPriority = param.initPriority;
    param.status = THREAD_READY;
    EnqueueReady(id);
    succeedAndReschedule(id);
}

// The start-up code ends a program with ExitDeleteThread(result) and then
// Exit(result); the Exit is never reached while another thread lives. Once
// the main thread has ended and no thread is left that could run again (all
// dormant), the program is over: it ends as Exit does, with main's result.
namespace {

bool programIsOver() { return Ps2Bios.ThreadKernel.MainEnded && !anotherThreadLives(); }

void endProgram() {
    MipsCpu.GPR[REG_A0].UD[0] = Ps2Bios.ThreadKernel.MainResult;
    SYSCALL_Exit();
}

}  // namespace

void SYSCALL_ExitThread() {
    TraceKernelCall();
    ThreadSlot* slot = CurrentThreadSlot();
    TraceThreadActivity("(%d)[BIOS]EXIT_THREAD\n", current());
    if (!slot) return fail();
    if (programIsOver()) return endProgram();
    makeDormant(*slot);
    succeedAndReschedule(slot->Id);
}

void SYSCALL_ExitDeleteThread() {
    TraceKernelCall();
    ThreadSlot* slot = CurrentThreadSlot();
    if (!slot) return fail();
    const s16 id = slot->Id;
    if (id == MAIN_THREAD) {
        Ps2Bios.ThreadKernel.MainEnded = 1;
        Ps2Bios.ThreadKernel.MainResult = Arg32(0);
    }
    if (programIsOver()) return endProgram();
    makeDormant(*slot);
    freeThread(*slot);
    succeedAndReschedule(id);
}

void SYSCALL_TerminateThread() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot || isSelf(id) || slot->Param->status == THREAD_DORMANT) return fail();
    makeDormant(*slot);
    succeed(id);
}

void SYSCALL_iTerminateThread() { SYSCALL_TerminateThread(); }

// v0 is the dispatch state before the call: 1 enabled, 0 disabled.
void SYSCALL_DisableDispatchThread() {
    TraceKernelCall();
    SetResult(Ps2Bios.ThreadKernel.DispatchDisabled ? 0 : 1);
    Ps2Bios.ThreadKernel.DispatchDisabled = 1;
    AdvancePastSyscall();
}

void SYSCALL_EnableDispatchThread() {
    TraceKernelCall();
    SetResult(Ps2Bios.ThreadKernel.DispatchDisabled ? 0 : 1);
    Ps2Bios.ThreadKernel.DispatchDisabled = 0;
    AdvancePastSyscall();
    UpdatePS2Scheduler();
}

// v0 is the thread's previous current priority.
void SYSCALL_ChangeThreadPriority() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    const s32 priority = s32(Arg32(1));
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot || slot->Param->status == THREAD_DORMANT || priority < 0 || priority >= THREAD_PRIORITIES)
        return fail();
    const u32 previous = slot->Param->currPriority;
    changePriority(*slot, u32(priority));
    SetResultSignExtended(previous);
    AdvancePastSyscall();
    UpdatePS2Scheduler();
}

void SYSCALL_iChangeThreadPriority() { SYSCALL_ChangeThreadPriority(); }

void SYSCALL_RotateThreadReadyQueue() {
    TraceKernelCall();
    const s32 priority = s32(Arg32(0));
    TraceThreadActivity("(%d)[BIOS]ROTATE_THREAD : %d \n", current(), int(priority));
    if (priority < 0 || priority >= THREAD_PRIORITIES) return fail();
    RotateReadyPriority(u32(priority));
    SetResultZeroExtended(u32(priority));
    AdvancePastSyscall();
    UpdatePS2Scheduler();
}

void SYSCALL_iRotateThreadReadyQueue() { SYSCALL_RotateThreadReadyQueue(); }

void SYSCALL_ReleaseWaitThread() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot || isSelf(id) || !(slot->Param->status & THREAD_WAITING)) return fail();
    leaveWaitObject(id, *slot->Param);
    slot->GPR[REG_V0].UD[0] = WAIT_RELEASED;
    succeed(id);
    ReadyThread(id);
}

void SYSCALL_iReleaseWaitThread() { SYSCALL_ReleaseWaitThread(); }

void SYSCALL_GetThreadId() {
    TraceKernelCall();
    SetResultZeroExtended(Ps2Bios.CurrentThread);
    AdvancePastSyscall();
}

void SYSCALL_ReferThreadStatus() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    const u32 destination = Arg32(1);
    TraceThreadActivity("(%d)[BIOS]REFER_THREAD : n° %d \n", current(), id);
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot) return fail();
    if (destination != 0) writeStatusRecord(destination, *slot->Param);
    TraceThreadActivity("(%d)[BIOS]REFER_THREAD Status : %x \n", current(), slot->Param->status);
    SetResultSignExtended(slot->Param->status);
    AdvancePastSyscall();
}

void SYSCALL_iReferThreadStatus() { SYSCALL_ReferThreadStatus(); }

// v0 is the caller's id, also when a pending wake-up lets it go on at once.
void SYSCALL_SleepThread() {
    TraceKernelCall();
    ThreadSlot* slot = CurrentThreadSlot();
    TraceThreadActivity("(%d)[BIOS]SLEEP_THREAD\n", current());
    if (!slot) return fail();
    succeed(slot->Id);
    ThreadParamCopy& param = *slot->Param;
    if (param.wakeupCount > 0) {
        param.wakeupCount -= 1;
        return;
    }
    BlockCurrentThread(THREAD_WAIT_SLEEP, 0);
}

// A sleeping thread wakes; any other living thread (ready, suspended, or
// waiting on something else) keeps the wake-up for its next SleepThread.
void SYSCALL_WakeupThread() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    TraceThreadActivity("(%d)[BIOS]WAKEUP_THREAD : n° %d \n", current(), id);
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot || isSelf(id) || slot->Param->status == THREAD_DORMANT) return fail();
    ThreadParamCopy& param = *slot->Param;
    succeed(id);
    if ((param.status & THREAD_WAITING) && param.waitType == THREAD_WAIT_SLEEP) {
        ReadyThread(id);
        return;
    }
    param.wakeupCount += 1;
}

void SYSCALL_iWakeupThread() { SYSCALL_WakeupThread(); }

// v0 is the number of wake-ups cancelled.
void SYSCALL_CancelWakeupThread() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    TraceThreadActivity("(%d)[BIOS]CANCEL_WAKEUP_THREAD : n° %d \n", current(), id);
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot) return fail();
    SetResultZeroExtended(slot->Param->wakeupCount);
    slot->Param->wakeupCount = 0;
    AdvancePastSyscall();
}

void SYSCALL_iCancelWakeupThread() { SYSCALL_CancelWakeupThread(); }

void SYSCALL_SuspendThread() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot || isSelf(id) || !(slot->Param->status & (THREAD_READY | THREAD_WAITING))) return fail();
    suspend(*slot);
    succeed(id);
}

void SYSCALL_iSuspendThread() { SYSCALL_SuspendThread(); }

void SYSCALL_ResumeThread() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot || isSelf(id) || !(slot->Param->status & THREAD_SUSPENDED)) return fail();
    resume(*slot);
    succeedAndReschedule(id);
}

void SYSCALL_iResumeThread() { SYSCALL_ResumeThread(); }
