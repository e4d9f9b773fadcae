// Register access shared by the multimedia handlers.
#pragma once

#include "ee/r5900_cpu.h"

// Writes a whole 128-bit general register; register 0 stays zero.
inline void setGpr128(u32 index, const Reg128& value) {
    if (index != 0) MipsCpu.GPR[index] = value;
}
