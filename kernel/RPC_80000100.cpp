// Pad services: the pad bookkeeping reset at program start, and the pad poll (nothing to do yet).
#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"

void PadResetBookkeeping() {
    for (int port = 0; port < 2; ++port) {
        Ps2Bios.PadState[port] = Ps2Bios.PadBuffer[port] = 0;
        Ps2Bios.XPadState[port] = Ps2Bios.XPadBuffer[port] = 0;
        Ps2Bios.PadData[port] = 0;
    }
}

void PadPollUpdate() {}
