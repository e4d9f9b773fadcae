// The vertical-blank hand-off: GSvsync to the GS plugin and the V-blank start
// cause (its end is raised by the timers some lines later).
#include "kernel/timers_main.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/run/run_loop.h"

void GSUpdate() {
    if (!VerticalBlankPending()) return;
    if (GSvsync) GSvsync();
    DeliverVerticalBlankStart();
}
