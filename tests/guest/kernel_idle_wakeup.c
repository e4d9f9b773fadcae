/* A wait never ends early: with every thread waiting the machine idles until
 * a V-blank handler readies one (iSignalSema, then iWakeupThread), and the
 * switch happens after the handler returns. SetupThread and SetupHeap place
 * the heap's end below the main thread's stack.
 */
#include "zorvan_guest.h"

#define CAUSE_VBLANK_START 2
#define RAM_END 0x02000000u
#define MAIN_STACK_SIZE 0x20000u
#define CONTEXT_SIZE 0x2A0u
#define STACK_AT_RAM_END ((void *)-1)
#define HEAP_UP_TO_STACK (-1)

extern char _end[];
static s32 sema;
static s32 main_id;
static volatile u32 vblanks;
static volatile u32 handler_done;
static volatile u32 wake_at;

static s32 vblank_handler(s32 cause)
{
    (void)cause;
    ++vblanks;
    if (vblanks == 2) iSignalSema(sema);
    if (vblanks == wake_at) iWakeupThread(main_id);
    handler_done = vblanks;
    return 0;
}

int main(void)
{
    main_id = GetThreadId();
    ee_sema_t info;
    memset(&info, 0, sizeof info);
    info.max_count = 1;
    sema = CreateSema(&info);
    AddIntcHandler(CAUSE_VBLANK_START, vblank_handler, 0);
    _EnableIntc(CAUSE_VBLANK_START);

    WaitSema(sema); /* nothing else can run: idles until the second V-blank */
    zcheck(vblanks >= 2, "the wait ended only when the handler signalled");
    zcheck_eq(handler_done, 2, "the switch came after the handler returned");

    wake_at = vblanks + 3;
    SleepThread();
    zcheck(vblanks >= wake_at, "the sleep ended only when the handler woke the thread");
    RemoveIntcHandler(CAUSE_VBLANK_START, 0);

    u32 sp = (u32)(unsigned long)SetupThread(0, STACK_AT_RAM_END, MAIN_STACK_SIZE, 0, 0);
    zcheck_eq(sp, RAM_END - CONTEXT_SIZE, "SetupThread: the stack ends at the end of main RAM");
    u32 heap_end = (u32)(unsigned long)EndOfHeap();
    zcheck_eq(heap_end, RAM_END, "before SetupHeap the heap may reach the end of main RAM");
    SetupHeap(_end, HEAP_UP_TO_STACK);
    heap_end = (u32)(unsigned long)EndOfHeap();
    zcheck_eq(heap_end, RAM_END - MAIN_STACK_SIZE, "the heap ends where the main thread's stack begins");
    zcheck(heap_end - (u32)(unsigned long)_end < 0x2000000u, "a 32 MB heap request cannot fit");
    zprintf("vblanks %u heap end %x\n", vblanks, heap_end);
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT PASS */
