// The guest's threads: queue operations, thread-table helpers and the
// scheduler. The thread and semaphore kernel calls are built on these.
#pragma once

#include "base/types.h"
#include "kernel/ps2bios.h"

// Thread status values kept in ThreadParamCopy::status.
constexpr u32 THREAD_RUNNING = 0x01;
constexpr u32 THREAD_READY = 0x02;
constexpr u32 THREAD_WAITING = 0x04;
constexpr u32 THREAD_DORMANT = 0x10;
// waitType of a thread blocked on a semaphore.
constexpr u32 THREAD_WAIT_SEMA = 2;
constexpr s16 NO_THREAD = -1;

// Queue operations. Ids stay packed at the front; -1 ends the queue.
void InitQueue(ThreadQueue& q);
void AddLastQueue(ThreadQueue& q, s16 id);
void AddFirstQueue(ThreadQueue& q, s16 id);
void RemoveFirstQueue(ThreadQueue& q);
void RotateLeftQueue(ThreadQueue& q);
void RemoveByIDQueue(ThreadQueue& q, s16 id);
int IsPresentInQueue(const ThreadQueue& q, s16 id);

// The table row a priority selects. Rows are 0..255; larger priorities go to
// the last row, negative ones (as the guest's signed word) to row 0.
u32 ThreadRowForPriority(u32 priority);
// Lowest free slot of the priority's row; 255 when the row is full.
int Thread_GetFreeRoomByPriority(u32 priority);
// One more than the largest id in use anywhere in the table (0 when none).
s16 Thread_GetFreeID();
// The slot of a thread id, or null when no thread has that id.
ThreadSlot* Thread_GetThreadParamById(s16 id);
// The running thread's slot (null only if the table is not set up).
ThreadSlot* CurrentThreadSlot();

// One scheduling pass: switch to the head of the ready queue and rotate it.
// While the kernel runs guest code the pass is deferred (see guest_code.h).
void UpdatePS2Scheduler();
