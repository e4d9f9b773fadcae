/* SleepThread and WakeupThread between two threads, with the order of
 * events logged; pending wake-ups; and a guest-installed kernel call.
 */
#include "zorvan_guest.h"

#define LOG_SIZE 16
#define EXIT_THREAD 35
#define SPARE_CALL 73

static u8 stack[0x1000] __attribute__((aligned(16)));
static volatile char log_text[LOG_SIZE + 1];
static volatile u32 log_length;
static s32 main_id;

static void note(char event)
{
    if (log_length < LOG_SIZE) log_text[log_length++] = event;
}

static void sleeper(void *arg)
{
    (void)arg;
    note('a');  /* started: runs at once */
    SleepThread();
    note('c');  /* woken by the main thread: runs at once */
    WakeupThread(main_id);  /* the main thread is not asleep: only counted */
    WakeupThread(main_id);
    note('d');
    RawKernelCall(EXIT_THREAD, GetThreadId(), 0, 0);
    for (;;) {
    }
}

static s64 installed_call(s64 a0) { return a0 * 3 + 1; }

int main(void)
{
    main_id = GetThreadId();
    /* Below the sleeper's priority, so that the sleeper takes over at once. */
    ChangeThreadPriority(main_id, 10);
    ee_thread_t thread;
    memset(&thread, 0, sizeof thread);
    thread.func = sleeper;
    thread.stack = stack;
    thread.stack_size = sizeof stack;
    thread.initial_priority = 5;
    s32 id = CreateThread(&thread);

    StartThread(id, 0);
    note('b');  /* the sleeper slept */
    ee_thread_t status;
    zcheck_eq(ReferThreadStatus(id, &status), 4, "the sleeper waits");
    zcheck_eq(status.wakeupCount, 0, "no wake-up pending for it");
    WakeupThread(id);
    note('e');  /* the sleeper ended */
    zcheck_eq((u32)WakeupThread(main_id), 0xFFFFFFFFu, "a thread cannot wake itself");
    SleepThread();  /* consumes one of the two pending wake-ups and goes on */
    zcheck_eq(CancelWakeupThread(main_id), 1, "one wake-up left");
    zcheck_eq(ReferThreadStatus(id, &status), 0x10, "the sleeper ended");

    log_text[log_length] = 0;
    zprintf("log %s\n", (const char *)log_text);
    zcheck_eq(log_length, 5, "five events");
    zcheck(log_text[0] == 'a' && log_text[1] == 'b' && log_text[2] == 'c' && log_text[3] == 'd' && log_text[4] == 'e',
           "events in order");

    SetSyscall(SPARE_CALL, (void *)installed_call);
    zcheck_eq(RawKernelCall(SPARE_CALL, 14, 0, 0), 43, "a guest-installed call returns its result");
    zcheck_eq(GetMemorySize(), 0x2000000, "GetMemorySize");
    zcheck_eq((u32)MachineType(), 0xFFFFFFFFu, "MachineType");
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT log abcde */
/* ZORVAN_EXPECT_OUTPUT PASS */
