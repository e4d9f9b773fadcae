// The emulated kernel's one state record. Zero at process start; parts of it
// are rebuilt at each program start.
#pragma once

#include "base/types.h"
#include "dma/dma_state.h"
#include "kernel/emulated_clock.h"
#include "kernel/handler_tables.h"
#include "kernel/intc.h"
#include "kernel/kernel_settings.h"
#include "kernel/thread_state.h"
#include "kernel/timers_main.h"
#include "memory/special_area.h"

constexpr int THREAD_QUEUE_SIZE = 256;
constexpr int THREAD_PRIORITIES = 256;
constexpr int THREAD_SLOTS_PER_PRIORITY = 256;
constexpr int MAX_THREADS = 256;
constexpr int MAX_SEMAPHORES = 32;
constexpr int SYSCALL_COUNT = 256;

// Thread ids packed at the front; -1 marks the end.
struct ThreadQueue {
    s16 Ids[THREAD_QUEUE_SIZE];
};

// Host copy of the guest's 12-word thread parameter block, in guest order.
struct ThreadParamCopy {
    u32 status;        // 1 running, 2 ready, 4 waiting, 8 suspended, 0x0C both, 0x10 dormant
    u32 entry_add;     // start address
    u32 stack_add;     // lowest address of the stack
    u32 stackSize;
    u32 gpReg_add;
    u32 initPriority;  // selects the table row
    u32 currPriority;
    u32 attr;
    u32 option;
    u32 waitType;      // 1 sleep, 2 semaphore, 3 event flag
    u32 waitId;        // semaphore or event flag id while waiting
    u32 wakeupCount;   // pending wake-ups
};
static_assert(sizeof(ThreadParamCopy) == 48);

// One place of the thread table: its id, parameters and saved context.
struct ThreadSlot {
    s16 Id;                  // -1 when free
    ThreadParamCopy* Param;  // null when free
    Reg128 GPR[32];
    Reg128 HI;
    Reg128 LO;
    u32 FPR[32];
    u32 PC;
};

// Host copy of the guest's 6-word semaphore parameter block.
struct SemaParamCopy {
    s32 count;
    u32 max_count;
    u32 init_count;
    u32 wait_threads;
    u32 attr;
    u32 option;
};
static_assert(sizeof(SemaParamCopy) == 24);

struct SemaSlot {
    SemaParamCopy* Param;  // null when free
    ThreadQueue Waiters;   // threads blocked on the semaphore
};

struct Ps2BiosState {
    // Device notices posted by the register windows (kernel/device_links.cpp).
    AccessNotice DmaWriteNotice;
    AccessNotice DmaReadNotice;
    AccessNotice GifWriteNotice;
    AccessNotice GifReadNotice;
    AccessNotice Vif0WriteNotice;
    AccessNotice Vif0ReadNotice;
    AccessNotice Vif1WriteNotice;
    AccessNotice Vif1ReadNotice;
    AccessNotice TimerWriteNotice;
    AccessNotice TimerReadNotice;

    // DMA controller.
    DmaChannel DmaChannels[DMA_CHANNELS];
    DmacControlRegs DmacControl;

    // Interrupt and DMA completion handlers, alarms.
    HandlerTables Handlers;
    u8 IntEnabled;
    KernelSettings Settings;

    // Semaphores and threads.
    SemaSlot SemaTable[MAX_SEMAPHORES];
    u8 SemaInUse[MAX_SEMAPHORES];
    ThreadSlot ThreadTable[THREAD_PRIORITIES][THREAD_SLOTS_PER_PRIORITY];
    ThreadParamCopy MainThreadParam;
    u16 ThreadCount;
    u16 CurrentThread;
    ThreadQueue ReadyQueue;
    ThreadQueue WaitQueue;

    // Timers and pacing.
    HwTimer HwTimers[4];
    EmulatedClock Clock;
    PaceTimer VBlankPacer;    // 4
    PaceTimer PadPacer;       // 5
    PaceTimer PrescalePacer;  // 6
    PaceTimer SlicePacer;     // 7
    u64 VSyncPending;
    u8 VSyncByCsr;
    u8 PadPollDue;
    u64 InstructionsPerSecond;  // speed-meter estimate

    // Guest-installed kernel calls: one guest address per number, 0xFFFFFFFF for none.
    u32 UserSyscallAddr[SYSCALL_COUNT];

    // Pad bookkeeping: guest addresses of the pad areas per port (0 = not open).
    u32 PadState[2];
    u32 PadBuffer[2];
    u32 XPadState[2];
    u32 XPadBuffer[2];
    u32 PadData[2];

    // Kernel nesting: how deep the kernel is in guest code it runs itself
    // (handlers, guest-installed calls, SIF callbacks) and in kernel calls or
    // handler delivery. A thread switch asked for while guest code runs would
    // load another thread's PC in the middle of that run, so it waits until
    // the outermost kernel activity has finished.
    u32 GuestCodeDepth;
    u32 KernelActivityDepth;
    u8 SwitchDeferred;

    // Storage of the parameter copies: created threads by id (ids are unique
    // and below MAX_THREADS), semaphores by index. Thread 0 uses MainThreadParam.
    ThreadParamCopy ThreadParamPool[MAX_THREADS];
    SemaParamCopy SemaParamPool[MAX_SEMAPHORES];
    // Where each thread id lives in ThreadTable (null when no thread has it).
    ThreadSlot* ThreadById[MAX_THREADS];

    // Dispatch switch, start-up layout and event flags (kernel/thread_state.h).
    ThreadKernelState ThreadKernel;
};

extern Ps2BiosState Ps2Bios;
