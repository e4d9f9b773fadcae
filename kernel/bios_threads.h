// The guest's threads: queue operations, thread-table helpers and the
// scheduler. The thread, semaphore and event-flag kernel calls are built on
// these.
#pragma once

#include "base/types.h"
#include "kernel/ps2bios.h"

// Thread status values kept in ThreadParamCopy::status (and answered by
// ReferThreadStatus as they stand).
constexpr u32 THREAD_RUNNING = 0x01;
constexpr u32 THREAD_READY = 0x02;
constexpr u32 THREAD_WAITING = 0x04;
constexpr u32 THREAD_SUSPENDED = 0x08;
constexpr u32 THREAD_WAIT_SUSPENDED = THREAD_WAITING | THREAD_SUSPENDED;
constexpr u32 THREAD_DORMANT = 0x10;
// waitType of a waiting thread.
constexpr u32 THREAD_WAIT_NONE = 0;
constexpr u32 THREAD_WAIT_SLEEP = 1;
constexpr u32 THREAD_WAIT_SEMA = 2;
constexpr u32 THREAD_WAIT_EVENT_FLAG = 3;
constexpr s16 NO_THREAD = -1;

// Thread 0 is the kernel's own idle thread: it has no slot and is current
// only while no guest thread can run. The program's main thread is 1 and
// created threads get 2 and up. An id of 0 in a call names the caller.
constexpr u16 IDLE_THREAD = 0;
constexpr s16 MAIN_THREAD = 1;
constexpr s16 SELF_THREAD = 0;

// The kernel's code in main RAM below any program: the loop the CPU runs
// while every thread waits (interrupts keep being delivered, so a handler can
// ready a thread), and the ExitThread call a thread's entry function returns
// to when the program named no root of its own.
constexpr u32 IDLE_LOOP_ADDRESS = 0x80001010;
constexpr u32 THREAD_EXIT_ADDRESS = 0x80001018;
// Installs both in main RAM (program start).
void InstallKernelThreadCode();

// The bytes the kernel keeps at the top of a thread's stack for its saved
// context: a new thread's stack pointer starts this far below the top.
constexpr u32 THREAD_CONTEXT_SIZE = 0x2A0;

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
// The lowest id no thread has, from 2 up (MAX_THREADS when none is left).
s16 Thread_GetFreeID();
// The slot of a thread id, or null when no thread has that id.
ThreadSlot* Thread_GetThreadParamById(s16 id);
// The running thread's slot (null while the idle thread runs).
ThreadSlot* CurrentThreadSlot();
// An id argument as the calls take it: 0 names the calling thread.
s16 ResolveThreadId(s16 id);

// The ready queue holds the running and the ready threads in the order they
// run: by current priority (smaller first), and within one priority in the
// order they became ready. Its head is the thread that should run.
// Puts a thread at the end of its priority's run of the ready queue.
void EnqueueReady(s16 id);
// Moves the first thread of a priority to the end of that priority's run.
void RotateReadyPriority(u32 priority);

// The current thread waits: it leaves the ready queue, its status becomes
// waiting with the given wait type and id, and another thread (or the idle
// loop) is chosen. Call it last, after v0 and PC are set: the switch saves
// the caller's registers as they then are.
void BlockCurrentThread(u32 waitType, u32 waitId);
// A waiting thread's wait ends: it becomes ready (or only suspended, when it
// was waiting and suspended) and takes over at once when its priority is
// higher than the running thread's and dispatch is enabled. Inside a handler
// the switch waits until the handler has returned. Call it last, as above.
void ReadyThread(s16 id);

// One scheduling pass: the head of the ready queue runs; with none ready the
// idle loop runs. While the kernel runs guest code the pass is deferred (see
// guest_code.h); while dispatch is disabled a running thread keeps the CPU.
void UpdatePS2Scheduler();
