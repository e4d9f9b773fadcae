/* Threads and semaphores: three workers share a counter under a lock
 * semaphore, yield inside the locked part, report through a second
 * semaphore and end themselves; the main thread checks the total and the states.
 */
#include "zorvan_guest.h"

#define WORKERS 3
#define ROUNDS 40
#define WORKER_PRIORITY 10
#define STACK_SIZE 0x1000
#define EXIT_THREAD 35

static u8 stacks[WORKERS][STACK_SIZE] __attribute__((aligned(16)));
static ee_thread_t params[WORKERS];
static s32 worker_ids[WORKERS];
static s32 seen_ids[WORKERS];
static u32 seen_args[WORKERS];
static volatile u32 counter;
static volatile u32 finished;
static s32 lock_sema;
static s32 done_sema;

static void exit_self(void) { RawKernelCall(EXIT_THREAD, GetThreadId(), 0, 0); }

static void worker(void *arg)
{
    u32 index = (u32)(unsigned long)arg & 0xFF;
    seen_ids[index] = GetThreadId();
    seen_args[index] = (u32)(unsigned long)arg;
    for (int round = 0; round < ROUNDS; ++round) {
        WaitSema(lock_sema);
        u32 value = counter;
        /* Let the others run while holding the lock: they must queue on it. */
        RotateThreadReadyQueue(WORKER_PRIORITY);
        counter = value + 1;
        SignalSema(lock_sema);
    }
    ++finished;
    SignalSema(done_sema);
    exit_self();
    for (;;) {
    }
}

static s32 make_sema(s32 initial)
{
    ee_sema_t sema;
    memset(&sema, 0, sizeof sema);
    sema.init_count = initial;
    sema.max_count = 100;
    return CreateSema(&sema);
}

int main(void)
{
    lock_sema = make_sema(1);
    done_sema = make_sema(0);
    zcheck(lock_sema >= 0 && done_sema >= 0 && lock_sema != done_sema, "two semaphores");

    for (int i = 0; i < WORKERS; ++i) {
        params[i].func = worker;
        params[i].stack = stacks[i];
        params[i].stack_size = STACK_SIZE;
        params[i].initial_priority = WORKER_PRIORITY;
        worker_ids[i] = CreateThread(&params[i]);
        zcheck(worker_ids[i] > 0, "CreateThread");
    }
    zcheck(worker_ids[0] != worker_ids[1] && worker_ids[1] != worker_ids[2], "distinct thread ids");

    ee_thread_t status;
    zcheck_eq(ReferThreadStatus(worker_ids[0], &status), 0x10, "created threads are dormant");

    for (int i = 0; i < WORKERS; ++i) StartThread(worker_ids[i], (void *)(unsigned long)(0x500 + i));

    for (int i = 0; i < WORKERS; ++i) WaitSema(done_sema);
    /* The last worker was preempted between its signal and its exit: below
     * the workers' priority, this thread lets it end. */
    ChangeThreadPriority(GetThreadId(), WORKER_PRIORITY + 1);
    zcheck_eq(finished, WORKERS, "every worker finished");
    zcheck_eq(counter, WORKERS * ROUNDS, "the lock kept every increment");
    for (int i = 0; i < WORKERS; ++i) {
        zcheck_eq(seen_ids[i], worker_ids[i], "GetThreadId in the worker");
        zcheck_eq(ReferThreadStatus(worker_ids[i], &status), 0x10, "finished threads are dormant again");
    }
    zcheck_eq(seen_args[1], 0x501, "StartThread passes its argument");
    zcheck_eq(GetThreadId(), 1, "thread 1 runs main");

    ee_sema_t info;
    ReferSemaStatus(lock_sema, &info);
    zcheck_eq(info.count, 1, "the lock is free again");
    zcheck_eq(info.wait_threads, 0, "nobody waits on the lock");
    zcheck_eq(DeleteSema(lock_sema), lock_sema, "DeleteSema");
    zcheck_eq((u32)SignalSema(lock_sema), 0xFFFFFFFFu, "a deleted semaphore is rejected");
    zprintf("counter %u\n", counter);
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT counter 120 */
/* ZORVAN_EXPECT_OUTPUT PASS */
