// The guest's threads: queue operations, thread-table helpers and the scheduler.
#include "kernel/bios_threads.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "ee/r5900_cpu.h"
#include "kernel/kernel_reset.h"
#include "memory/r5900_memory.h"

namespace {

constexpr int LAST_PLACE = THREAD_QUEUE_SIZE - 1;
constexpr int LAST_ROW = THREAD_PRIORITIES - 1;
constexpr int LAST_SLOT = THREAD_SLOTS_PER_PRIORITY - 1;
// Created threads start one past MAIN_THREAD, so Thread_GetFreeID never hands out the main
// thread's id.
constexpr s16 FIRST_CREATED_THREAD = MAIN_THREAD + 1;

// beq $0,$0,-1 with a nop in its delay slot; then addiu $v1,$0,35 (ExitThread)
// and syscall.
constexpr u32 KERNEL_THREAD_CODE[] = {0x1000FFFF, 0x00000000, 0x24030023, 0x0000000C};

// This and loadContext move the same set of registers (GPRs, HI, LO, FPRs and PC), which is all
// that a switch preserves per thread. The PC is narrowed to 32 bits.
void saveContext(ThreadSlot& slot) {
    std::memcpy(slot.GPR, MipsCpu.GPR, sizeof slot.GPR);
    slot.HI = MipsCpu.HI;
    slot.LO = MipsCpu.LO;
    std::memcpy(slot.FPR, MipsCpu.FPR, sizeof slot.FPR);
    slot.PC = u32(MipsCpu.PC);
}

void loadContext(const ThreadSlot& slot) {
    std::memcpy(MipsCpu.GPR, slot.GPR, sizeof MipsCpu.GPR);
    MipsCpu.HI = slot.HI;
    MipsCpu.LO = slot.LO;
    std::memcpy(MipsCpu.FPR, slot.FPR, sizeof MipsCpu.FPR);
    MipsCpu.PC = slot.PC;
}

u32 priorityOf(s16 id) {
    const ThreadSlot* slot = Thread_GetThreadParamById(id);
    // A missing thread answers ~0u, which sorts after every real priority in EnqueueReady. A
    // negative priority also becomes a large value through the cast.
    return slot ? u32(s32(slot->Param->currPriority)) : ~0u;
}

// The outgoing thread keeps its place at the head of its priority's run: a
// thread preempted by a higher one runs again before its equals.
void leaveCurrent() {
    ThreadSlot* outgoing = CurrentThreadSlot();
    if (!outgoing) return;
    saveContext(*outgoing);
    // Only RUNNING becomes READY. A thread that has just blocked keeps WAITING, and the queues are
    // not touched here.
    if (outgoing->Param->status == THREAD_RUNNING) outgoing->Param->status = THREAD_READY;
}

void switchTo(s16 head) {
    ThreadSlot* incoming = Thread_GetThreadParamById(head);
    if (!incoming) return;
    // The outgoing registers are saved before the incoming ones are loaded; the reverse order
    // would save the incoming thread's registers over the outgoing one. A head without a valid
    // slot changes nothing.
    leaveCurrent();
    loadContext(*incoming);
    incoming->Param->status = THREAD_RUNNING;
    Ps2Bios.CurrentThread = u16(head);
}

void switchToIdle() {
    leaveCurrent();
    // The loop code is installed again before jumping to it, in case guest writes changed it.
    InstallKernelThreadCode();
    MipsCpu.PC = IDLE_LOOP_ADDRESS;
    Ps2Bios.CurrentThread = IDLE_THREAD;
}

bool currentKeepsRunning() {
    const ThreadSlot* current = CurrentThreadSlot();
    return current && current->Param->status == THREAD_RUNNING;
}

}  // namespace

void InstallKernelThreadCode() {
    u32 present[std::size(KERNEL_THREAD_CODE)];
    CopyFromMainRam(present, IDLE_LOOP_ADDRESS, sizeof present);
    // Rewritten only when changed: a write would drop compiled code of the page.
    if (std::memcmp(present, KERNEL_THREAD_CODE, sizeof present) != 0)
        CopyToMainRam(IDLE_LOOP_ADDRESS, KERNEL_THREAD_CODE, sizeof KERNEL_THREAD_CODE);
}

void InitQueue(ThreadQueue& q) { std::fill(std::begin(q.Ids), std::end(q.Ids), NO_THREAD); }

// The id goes into the first empty place. A full queue is left unchanged.
void AddLastQueue(ThreadQueue& q, s16 id) {
    for (s16& place : q.Ids) {
        if (place == NO_THREAD) {
            place = id;
            return;
        }
    }
}

