// The scratchpad channels, 8 fromSPR and 9 toSPR: their start functions, the
// start frame they share and the copy (normal mode only, one block between the
// scratchpad and memory).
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
// the memory side may be the scratchpad itself.
void copyBetweenScratchpadAndMemory(ScratchpadDirection direction, u32 scratchpadAddress, u32 memoryAddress,
                                    u64 length) {
    u32 room = 0;
    u8* memory = DmaHostPointer(memoryAddress, &room);
    if (!memory || !SPRMemory) return;
    if (length > room) length = room;
    u32 sprOffset = DmaQuadwordAddress(scratchpadAddress) & kSprOffsetMask;
    while (length > 0) {
        const u32 chunk = u32(length < SPR_SIZE - sprOffset ? length : SPR_SIZE - sprOffset);
        if (direction == ScratchpadDirection::ToScratchpad) {
            std::memmove(SPRMemory + sprOffset, memory, chunk);
        } else {
            std::memmove(memory, SPRMemory + sprOffset, chunk);
        }
        memory += chunk;
        length -= chunk;
        sprOffset = (sprOffset + chunk) & kSprOffsetMask;
    }
}

}  // namespace

// MADR, QWC and SADR are not advanced; no interrupt cause is raised.
void DmaScratchpadChannelStart(int channel, ScratchpadDirection direction) {
    DmaChannel& registers = Ps2Bios.DmaChannels[channel];
    if (!(registers.CHCR & CHCR_START)) return;
    const bool toScratchpad = direction == ScratchpadDirection::ToScratchpad;
    // The direction bit (0x01) must match the channel; bit 6 is free.
    const u32 mode = ChcrModeValue(registers.CHCR);
    const u32 normalMode = toScratchpad ? 0x00 : 0x01;
    if (mode == normalMode || mode == (normalMode | 0x40)) {
        if (debug_dma) {
            PrintfToDmaOutput("%s**Mode Normal: Add:%8.8llx size:%d\n", toScratchpad ? "ToSPR" : "FromSPR",
                              (unsigned long long)registers.MADR, int(u32(registers.QWC)));
        }
        copyBetweenScratchpadAndMemory(direction, u32(registers.SADR), u32(registers.MADR),
                                       u64(u32(registers.QWC)) * 16);
    } else {
        DmaTraceModeNotHandled(mode);
    }
    DmaFinishTransfer(channel);
}

// DMA channel 8: scratchpad to memory.
void DMA_FromSPR_Transfer() { DmaScratchpadChannelStart(DMA_CH_FROM_SPR, ScratchpadDirection::FromScratchpad); }

// DMA channel 9: memory to scratchpad.
void DMA_ToSPR_Transfer() { DmaScratchpadChannelStart(DMA_CH_TO_SPR, ScratchpadDirection::ToScratchpad); }
