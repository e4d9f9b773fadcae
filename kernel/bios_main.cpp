#include "kernel/bios_main.h"

#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"

void BiosUpdate() {}

void BiosResetSemaphoresAndHandlers() {
    for (HandlerEntry& entry : Ps2Bios.IntcHandlers) entry.InUse = 0;
    for (HandlerEntry& entry : Ps2Bios.DmacHandlers) entry.InUse = 0;
}
