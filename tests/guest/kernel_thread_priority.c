/* The priority scheduler: a new thread's stack pointer at the top of its
 * stack, preemption by a higher priority at once, threads of one priority in
 * the order they became ready, rotation, priority changes, dispatch disabled,
 * and the thread states ReferThreadStatus reports through suspend, resume,
 * wake-up, terminate and delete.
 */
#include "zorvan_guest.h"

/* A new thread's first stack pointer sits this many bytes below the top of its stack: for
   stacks[0] that is stacks[0] + 0x1000 - 0x2A0 = stacks[0] + 0xD60. */
#define STACK_SIZE 0x1000
#define CONTEXT_SIZE 0x2A0
/* A lower number is a higher priority: HIGH threads take over from the main thread (MAIN) at once,
   while LOW and LOWEST threads wait until it sleeps or drops below them. */
#define HIGH 10
#define MAIN 20
#define LOW 30
#define LOWEST 50
#define LOG_SIZE 32

/* These status values are bits and can combine: a sleeping thread that is also suspended reports
   WAITING | SUSPENDED = 0x0C. */
#define DORMANT 0x10
#define READY 0x02
#define RUNNING 0x01
#define WAITING 0x04
#define SUSPENDED 0x08
#define WAIT_SLEEP 1

/* Each test picks a stack by index; a stack is reused only after its previous thread has been
   deleted. */
static u8 stacks[4][STACK_SIZE] __attribute__((aligned(16)));
static volatile char log_text[LOG_SIZE + 1];
static volatile u32 log_length;
static s32 main_id;
/* Not static, because the assembly probe stores to it by symbol name. */
volatile u32 seen_sp;

static void note(char event)
{
    if (log_length < LOG_SIZE) log_text[log_length++] = event;
}

/* Records the stack pointer it starts with and returns at once: the return
 * must end the thread. */
void sp_probe(void *arg);
/* $29 is the stack pointer, stored as the thread begins; jr $31 returns through whatever return
   address the kernel gave the entry function, and the nop fills the branch delay slot. */
__asm__(".text\n.globl sp_probe\n.ent sp_probe\nsp_probe:\n"
        "  la $8, seen_sp\n  sw $29, 0($8)\n  jr $31\n  nop\n.end sp_probe\n");

/* Uppercase before the sleep and lowercase after it, so the log shows whether the thread got past
   SleepThread. */
static void high_sleeper(void *arg)
{
    (void)arg;
    note('A');
    SleepThread();
    note('a');
}

/* Rotating its own priority's queue puts this thread behind C, so C runs before 'b' is noted. */
static void low_rotating(void *arg)
{
    (void)arg;
    note('B');
    RotateThreadReadyQueue(LOW);
    note('b');
}

/* Waking the main thread (priority 20 against 30) preempts this thread before 'c'. */
static void low_waking(void *arg)
{
    (void)arg;
    note('C');
    WakeupThread(main_id);
    note('c');
}

/* The argument carries the character to log. */
static void high_noting(void *arg) { note((char)(u32)(unsigned long)arg); }

/* Returns 1 only for an exact match; a log that is shorter, longer or differs at any place gives
   0. */
static int logged(const char *expected)
{
    u32 i = 0;
    for (; expected[i]; ++i) {
        if (i >= log_length || log_text[i] != expected[i]) return 0;
    }
    return i == log_length;
}

/* The new thread stays dormant until StartThread; the id from CreateThread is returned as it is. */
static s32 make_thread(void (*func)(void *), s32 priority, int stack)
{
    ee_thread_t thread;
    memset(&thread, 0, sizeof thread);
    thread.func = func;
    thread.stack = stacks[stack];
    thread.stack_size = STACK_SIZE;
    thread.initial_priority = priority;
    return CreateThread(&thread);
}

/* Only the status word is wanted; the filled-in info is discarded. */
static s32 status_of(s32 id)
{
    ee_thread_t info;
    return ReferThreadStatus(id, &info);
}

static void check_stack_pointer(void)
{
    s32 id = make_thread(sp_probe, HIGH, 0);
    StartThread(id, 0);
    zcheck_eq(seen_sp, (u32)(unsigned long)stacks[0] + STACK_SIZE - CONTEXT_SIZE,
              "a new thread's stack pointer starts at the top of its stack, below the context area");
    zcheck_eq(status_of(id), DORMANT, "returning from the entry function ends the thread");
    zcheck_eq(DeleteThread(id), id, "an ended thread can be deleted");
}

static void check_order(void)
{
    s32 a = make_thread(high_sleeper, HIGH, 0);
    s32 b = make_thread(low_rotating, LOW, 1);
    s32 c = make_thread(low_waking, LOW, 2);
    StartThread(b, 0);
    StartThread(c, 0);
    StartThread(a, 0); /* higher: runs at once, sleeps */
    note('1');
    WakeupThread(a); /* runs at once, ends */
    note('2');
    SleepThread(); /* B, then C after B rotates; C wakes this thread */
    note('3');
    zcheck_eq(status_of(b), READY, "B waits its turn");
    zcheck_eq(status_of(c), READY, "C was preempted and is ready");
    /* Dropping the main thread below LOW lets C and then B finish before '4' is noted. */
    zcheck_eq(ChangeThreadPriority(main_id, LOWEST), MAIN, "ChangeThreadPriority answers the previous priority");
    note('4'); /* C first (it was preempted at the head), then B */
    log_text[log_length] = 0;
    zprintf("order %s\n", (const char *)log_text);
    zcheck(logged("A1a2BC3cb4"), "threads ran in priority order");
    zcheck_eq(ChangeThreadPriority(main_id, MAIN), LOWEST, "back to its priority");
    /* Deletes by id range, relying on a, b and c having been given consecutive ids in creation
       order. */
    for (s32 id = a; id <= c; ++id) DeleteThread(id);
}

