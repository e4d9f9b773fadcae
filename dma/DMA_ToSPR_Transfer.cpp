// DMA channel 9: memory to scratchpad, normal mode only.
#include <cstring>

#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"

namespace {

constexpr u32 kSprOffsetMask = SPR_SIZE - 1;

// The memory side stops at the end of its store (the length is clipped to
// what remains there); the scratchpad side wraps at 16 KiB. memmove because
// the source may be the scratchpad itself.
void copyMemoryToScratchpad(u32 memoryAddress, u32 scratchpadAddress, u64 length) {
    u32 room = 0;
    const u8* source = DmaHostPointer(memoryAddress, &room);
    if (!source || !SPRMemory) return;
    if (length > room) length = room;
    u32 sprOffset = scratchpadAddress & kSprOffsetMask;
    while (length > 0) {
        const u32 chunk = u32(length < SPR_SIZE - sprOffset ? length : SPR_SIZE - sprOffset);
        std::memmove(SPRMemory + sprOffset, source, chunk);
        source += chunk;
        length -= chunk;
        sprOffset = (sprOffset + chunk) & kSprOffsetMask;
    }
}

}  // namespace

// MADR, QWC and SADR are not advanced; no interrupt cause is raised.
void DMA_ToSPR_Transfer() {
    DmaChannel& toSpr = Ps2Bios.DmaChannels[DMA_CH_TO_SPR];
    if (!(toSpr.CHCR & CHCR_START)) return;
    const u32 mode = ChcrModeValue(toSpr.CHCR);
    if (mode == 0x00 || mode == 0x40) {
        if (debug_dma) {
            PrintfToDmaOutput("ToSPR**Mode Normal: Add:%8.8llx size:%d\n", (unsigned long long)toSpr.MADR,
                              int(u32(toSpr.QWC)));
        }
        copyMemoryToScratchpad(u32(toSpr.MADR), u32(toSpr.SADR), u64(u32(toSpr.QWC)) * 16);
    } else {
        DmaTraceModeNotHandled(mode);
    }
    DmaFinishTransfer(DMA_CH_TO_SPR);
}
