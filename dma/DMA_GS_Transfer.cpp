// DMA channel 2: GIF packets handed, unchanged and in place, to the GS plugin.
#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "memory/r5900_memory.h"

namespace {

constexpr u32 kQuadwordBytes = 16;

DmaChannel& gifChannel() { return DmaChannels[DMA_CH_GIF]; }

// One block to the plugin; a block that would pass the end of the store it
// starts in is cut at the last whole quadword inside it.
void sendToGs(u32 address, u32 quadwords) {
    u32 room = 0;
    const u8* block = DmaHostPointer(address, &room);
    if (!block) return;
    if (quadwords > room / kQuadwordBytes) quadwords = room / kQuadwordBytes;
    if (MemoryDevices.GSgifTransfer) MemoryDevices.GSgifTransfer(reinterpret_cast<const u32*>(block), quadwords);
}

const DmaChainSink kGifSink = {"GS", "GIF", sendToGs, nullptr, nullptr, nullptr};

}  // namespace

void DMA_GS_Transfer_SourceChain_Mode() { DmaSourceChainTransfer(DMA_CH_GIF, kGifSink); }

// The path to the GIF has no direction: the direction bit is not looked at.
void DMA_GS_Transfer() {
    DmaChannel& gif = gifChannel();
    if (!(gif.CHCR & CHCR_START)) return;
    switch (ChcrMode(gif.CHCR)) {
    case DmaMode::Normal:
        if (debug_dma) {
            PrintfToDmaOutput("**Mode Normal: Add:%8.8llx size:%d\n", (unsigned long long)gif.MADR, int(u32(gif.QWC)));
        }
        DmaNormalTransfer(DMA_CH_GIF, kGifSink);
        break;
    case DmaMode::Chain:
        if (debug_dma) PrintfToDmaOutput("**Mode Chain: Add:%8.8llx \n", (unsigned long long)gif.TADR);
        DMA_GS_Transfer_SourceChain_Mode();
        break;
    default:
        DmaTraceModeNotHandled(ChcrModeValue(gif.CHCR));
        break;
    }
    DmaFinishTransfer(DMA_CH_GIF);
}
