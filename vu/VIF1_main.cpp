#include "vu/VIF_main.h"

#include "kernel/ps2bios.h"

// VIF1's registers are plain storage for now: the notice is acknowledged.
void VIF1Update() {
    Ps2Bios.Vif1WriteNotice.Pending = 0;
    Ps2Bios.Vif1ReadNotice.Pending = 0;
}
