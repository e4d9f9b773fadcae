// The guest's threads: queue operations, thread-table helpers and the scheduler.
#include "kernel/bios_threads.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "ee/r5900_cpu.h"
#include "kernel/kernel_reset.h"

namespace {

constexpr int LAST_PLACE = THREAD_QUEUE_SIZE - 1;
constexpr int LAST_ROW = THREAD_PRIORITIES - 1;
constexpr int LAST_SLOT = THREAD_SLOTS_PER_PRIORITY - 1;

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

// A ready queue that ran empty borrows the first waiting thread, whatever it
// waits for, so that some thread always runs.
void refillReadyQueue() {
    if (Ps2Bios.ReadyQueue.Ids[0] != NO_THREAD) return;
    const s16 waiting = Ps2Bios.WaitQueue.Ids[0];
    if (waiting == NO_THREAD) return;
    AddFirstQueue(Ps2Bios.ReadyQueue, waiting);
    RemoveByIDQueue(Ps2Bios.WaitQueue, waiting);
}

void switchTo(s16 head) {
    ThreadSlot* incoming = Thread_GetThreadParamById(head);
    ThreadSlot* outgoing = CurrentThreadSlot();
    if (!incoming) return;
    if (outgoing) saveContext(*outgoing);
    loadContext(*incoming);
    if (incoming->Param->status == THREAD_READY) incoming->Param->status = THREAD_RUNNING;
    Ps2Bios.CurrentThread = u16(head);
}

}  // namespace

void InitQueue(ThreadQueue& q) { std::fill(std::begin(q.Ids), std::end(q.Ids), NO_THREAD); }

void AddLastQueue(ThreadQueue& q, s16 id) {
    for (s16& place : q.Ids) {
        if (place == NO_THREAD) {
            place = id;
            return;
        }
    }
}

void AddFirstQueue(ThreadQueue& q, s16 id) {
    std::memmove(&q.Ids[1], &q.Ids[0], sizeof(s16) * LAST_PLACE);
    q.Ids[0] = id;
}

void RemoveFirstQueue(ThreadQueue& q) {
    std::memmove(&q.Ids[0], &q.Ids[1], sizeof(s16) * LAST_PLACE);
    q.Ids[LAST_PLACE] = NO_THREAD;
}

void RotateLeftQueue(ThreadQueue& q) {
    const s16 head = q.Ids[0];
    RemoveFirstQueue(q);
    AddLastQueue(q, head);
}

void RemoveByIDQueue(ThreadQueue& q, s16 id) {
    int place = 0;
    while (place < THREAD_QUEUE_SIZE && q.Ids[place] != id) ++place;
    for (; place < LAST_PLACE; ++place) q.Ids[place] = q.Ids[place + 1];
    q.Ids[LAST_PLACE] = NO_THREAD;
}

int IsPresentInQueue(const ThreadQueue& q, s16 id) {
    return std::find(std::begin(q.Ids), std::end(q.Ids), id) != std::end(q.Ids) ? 1 : 0;
}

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
    return LAST_SLOT;
}

// Ids are handed out from the whole table, so a thread created in any row
// never receives an id another thread already has.
s16 Thread_GetFreeID() {
    for (int id = MAX_THREADS - 1; id >= 0; --id) {
        if (Thread_GetThreadParamById(s16(id))) return s16(id + 1);
    }
    return 0;
}

ThreadSlot* Thread_GetThreadParamById(s16 id) {
    if (id < 0 || id >= MAX_THREADS) return nullptr;
    ThreadSlot* slot = Ps2Bios.ThreadById[id];
    if (!slot || slot->Id != id || !slot->Param) return nullptr;
    return slot;
}

ThreadSlot* CurrentThreadSlot() { return Thread_GetThreadParamById(s16(Ps2Bios.CurrentThread)); }

void UpdatePS2Scheduler() {
    if (Ps2Bios.GuestCodeDepth != 0) {
        Ps2Bios.SwitchDeferred = 1;
        return;
    }
    TimerInit(7);
    if (Ps2Bios.ThreadCount <= 1) return;
    refillReadyQueue();
    const s16 head = Ps2Bios.ReadyQueue.Ids[0];
    if (head == NO_THREAD) return;
    if (head != s16(Ps2Bios.CurrentThread)) {
        if (!Thread_GetThreadParamById(head)) return;
        switchTo(head);
    }
    RotateLeftQueue(Ps2Bios.ReadyQueue);
}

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
}

void BiosCreateInitialThread() {
    ThreadParamCopy& main = Ps2Bios.MainThreadParam;
    main.status = THREAD_RUNNING;
    main.entry_add = MipsCpu.EntryPoint;
    main.initPriority = 0;
    main.currPriority = 0;
    ThreadSlot& slot = Ps2Bios.ThreadTable[0][0];
    slot.Id = 0;
    slot.Param = &main;
    Ps2Bios.ThreadById[0] = &slot;
    Ps2Bios.ThreadCount = 1;
    Ps2Bios.CurrentThread = 0;
    InitQueue(Ps2Bios.ReadyQueue);
    InitQueue(Ps2Bios.WaitQueue);
    AddFirstQueue(Ps2Bios.ReadyQueue, 0);
}
