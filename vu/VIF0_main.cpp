#include "vu/VIF_main.h"

#include "kernel/ps2bios.h"

// VIF0's registers are plain storage for now: the notice is acknowledged.
void VIF0Update() {
    Ps2Bios.Vif0WriteNotice.Pending = 0;
    Ps2Bios.Vif0ReadNotice.Pending = 0;
}
