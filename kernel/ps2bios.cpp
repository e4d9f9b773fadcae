// The emulated kernel's state record, defined once.
#include "kernel/ps2bios.h"

// Static storage: zero at process start, as the kernel expects.
Ps2BiosState Ps2Bios;
