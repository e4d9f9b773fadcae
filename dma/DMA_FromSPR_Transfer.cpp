// DMA channel 8: scratchpad to memory, normal mode only.
#include <cstring>

#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"

namespace {

constexpr u32 kSprOffsetMask = SPR_SIZE - 1;

// The scratchpad side wraps at 16 KiB; the memory side stops at the end of
// its store (the length is clipped to what remains there). memmove because
// the destination may be the scratchpad itself.
void copyScratchpadToMemory(u32 scratchpadAddress, u32 memoryAddress, u64 length) {
    u32 room = 0;
    u8* destination = DmaHostPointer(memoryAddress, &room);
    if (!destination || !SPRMemory) return;
    if (length > room) length = room;
    u32 sprOffset = scratchpadAddress & kSprOffsetMask;
    while (length > 0) {
        const u32 chunk = u32(length < SPR_SIZE - sprOffset ? length : SPR_SIZE - sprOffset);
        std::memmove(destination, SPRMemory + sprOffset, chunk);
        destination += chunk;
        length -= chunk;
        sprOffset = (sprOffset + chunk) & kSprOffsetMask;
    }
}

}  // namespace

// MADR, QWC and SADR are not advanced; no interrupt cause is raised.
void DMA_FromSPR_Transfer() {
    DmaChannel& fromSpr = Ps2Bios.DmaChannels[DMA_CH_FROM_SPR];
    if (!(fromSpr.CHCR & CHCR_START)) return;
    const u32 mode = ChcrModeValue(fromSpr.CHCR);
    if (mode == 0x01 || mode == 0x41) {
        if (debug_dma) {
            PrintfToDmaOutput("FromSPR**Mode Normal: Add:%8.8llx size:%d\n", (unsigned long long)fromSpr.MADR,
                              int(u32(fromSpr.QWC)));
        }
        copyScratchpadToMemory(u32(fromSpr.SADR), u32(fromSpr.MADR), u64(u32(fromSpr.QWC)) * 16);
    } else {
        DmaTraceModeNotHandled(mode);
    }
    DmaFinishTransfer(DMA_CH_FROM_SPR);
}