static void check_states(void)
{
    ee_thread_t info;
    zcheck_eq(ReferThreadStatus(0, &info), RUNNING, "id 0 names the caller");
    zcheck_eq(info.current_priority, MAIN, "the caller's current priority");
    zcheck_eq((u32)ReferThreadStatus(200, &info), 0xFFFFFFFFu, "an unknown thread is refused");
    zcheck_eq((u32)WakeupThread(0), 0xFFFFFFFFu, "a thread cannot wake itself");
    zcheck_eq((u32)DeleteThread(main_id), 0xFFFFFFFFu, "a thread cannot delete itself");

    s32 low = make_thread(high_noting, LOWEST, 0);
    zcheck_eq(status_of(low), DORMANT, "created: dormant");
    zcheck_eq((u32)WakeupThread(low), 0xFFFFFFFFu, "a dormant thread cannot be woken");
    /* The character 'L' is never logged: at LOWEST the thread is terminated before it gets to run. */
    StartThread(low, (void *)'L');
    zcheck_eq(ReferThreadStatus(low, &info), READY, "started below the caller: ready");
    zcheck_eq(info.initial_priority, LOWEST, "initial priority");
    zcheck_eq(info.current_priority, LOWEST, "current priority");
    zcheck_eq((u32)(unsigned long)info.stack, (u32)(unsigned long)stacks[0], "stack address");
    zcheck_eq(info.stack_size, STACK_SIZE, "stack size");
    zcheck_eq((u32)(unsigned long)info.func, (u32)(unsigned long)high_noting, "entry");
    /* Refused because the thread is ready, not dormant. */
    zcheck_eq((u32)DeleteThread(low), 0xFFFFFFFFu, "only a dormant thread can be deleted");
    zcheck_eq(SuspendThread(low), low, "SuspendThread");
    zcheck_eq(status_of(low), SUSPENDED, "suspended");
    zcheck_eq(ResumeThread(low), low, "ResumeThread");
    zcheck_eq(status_of(low), READY, "ready again");
    zcheck_eq(TerminateThread(low), low, "TerminateThread");
    zcheck_eq(status_of(low), DORMANT, "terminated: dormant");
    zcheck_eq(DeleteThread(low), low, "DeleteThread");
    zcheck_eq((u32)DeleteThread(low), 0xFFFFFFFFu, "deleted twice");

    s32 sleeper = make_thread(high_sleeper, HIGH, 1);
    /* Resetting the log makes the counts below count only the sleeper's notes: 'A' gives 1, 'a'
       gives 2. */
    log_length = 0;
    StartThread(sleeper, 0);
    zcheck_eq(ReferThreadStatus(sleeper, &info), WAITING, "asleep: waiting");
    zcheck_eq(info.waitType, WAIT_SLEEP, "waiting to be woken");
    SuspendThread(sleeper);
    zcheck_eq(status_of(sleeper), WAITING | SUSPENDED, "waiting and suspended");
    /* The wake-up ends the sleep, but the suspension keeps the thread off the processor. */
    zcheck_eq(WakeupThread(sleeper), sleeper, "WakeupThread");
    zcheck_eq(ReferThreadStatus(sleeper, &info), SUSPENDED, "woken but still suspended");
    zcheck_eq(info.wakeupCount, 0, "the wake-up was used");
    zcheck_eq(log_length, 1, "a suspended thread does not run");
    ResumeThread(sleeper); /* higher: runs at once and ends */
    zcheck_eq(status_of(sleeper), DORMANT, "resumed, ran and ended");
    zcheck_eq(log_length, 2, "it ran once resumed");
    DeleteThread(sleeper);
}

static void check_dispatch_disabled(void)
{
    s32 high = make_thread(high_noting, HIGH, 2);
    log_length = 0;
    /* StartThread readies the higher thread, but no switch happens until dispatch is enabled
       again. */
    DisableDispatchThread();
    StartThread(high, (void *)'H');
    zcheck_eq(log_length, 0, "with dispatch disabled the caller keeps running");
    EnableDispatchThread();
    zcheck_eq(log_length, 1, "enabled again: the higher thread takes over at once");
    DeleteThread(high);
}

int main(void)
{
    main_id = GetThreadId();
    zcheck_eq(main_id, 1, "the program's main thread is thread 1");
    /* The previous priority is 0, and from here on the main thread runs at MAIN. */
    zcheck_eq(ChangeThreadPriority(main_id, MAIN), 0, "the main thread starts at priority 0");
    check_stack_pointer();
    check_order();
    check_states();
    check_dispatch_disabled();
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT order A1a2BC3cb4 */
/* ZORVAN_EXPECT_OUTPUT PASS */
