// The thread kernel calls. A call naming a thread id that no thread has is
// rejected with v0 = -1 and changes nothing (StartThread keeps its own rule:
// v0 unchanged, the scheduler still runs).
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
constexpr u32 INIT_PRIORITY_OFFSET = 5 * 4;  // byte offset of initPriority in the guest's block

int current() { return Ps2Bios.CurrentThread; }

s16 threadIdArg() { return s16(MipsCpu.GPR[REG_A0].UH[0]); }

void rejectUnknownThread() {
    SetResult(THREAD_CALL_ERROR);
    AdvancePastSyscall();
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
    SetResult(THREAD_CALL_ERROR);
    TraceThreadActivity("(%d)[BIOS]CREATE_THREAD : FAILED ", current());
    AdvancePastSyscall();
}

// The new thread starts with the registers of the thread that starts it.
void copyCallerContext(ThreadSlot& slot) {
    std::memcpy(slot.GPR, MipsCpu.GPR, sizeof slot.GPR);
    slot.HI = MipsCpu.HI;
    slot.LO = MipsCpu.LO;
    std::memcpy(slot.FPR, MipsCpu.FPR, sizeof slot.FPR);
}

void removeFromBothQueues(s16 id) {
    RemoveByIDQueue(Ps2Bios.WaitQueue, id);
    RemoveByIDQueue(Ps2Bios.ReadyQueue, id);
}

// A thread woken while blocked on a semaphore leaves that semaphore's queue.
void leaveSemaphoreQueue(s16 id, ThreadParamCopy& param) {
    const u32 semaId = param.waitId;
    if (semaId < MAX_SEMAPHORES && Ps2Bios.SemaInUse[semaId] && Ps2Bios.SemaTable[semaId].Param) {
        SemaSlot& sema = Ps2Bios.SemaTable[semaId];
        RemoveByIDQueue(sema.Waiters, id);
        sema.Param->wait_threads -= 1;
    }
    param.waitType = 0;
    param.waitId = u32(-1);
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
    ThreadSlot& slot = Ps2Bios.ThreadTable[row][place];
    if (id >= MAX_THREADS || slot.Param) return failCreateThread();

    ThreadParamCopy& copy = Ps2Bios.ThreadParamPool[id];
    copy = param;
    copy.status = THREAD_DORMANT;
    slot.Param = &copy;
    slot.Id = id;
    Ps2Bios.ThreadById[id] = &slot;
    Ps2Bios.ThreadCount += 1;
    SetResultZeroExtended(u32(id));
    TraceThreadActivity("(%d)[BIOS]CREATE_THREAD : %d ", current(), id);
    AdvancePastSyscall();
}

void SYSCALL_StartThread() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    const u64 argument = Arg64(1);
    TraceThreadActivity("(%d)[BIOS]START_THREAD : %d ( arg : %8.8x )\n", current(), id, unsigned(argument));
    if (ThreadSlot* slot = Thread_GetThreadParamById(id)) {
        copyCallerContext(*slot);
        slot->PC = slot->Param->entry_add;
        slot->GPR[REG_SP].UD[0] = slot->Param->stack_add;
        slot->GPR[REG_A0].UD[0] = argument;
        slot->Param->status = THREAD_READY;
        // A thread is queued once: starting it again moves it to the head.
        RemoveByIDQueue(Ps2Bios.ReadyQueue, id);
        AddFirstQueue(Ps2Bios.ReadyQueue, id);
        RemoveByIDQueue(Ps2Bios.WaitQueue, id);
        SetResult(signExtend16(u16(id)));
    }
    AdvancePastSyscall();
    UpdatePS2Scheduler();
}

void SYSCALL_ExitThread() {
    TraceKernelCall();
    const s16 id = s16(MipsCpu.GPR[REG_A0].UB[0]);
    TraceThreadActivity("(%d)[BIOS]EXIT_THREAD : %d \n", current(), id);
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot) return rejectUnknownThread();
    removeFromBothQueues(id);
    slot->Param->status = THREAD_DORMANT;
    if (Ps2Bios.ReadyQueue.Ids[0] == NO_THREAD) {
        AddFirstQueue(Ps2Bios.ReadyQueue, 0);
        RemoveByIDQueue(Ps2Bios.WaitQueue, 0);
    }
    AdvancePastSyscall();
    UpdatePS2Scheduler();
}

