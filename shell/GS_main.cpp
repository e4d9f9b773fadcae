#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "dma/DMA_main.h"
#include "shell/Zorvan_pluggins.h"
#include "shell/run_loop.h"

u8 Toggle_VBLANK = 1;

namespace {

constexpr u32 INTC_VBLANK_START = 1u << 2;
constexpr u32 INTC_VBLANK_END = 1u << 3;

}  // namespace

void GSUpdate() {
    if (Ps2Bios.VSyncPending != 1) return;
    if (GSvsync) GSvsync();
    if (Ps2Bios.IntEnabled != 0 && SpecialAreaMemory) {
        u32 status = SpecialAreaReadW(INTC_STAT_OFFSET);
        // Vertical blanks alternate between the two V-blank causes, bit 3 first.
        if (Toggle_VBLANK == 1) {
            status |= INTC_VBLANK_END;
            Toggle_VBLANK = 0;
        } else {
            status |= INTC_VBLANK_START;
            Toggle_VBLANK = 1;
        }
        SpecialAreaWriteW(INTC_STAT_OFFSET, status);
    }
    Ps2Bios.VSyncPending = 0;
}
