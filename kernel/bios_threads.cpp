#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"

void BiosResetThreadTable() {}

void BiosCreateInitialThread() {}
