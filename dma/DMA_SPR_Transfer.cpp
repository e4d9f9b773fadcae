// The scratchpad channels, 8 fromSPR and 9 toSPR: their start functions, the
// start frame they share and the copy (normal mode only, one block between the
// scratchpad and memory).
#include <cstring>

#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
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
            if (memory >= MipsMemory && memory < MipsMemory + MAIN_RAM_SIZE) {
                NoteMainRamWriteRange(u32(memory - MipsMemory), chunk);
            }
        }
        memory += chunk;
        length -= chunk;
        sprOffset = (sprOffset + chunk) & kSprOffsetMask;
    }
}

// toSPR's blocks land at SADR, which moves on behind them (wrapping at 16 KiB).
void sendToScratchpad(u32 address, u32 quadwords) {
    DmaChannel& ch = DmaChannels[DMA_CH_TO_SPR];
    const u64 length = u64(quadwords) * 16;
    copyBetweenScratchpadAndMemory(ScratchpadDirection::ToScratchpad, u32(ch.SADR), address, length);
    ch.SADR = u32(ch.SADR + length) & DMA_SADR_MASK;
}

void sendFromScratchpad(u32 address, u32 quadwords) {
    DmaChannel& ch = DmaChannels[DMA_CH_FROM_SPR];
    const u64 length = u64(quadwords) * 16;
    copyBetweenScratchpadAndMemory(ScratchpadDirection::FromScratchpad, u32(ch.SADR), address, length);
    ch.SADR = u32(ch.SADR + length) & DMA_SADR_MASK;
}

const DmaChainSink kToScratchpad = {"ToSPR", "toSPR", sendToScratchpad, nullptr, nullptr, nullptr};
const DmaChainSink kFromScratchpad = {"FromSPR", "fromSPR", sendFromScratchpad, nullptr, nullptr, nullptr};

}  // namespace

// The direction bit is not looked at: each channel has one direction. Normal
// mode for both, source chain for toSPR; MADR and SADR end past the data, QWC
// at 0. fromSPR's chain (tags in the scratchpad) and the interleave mode are
// not emulated and move nothing.
void DmaScratchpadChannelStart(int channel, ScratchpadDirection direction) {
    DmaChannel& registers = DmaChannels[channel];
    if (!(registers.CHCR & CHCR_START)) return;
    const bool toScratchpad = direction == ScratchpadDirection::ToScratchpad;
    const DmaChainSink& sink = toScratchpad ? kToScratchpad : kFromScratchpad;
    const DmaMode mode = ChcrMode(registers.CHCR);
    if (mode == DmaMode::Normal) {
        if (debug_dma) {
            PrintfToDmaOutput("%s**Mode Normal: Add:%8.8llx size:%d\n", toScratchpad ? "ToSPR" : "FromSPR",
                              (unsigned long long)registers.MADR, int(u32(registers.QWC)));
        }
        DmaNormalTransfer(channel, sink);
    } else if (mode == DmaMode::Chain && toScratchpad) {
        if (debug_dma) PrintfToDmaOutput("ToSPR**Mode Chain: Add:%8.8llx \n", (unsigned long long)registers.TADR);
        DmaSourceChainTransfer(channel, sink);
    } else {
        DmaTraceModeNotHandled(ChcrModeValue(registers.CHCR));
    }
    DmaFinishTransfer(channel);
}

// DMA channel 8: scratchpad to memory.
void DMA_FromSPR_Transfer() { DmaScratchpadChannelStart(DMA_CH_FROM_SPR, ScratchpadDirection::FromScratchpad); }

// DMA channel 9: memory to scratchpad.
void DMA_ToSPR_Transfer() { DmaScratchpadChannelStart(DMA_CH_TO_SPR, ScratchpadDirection::ToScratchpad); }