// Every entry shifts one place right; with a full queue the last entry falls off.
void AddFirstQueue(ThreadQueue& q, s16 id) {
    std::memmove(&q.Ids[1], &q.Ids[0], sizeof(s16) * LAST_PLACE);
    q.Ids[0] = id;
}

void RemoveFirstQueue(ThreadQueue& q) {
    std::memmove(&q.Ids[0], &q.Ids[1], sizeof(s16) * LAST_PLACE);
    q.Ids[LAST_PLACE] = NO_THREAD;
}

// The head goes to the first empty place, for example [3,5,empty] becomes [5,3,empty].
void RotateLeftQueue(ThreadQueue& q) {
    const s16 head = q.Ids[0];
    RemoveFirstQueue(q);
    AddLastQueue(q, head);
}

void RemoveByIDQueue(ThreadQueue& q, s16 id) {
    int place = 0;
    while (place < THREAD_QUEUE_SIZE && q.Ids[place] != id) ++place;
    // Entries after the removed id shift left, keeping their order: removing 5 from [3,5,7] gives
    // [3,7].
    for (; place < LAST_PLACE; ++place) q.Ids[place] = q.Ids[place + 1];
    q.Ids[LAST_PLACE] = NO_THREAD;
}

int IsPresentInQueue(const ThreadQueue& q, s16 id) {
    return std::find(std::begin(q.Ids), std::end(q.Ids), id) != std::end(q.Ids) ? 1 : 0;
}

// Negative priorities map to row 0 and anything above LAST_ROW to LAST_ROW; for example, -3 gives
// row 0.
u32 ThreadRowForPriority(u32 priority) {
    const s32 value = s32(priority);
    if (value < 0) return 0;
    return u32(std::min(value, LAST_ROW));
}

int Thread_GetFreeRoomByPriority(u32 priority) {
    const ThreadSlot* row = Ps2Bios.ThreadTable[ThreadRowForPriority(priority)];
    for (int slot = 0; slot < THREAD_SLOTS_PER_PRIORITY; ++slot) {
        if (!row[slot].Param) return slot;
    }
    // A full row also answers LAST_SLOT.
    return LAST_SLOT;
}

// Ids are handed out from the whole table, so a thread created in any row
// never receives an id another thread already has; a deleted thread's id is
// given again.
s16 Thread_GetFreeID() {
    for (s16 id = FIRST_CREATED_THREAD; id < MAX_THREADS; ++id) {
        if (!Thread_GetThreadParamById(id)) return id;
    }
    // MAX_THREADS is returned when every id is taken; it is outside the table, so
    // Thread_GetThreadParamById rejects it.
    return MAX_THREADS;
}

ThreadSlot* Thread_GetThreadParamById(s16 id) {
    if (id < 0 || id >= MAX_THREADS) return nullptr;
    ThreadSlot* slot = Ps2Bios.ThreadById[id];
    // A stale map entry whose slot now holds another thread fails the Id check.
    if (!slot || slot->Id != id || !slot->Param) return nullptr;
    return slot;
}

ThreadSlot* CurrentThreadSlot() { return Thread_GetThreadParamById(s16(Ps2Bios.CurrentThread)); }

// Any other value passes through unchecked.
s16 ResolveThreadId(s16 id) { return id == SELF_THREAD ? s16(Ps2Bios.CurrentThread) : id; }

void EnqueueReady(s16 id) {
    // Removing first keeps each id in the queue once. The scan then passes every entry of equal or
    // lower priority value, so the thread lands behind its equals: with priorities [1,3,3,5], a
    // new 3 goes in place 3, before the 5.
    RemoveByIDQueue(Ps2Bios.ReadyQueue, id);
    const u32 priority = priorityOf(id);
    int place = 0;
    while (place < LAST_PLACE && Ps2Bios.ReadyQueue.Ids[place] != NO_THREAD &&
           priorityOf(Ps2Bios.ReadyQueue.Ids[place]) <= priority)
        ++place;
    ThreadQueue& q = Ps2Bios.ReadyQueue;
    std::memmove(&q.Ids[place + 1], &q.Ids[place], sizeof(s16) * (LAST_PLACE - place));
    q.Ids[place] = id;
}

// Re-enqueueing the first ready thread of this priority puts it behind its equals, giving round
// robin within one priority. The scan stops at the first empty place because entries are packed.
void RotateReadyPriority(u32 priority) {
    for (s16 id : Ps2Bios.ReadyQueue.Ids) {
        if (id == NO_THREAD) return;
        if (priorityOf(id) == priority) {
            EnqueueReady(id);
            return;
        }
    }
}

