// The vertical-blank hand-off: GSvsync to the GS plugin and the V-blank interrupt causes.
#include "kernel/intc.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "shell/Zorvan_pluggins.h"
#include "shell/run_loop.h"

u8 Toggle_VBLANK = 1;

void GSUpdate() {
    if (Ps2Bios.VSyncPending != 1) return;
    if (GSvsync) GSvsync();
    if (Ps2Bios.IntEnabled != 0 && SpecialAreaMemory) {
        // Vertical blanks alternate between the two V-blank causes, end first.
        if (Toggle_VBLANK == 1) {
            IntcRaise(IntcCause::VBlankEnd);
            Toggle_VBLANK = 0;
        } else {
            IntcRaise(IntcCause::VBlankStart);
            Toggle_VBLANK = 1;
        }
    }
    Ps2Bios.VSyncPending = 0;
}
