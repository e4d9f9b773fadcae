// Alarms: a guest handler called once a number of horizontal lines have
// passed on the emulated clock.
#include "base/print.h"
#include "kernel/bios_main.h"
#include "kernel/ps2bios.h"
#include "kernel/syscall_handlers.h"
#include "kernel/timers_main.h"

namespace {

constexpr s32 NO_ALARM = -1;

AlarmRecord* alarms() { return Ps2Bios.Handlers.Alarms; }

// SetAlarm(lines, handler, arg): the alarm's id (0 to MAX_ALARMS - 1), or -1
// when every alarm is outstanding.
void setAlarmCall() {
    TraceKernelCall();
    const u16 lines = u16(Arg32(0));
    s32 id = NO_ALARM;
    for (int i = 0; i < MAX_ALARMS && id == NO_ALARM; ++i) {
        if (!alarms()[i].InUse) id = i;
    }
    if (id != NO_ALARM) {
        alarms()[id] = {1, ClockLine() + lines, lines, Arg32(1), Arg32(2), MipsCpu.GPR[REG_GP].UW[0]};
    }
    SetResultSignExtended(u32(id));
    AdvancePastSyscall();
}

// ReleaseAlarm(id): 0 when the alarm was outstanding, -1 otherwise.
void releaseAlarmCall() {
    TraceKernelCall();
    const u32 id = Arg32(0);
    s32 result = NO_ALARM;
    if (id < u32(MAX_ALARMS) && alarms()[id].InUse) {
        alarms()[id] = {};
        result = 0;
    }
    SetResultSignExtended(u32(result));
    AdvancePastSyscall();
}

}  // namespace

// The earliest due alarm runs (the lower id first among equals): once only,
// with a0 = its id, a1 = the lines it was set for, a2 = its argument.
bool DeliverDueAlarm() {
    const u64 line = ClockLine();
    int due = -1;
    for (int i = 0; i < MAX_ALARMS; ++i) {
        const AlarmRecord& alarm = alarms()[i];
        if (alarm.InUse && alarm.DueLine <= line && (due < 0 || alarm.DueLine < alarms()[due].DueLine)) due = i;
    }
    if (due < 0) return false;
    const AlarmRecord alarm = alarms()[due];
    alarms()[due] = {};
    RunInterruptHandler(alarm.Handler, u64(due), alarm.Time, alarm.Arg, alarm.Gp);
    return true;
}

void ResetAlarms() {
    for (int i = 0; i < MAX_ALARMS; ++i) alarms()[i] = {};
}

void SYSCALL__SetAlarm() { setAlarmCall(); }
void SYSCALL__iSetAlarm() { setAlarmCall(); }
void SYSCALL__ReleaseAlarm() { releaseAlarmCall(); }
void SYSCALL__iReleaseAlarm() { releaseAlarmCall(); }
