/* Alarms: SetAlarm(lines, handler, arg) calls the handler once, after that
 * many horizontal lines, with its id, the lines and the argument; several
 * are outstanding at once and run in the order they fall due; ReleaseAlarm
 * cancels one. Timer 1 clocked by lines (CLKS 3) measures when they ran.
 */
#include "zorvan_guest.h"

#define T1_COUNT 0x10000800
#define T1_MODE 0x10000810
#define MODE_CUE 0x80
#define MODE_CLKS_LINES 3
#define SPIN_LIMIT 20000000
#define RUNS 8
/* Delivery comes at the end of a run-loop turn: under three lines late. */
#define LATE_LIMIT 4

typedef struct {
    s32 id;
    u32 lines;
    u32 arg;
    u32 at_line;
} alarm_run_t;

static volatile u32 runs;
static volatile alarm_run_t run_log[RUNS];

static void on_alarm(s32 id, u16 lines, void *arg)
{
    if (runs < RUNS) {
        run_log[runs].id = id;
        run_log[runs].lines = lines;
        run_log[runs].arg = (u32)(unsigned long)arg;
        run_log[runs].at_line = ZG_REG32(T1_COUNT);
    }
    ++runs;
}

static void wait_for_runs(u32 wanted)
{
    for (u32 spin = 0; spin < SPIN_LIMIT && runs < wanted; ++spin) {
    }
}

int main(void)
{
    ZG_REG32(T1_MODE) = MODE_CUE | MODE_CLKS_LINES;
    ZG_REG32(T1_COUNT) = 0;
    s32 late = SetAlarm(300, on_alarm, (void *)0xA1);
    s32 early = SetAlarm(40, on_alarm, (void *)0xB2);
    s32 cancelled = SetAlarm(100, on_alarm, (void *)0xC3);
    zcheck(late >= 0 && early >= 0 && cancelled >= 0, "SetAlarm answers ids");
    zcheck(late != early && early != cancelled && late != cancelled, "ids differ");
    zcheck_eq(ReleaseAlarm(cancelled), 0, "ReleaseAlarm of an outstanding alarm");
    zcheck_eq((u32)ReleaseAlarm(cancelled), (u32)-1, "released already");

    wait_for_runs(2);
    zcheck_eq(runs, 2, "two alarms ran");
    zcheck_eq(run_log[0].id, early, "the earlier one first");
    zcheck_eq(run_log[0].lines, 40, "with its lines");
    zcheck_eq(run_log[0].arg, 0xB2, "and its argument");
    zcheck(run_log[0].at_line >= 40 && run_log[0].at_line < 40 + LATE_LIMIT, "after 40 lines");
    zcheck_eq(run_log[1].id, late, "then the later one");
    zcheck_eq(run_log[1].arg, 0xA1, "with its argument");
    zcheck(run_log[1].at_line >= 300 && run_log[1].at_line < 300 + LATE_LIMIT, "after 300 lines");

    for (volatile u32 spin = 0; spin < 1000000; ++spin) {
    }
    zcheck_eq(runs, 2, "each alarm runs once; the released one never");
    zprintf("alarms at lines %u and %u\n", run_log[0].at_line, run_log[1].at_line);
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT PASS */
