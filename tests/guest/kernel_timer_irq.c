/* A timer 0 compare interrupt runs the program's handler. The handler
 * signals a semaphore from interrupt context: first with nobody waiting
 * (the count grows), then releasing the main thread blocked on it while a
 * lower-priority worker spins (the switch happens once the handler has
 * returned).
 */
#include "zorvan_guest.h"

#define T0_COUNT 0x10000000
#define T0_MODE 0x10000010
#define T0_COMP 0x10000020
#define MODE_CUE 0x80
#define MODE_CMPE 0x100
#define MODE_EQUF 0x400
#define CAUSE_TIMER0 9
#define SPIN_LIMIT 2000000

static volatile u32 ticks;
static volatile s32 last_cause = -1;
static volatile u32 worker_spins;
static s32 tick_sema;
static u8 worker_stack[0x1000] __attribute__((aligned(16)));

static s32 timer_handler(s32 cause)
{
    last_cause = cause;
    ++ticks;
    /* Writing 1 to the equal flag clears it; while it stays set, no further
     * compare raises the cause. */
    ZG_REG32(T0_MODE) = MODE_CUE | MODE_CMPE | MODE_EQUF;
    ZG_REG32(T0_COUNT) = 0;
    iSignalSema(tick_sema);
    return 0;
}

static void spinner(void *arg)
{
    (void)arg;
    for (;;) ++worker_spins;
}

static void wait_for_ticks(u32 wanted)
{
    for (u32 spin = 0; spin < SPIN_LIMIT && ticks < wanted; ++spin) {
    }
}

int main(void)
{
    ee_sema_t sema;
    memset(&sema, 0, sizeof sema);
    sema.max_count = 1000;
    tick_sema = CreateSema(&sema);
    s32 handler_id = AddIntcHandler(CAUSE_TIMER0, timer_handler, 0);
    zcheck(handler_id > 0, "AddIntcHandler");
    _EnableIntc(CAUSE_TIMER0);

    ZG_REG32(T0_COMP) = 20;
    ZG_REG32(T0_COUNT) = 0;
    ZG_REG32(T0_MODE) = MODE_CUE | MODE_CMPE;
    zcheck_eq(ZG_REG32(T0_MODE) & 0x3FF, MODE_CUE | MODE_CMPE, "mode reads back");

    /* Phase 1: the main thread polls; the handler's signals only count. */
    wait_for_ticks(3);
    zcheck(ticks >= 3, "the timer interrupt fired three times");
    zcheck_eq(last_cause, CAUSE_TIMER0, "the handler receives its cause");
    u32 polled = 0;
    while (PollSema(tick_sema) == tick_sema) ++polled;
    zcheck(polled >= 3 && polled <= ticks, "each tick signalled the semaphore");

    /* Phase 2: the main thread blocks on the semaphore; a worker spins meanwhile. */
    ee_thread_t thread;
    memset(&thread, 0, sizeof thread);
    thread.func = spinner;
    thread.stack = worker_stack;
    thread.stack_size = sizeof worker_stack;
    thread.initial_priority = 20;
    s32 worker = CreateThread(&thread);
    StartThread(worker, 0);
    zcheck_eq(worker_spins, 0, "a lower-priority worker waits its turn");
    /* Signals given before the count is taken are drained, so each wait
     * below needs a tick of its own. */
    u32 before = ticks;
    while (PollSema(tick_sema) == tick_sema) {
    }
    for (int i = 0; i < 3; ++i) {
        WaitSema(tick_sema);
        zcheck_eq(GetThreadId(), 1, "the main thread resumes after the handler");
    }
    zcheck(worker_spins > 0, "the worker ran while the main thread waited");
    zcheck(ticks >= before + 3, "released by the timer handler each time");

    ZG_REG32(T0_MODE) = 0;
    zcheck_eq(RemoveIntcHandler(CAUSE_TIMER0, handler_id), 0, "RemoveIntcHandler");
    zprintf("ticks %u\n", ticks);
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT PASS */
