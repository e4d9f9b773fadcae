/* Event flags: polls that AND or OR a pattern, waits that end when another
 * thread sets the missing bits (with the bits that satisfied them written
 * back and the pattern or every bit cleared), one waiter only on a
 * single-waiter flag, and a delete that ends a wait with -1.
 */
#include "zorvan_guest.h"

#define STACK_SIZE 0x1000
#define WAITER_PRIORITY 10
#define MAIN_PRIORITY 20
/* What ReferThreadStatus answers for a waiting thread; WAIT_EVENT_FLAG is its waitType. */
#define WAITING 0x04
#define WAIT_EVENT_FLAG 3
#define FAIL 0xFFFFFFFFu

/* One stack for each waiter index; the last is used again for the single-waiter case once its
   first waiter has been released by the delete. */
static u8 stacks[3][STACK_SIZE] __attribute__((aligned(16)));
static s32 flag;
/* Written by the waiter threads, so volatile; woken counts the waits that have returned. */
static volatile u32 results[3];
static volatile s32 answers[3];
static volatile u32 woken;

struct wait_case {
    u32 pattern;
    u32 mode;
};
/* Case 0 waits for both of 0x30 and clears them, case 1 for either of 0x0C and clears every bit,
   and case 2 for 0x100, which no one sets before the delete. */
static const struct wait_case waits[3] = {
    {0x30, WAIT_EVENT_AND | WAIT_EVENT_CLEAR},
    {0x0C, WAIT_EVENT_OR | WAIT_EVENT_CLEAR_ALL},
    {0x100, WAIT_EVENT_AND},
};

static void waiter(void *arg)
{
    u32 index = (u32)(unsigned long)arg;
    u32 result = 0;
    answers[index] = WaitEventFlag(flag, waits[index].pattern, waits[index].mode, &result);
    results[index] = result;
    ++woken;
}

/* The checks right after StartThread and SetEventFlag rely on a waiter at priority 10 running
   ahead of main at 20. */
static s32 start_waiter(u32 index)
{
    ee_thread_t thread;
    memset(&thread, 0, sizeof thread);
    thread.func = waiter;
    thread.stack = stacks[index];
    thread.stack_size = STACK_SIZE;
    thread.initial_priority = WAITER_PRIORITY;
    s32 id = CreateThread(&thread);
    StartThread(id, (void *)(unsigned long)index);
    return id;
}

static u32 bits_now(void)
{
    ee_eventflag_status_t info;
    ReferEventFlagStatus(flag, &info);
    return info.currBits;
}

int main(void)
{
    ChangeThreadPriority(GetThreadId(), MAIN_PRIORITY);
    /* Many waiters allowed, initial bits 0x1. */
    ee_eventflag_t create = {EVENT_FLAG_MULTIPLE_WAITERS, 0, 0x1};
    flag = CreateEventFlag(&create);
    zcheck(flag >= 0, "CreateEventFlag");
    ee_eventflag_status_t info;
    zcheck_eq(ReferEventFlagStatus(flag, &info), 0, "ReferEventFlagStatus");
    zcheck_eq(info.initBits, 0x1, "initial bits");
    zcheck_eq(info.currBits, 0x1, "current bits start as the initial ones");

    u32 result = 0;
    /* Bits are 0x1, so AND 0x6 fails; after SetEventFlag 0x2 they are 0x3, which still lacks 0x4
       for AND, while OR passes and reports 0x3. */
    zcheck_eq((u32)PollEventFlag(flag, 0x6, WAIT_EVENT_AND, &result), FAIL, "AND of bits not set fails");
    SetEventFlag(flag, 0x2);
    zcheck_eq((u32)PollEventFlag(flag, 0x6, WAIT_EVENT_AND, &result), FAIL, "AND of half the bits fails");
    zcheck_eq(PollEventFlag(flag, 0x6, WAIT_EVENT_OR, &result), 0, "OR of one bit set passes");
    zcheck_eq(result, 0x3, "the poll reports the bits");
    zcheck_eq((u32)PollEventFlag(flag, 0, WAIT_EVENT_OR, &result), FAIL, "an empty pattern is refused");

    s32 first = start_waiter(0);
    ee_thread_t status;
    zcheck_eq(ReferThreadStatus(first, &status), WAITING, "the waiter waits");
    zcheck_eq(status.waitType, WAIT_EVENT_FLAG, "on an event flag");
    /* 0x03 | 0x10 gives 0x13, short of 0x30; adding 0x20 makes 0x33, and CLEAR removes 0x30,
       leaving 0x03. */
    SetEventFlag(flag, 0x10);
    zcheck_eq(woken, 0, "AND: one of two bits is not enough");
    SetEventFlag(flag, 0x20);
    zcheck_eq(woken, 1, "the second bit wakes it at once");
    zcheck_eq(answers[0], 0, "the wait answers 0");
    zcheck_eq(results[0], 0x33, "with the bits that satisfied it");
    zcheck_eq(bits_now(), 0x03, "CLEAR cleared the pattern's bits only");

    /* Clearing ANDs with the pattern: 0x03 & 0x1 is 0x1. */
    ClearEventFlag(flag, 0x1);
    zcheck_eq(bits_now(), 0x1, "ClearEventFlag keeps the bits of its pattern");
    start_waiter(1);
    start_waiter(2);
    ReferEventFlagStatus(flag, &info);
    zcheck_eq(info.numThreads, 2, "two waiters");
    /* Bits become 0x9: waiter 1 wakes and CLEAR_ALL zeroes them, while waiter 2 still waits for
       0x100. */
    iSetEventFlag(flag, 0x8);
    zcheck_eq(woken, 2, "OR: one bit wakes the second waiter");
    zcheck_eq(results[1], 0x9, "it saw the bits");
    zcheck_eq(bits_now(), 0, "CLEAR_ALL cleared every bit");

    zcheck_eq(DeleteEventFlag(flag), 0, "DeleteEventFlag");
    zcheck_eq(woken, 3, "the last waiter was released by the delete");
    zcheck_eq((u32)answers[2], FAIL, "its wait answered -1");
    zcheck_eq((u32)SetEventFlag(flag, 1), FAIL, "a deleted flag is refused");

    /* Attribute 0 allows one waiter; waiter 2 takes that place, so main's wait is refused. */
    ee_eventflag_t single = {0, 0, 0};
    flag = CreateEventFlag(&single);
    start_waiter(2);
    zcheck_eq((u32)WaitEventFlag(flag, 0x1, WAIT_EVENT_AND, &result), FAIL,
              "a single-waiter flag refuses a second waiter");
    SetEventFlag(flag, 0x100);
    zcheck_eq(woken, 4, "the single waiter wakes");
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT PASS */
