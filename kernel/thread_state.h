// Scheduler, start-up and event-flag state kept beside the thread table.
#pragma once

#include "base/types.h"

constexpr int MAX_EVENT_FLAGS = 32;
constexpr int EVENT_FLAG_THREADS = 256;  // one wait record per thread id

// One event flag: its bits and how it was created.
struct EventFlagSlot {
    u8 InUse;
    u32 Attr;
    u32 Option;
    u32 InitBits;
    u32 Bits;
    u32 WaitThreads;
};

// What a thread blocked on an event flag waits for.
struct EventFlagWait {
    u32 Pattern;
    u32 Mode;
    u32 ResultAddress;  // where the bits that satisfied the wait are written (0: nowhere)
};

struct ThreadKernelState {
    u8 DispatchDisabled;  // DisableDispatchThread: the running thread keeps the CPU
    u32 ThreadRoot;       // SetupThread's return address for every thread's entry function
    u32 ThreadGp;         // SetupThread's global pointer, given to every new thread
    u32 MainStackBase;    // lowest address of the main thread's stack
    u32 HeapEnd;          // what EndOfHeap answers
    u8 MainEnded;         // the main thread ended with ExitDeleteThread...
    u32 MainResult;       // ...and this result (the program's, once no thread lives)
    EventFlagSlot EventFlags[MAX_EVENT_FLAGS];
    EventFlagWait EventFlagWaits[EVENT_FLAG_THREADS];
};