void BlockCurrentThread(u32 waitType, u32 waitId) {
    ThreadSlot* slot = CurrentThreadSlot();
    if (!slot) return;
    const s16 id = slot->Id;
    // Status and wait reason are set before the scheduler pass, so the pass sees the thread as not
    // running and moves on.
    slot->Param->status = THREAD_WAITING;
    slot->Param->waitType = waitType;
    slot->Param->waitId = waitId;
    RemoveByIDQueue(Ps2Bios.ReadyQueue, id);
    RemoveByIDQueue(Ps2Bios.WaitQueue, id);
    AddLastQueue(Ps2Bios.WaitQueue, id);
    UpdatePS2Scheduler();
}

void ReadyThread(s16 id) {
    ThreadSlot* slot = Thread_GetThreadParamById(id);
    // This is a bit test, so any status carrying the THREAD_WAITING bit passes.
    if (!slot || !(slot->Param->status & THREAD_WAITING)) return;
    ThreadParamCopy& param = *slot->Param;
    param.waitType = THREAD_WAIT_NONE;
    param.waitId = 0;
    RemoveByIDQueue(Ps2Bios.WaitQueue, id);
    // A suspended waiter becomes SUSPENDED and stays off the ready queue; no pass runs, since
    // nothing became ready.
    if (param.status == THREAD_WAIT_SUSPENDED) {
        param.status = THREAD_SUSPENDED;
        return;
    }
    param.status = THREAD_READY;
    EnqueueReady(id);
    UpdatePS2Scheduler();
}

void UpdatePS2Scheduler() {
    // Inside a kernel call or a handler the pass waits until it has ended, so
    // the thread switched away from is saved with its PC past the call.
    if (Ps2Bios.GuestCodeDepth != 0 || Ps2Bios.KernelActivityDepth != 0) {
        Ps2Bios.SwitchDeferred = 1;
        return;
    }
    // With dispatch disabled, only a thread that is still running keeps the CPU; a thread that has
    // blocked is switched away from anyway.
    if (Ps2Bios.ThreadKernel.DispatchDisabled && currentKeepsRunning()) return;
    const s16 head = Ps2Bios.ReadyQueue.Ids[0];
    if (head == NO_THREAD || !Thread_GetThreadParamById(head)) {
        // The condition skips the switch when the idle thread is already at its loop, so repeated
        // passes do not save its context again.
        if (Ps2Bios.CurrentThread != IDLE_THREAD || u32(MipsCpu.PC) != IDLE_LOOP_ADDRESS) switchToIdle();
        return;
    }
    if (head == s16(Ps2Bios.CurrentThread)) {
        // The head is already current: its registers are live, so it is only marked RUNNING again.
        CurrentThreadSlot()->Param->status = THREAD_RUNNING;
        return;
    }
    switchTo(head);
}

// The queues are not cleared here; BiosCreateInitialThread initialises them.
void BiosResetThreadTable() {
    for (auto& row : Ps2Bios.ThreadTable) {
        for (ThreadSlot& slot : row) {
            slot.Id = NO_THREAD;
            slot.Param = nullptr;
        }
    }
    std::fill(std::begin(Ps2Bios.ThreadById), std::end(Ps2Bios.ThreadById), nullptr);
    Ps2Bios.GuestCodeDepth = 0;
    Ps2Bios.KernelActivityDepth = 0;
    Ps2Bios.SwitchDeferred = 0;
    Ps2Bios.ThreadKernel = {};
}

// The main thread gets row 0, slot 0, priority 0 and the program's entry point. It becomes both
// the current thread and the ready queue's only entry.
void BiosCreateInitialThread() {
    ThreadParamCopy& main = Ps2Bios.MainThreadParam;
    main = {};
    main.status = THREAD_RUNNING;
    main.entry_add = MipsCpu.EntryPoint;
    main.initPriority = 0;
    main.currPriority = 0;
    ThreadSlot& slot = Ps2Bios.ThreadTable[0][0];
    slot.Id = MAIN_THREAD;
    slot.Param = &main;
    Ps2Bios.ThreadById[MAIN_THREAD] = &slot;
    Ps2Bios.ThreadCount = 1;
    Ps2Bios.CurrentThread = MAIN_THREAD;
    InitQueue(Ps2Bios.ReadyQueue);
    InitQueue(Ps2Bios.WaitQueue);
    AddFirstQueue(Ps2Bios.ReadyQueue, MAIN_THREAD);
    InstallKernelThreadCode();
}
