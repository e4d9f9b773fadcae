#include "kernel/timers_main.h"

#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"

void TimerUpdate() {}

void TimerRegisterUpdate(u64* result) {
    Ps2Bios.TimerWriteNotice.Pending = 0;
    Ps2Bios.TimerReadNotice.Pending = 0;
}

void TimerInit(int n) {}