void SYSCALL_SleepThread() {
    TraceKernelCall();
    const s16 id = s16(Ps2Bios.CurrentThread);
    TraceThreadActivity("(%d)[BIOS]SLEEP_THREAD : n° %d \n", current(), id);
    ThreadSlot* slot = CurrentThreadSlot();
    if (!slot) return rejectUnknownThread();
    SetResult(signExtend16(u16(id)));
    ThreadParamCopy& param = *slot->Param;
    if (s32(param.wakeupCount) >= 1) {
        param.wakeupCount -= 1;
        TraceThreadActivity("(%d)[BIOS]SLEEP_THREAD : NO \n", current());
        AdvancePastSyscall();
        return;
    }
    param.status = THREAD_WAITING;
    removeFromBothQueues(id);
    AddFirstQueue(Ps2Bios.WaitQueue, id);
    TraceThreadActivity("(%d)[BIOS]SLEEP_THREAD : done \n", current());
    AdvancePastSyscall();
    UpdatePS2Scheduler();
}

void SYSCALL_WakeupThread() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    TraceThreadActivity("(%d)[BIOS]WAKEUP_THREAD : n° %d \n", current(), id);
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot) return rejectUnknownThread();
    SetResultZeroExtended(u32(s32(id)));
    ThreadParamCopy& param = *slot->Param;
    if (param.status != THREAD_WAITING) {
        param.wakeupCount += 1;
        TraceThreadActivity("(%d)[BIOS]WAKEUP_THREAD : NO ( current Status : %x )\n", current(), param.status);
        AdvancePastSyscall();
        return;
    }
    if (param.waitType == THREAD_WAIT_SEMA) leaveSemaphoreQueue(id, param);
    param.status = THREAD_READY;
    removeFromBothQueues(id);
    AddFirstQueue(Ps2Bios.ReadyQueue, id);
    TraceThreadActivity("(%d)[BIOS]WAKEUP_THREAD : done\n", current());
    AdvancePastSyscall();
    UpdatePS2Scheduler();
}

void SYSCALL_CancelWakeupThread() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    TraceThreadActivity("(%d)[BIOS]CANCEL_WAKEUP_THREAD : n° %d \n", current(), id);
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot) return rejectUnknownThread();
    SetResultZeroExtended(slot->Param->wakeupCount);
    slot->Param->wakeupCount = 0;
    AdvancePastSyscall();
}

void SYSCALL_ReferThreadStatus() {
    TraceKernelCall();
    const s16 id = threadIdArg();
    const u32 destination = Arg32(1);
    TraceThreadActivity("(%d)[BIOS]REFER_THREAD : n° %d \n", current(), id);
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    if (!slot) return rejectUnknownThread();
    if (destination != 0) {
        TraceThreadActivity("(%d)[BIOS]REFER_THREAD return status at addr: %8.8x \n", current(), destination);
        CopyToMainRam(destination, slot->Param, sizeof(ThreadParamCopy));
    }
    TraceThreadActivity("(%d)[BIOS]REFER_THREAD Status : %x \n", current(), slot->Param->status);
    SetResultSignExtended(slot->Param->status);
    AdvancePastSyscall();
}

void SYSCALL_RotateThreadReadyQueue() {
    TraceKernelCall();
    const u32 priority = MipsCpu.GPR[REG_A0].UB[0];
    TraceThreadActivity("(%d)[BIOS]ROTATE_THREAD : %d \n", current(), int(priority));
    u32 rotations = 0;
    for (;;) {
        RotateLeftQueue(Ps2Bios.ReadyQueue);
        ++rotations;
        const ThreadSlot* head = Thread_GetThreadParamById(Ps2Bios.ReadyQueue.Ids[0]);
        if (!head) break;  // an empty queue has no thread to look at
        if (rotations > Ps2Bios.ThreadCount || head->Param->initPriority == priority) break;
    }
    SetResultZeroExtended(priority);
    AdvancePastSyscall();
    UpdatePS2Scheduler();
}

void SYSCALL_ChangeThreadPriority() {
    TraceKernelCall();
    SetResultZeroExtended(Arg32(1));
    AdvancePastSyscall();
}

void SYSCALL_GetThreadId() {
    TraceKernelCall();
    SetResultZeroExtended(Ps2Bios.CurrentThread);
    AdvancePastSyscall();
}
