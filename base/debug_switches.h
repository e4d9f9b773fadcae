// Trace switches (0 or 1). The debug window flips the first four; the last two
// are build-time switches with no control in the user interface.
#pragma once

#include "base/types.h"

extern u8 debug_op;             // trace every instruction (one instruction per run-loop turn)
extern u8 debug_dma;            // DMA, GIF and VIF trace lines to the DMA pane
extern u8 debug_print_syscall;  // kernel-call trace lines to the BIOS pane
extern u8 debug_gs;             // GS register window accesses

constexpr u8 debug_thread = 0;  // kernel object activity to the emulator pane
constexpr u8 debugTimer = 0;    // timer activity to the emulator pane
