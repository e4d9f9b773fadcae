// The vertical-blank hand-off: GSvsync to the GS plugin and the V-blank start
// cause (its end is raised by the timers some lines later).
#include "kernel/ps2bios.h"
#include "kernel/timers_main.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/run/run_loop.h"

void GSUpdate() {
    if (Ps2Bios.VSyncPending != 1) return;
    if (GSvsync) GSvsync();
    RaiseVBlankCause(IntcCause::VBlankStart);
    Ps2Bios.VSyncPending = 0;
}
