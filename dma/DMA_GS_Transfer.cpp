// DMA channel 2: GIF packets handed, unchanged and in place, to the GS plugin.
#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "memory/r5900_memory.h"

namespace {

constexpr u32 kQuadwordBytes = 16;

DmaChannel& gifChannel() { return DmaChannels[DMA_CH_GIF]; }

// A chain that outlives its turn: the walk stopped after a block, its
// position in the channel registers, the start bit still set.
struct GifCarry {
    bool waiting;
    u32 sentThisTurn;  // quadwords handed to the GS plugin in this run-loop turn
} gifCarry;

// One block to the plugin; a block that would pass the end of the store it
// starts in is cut at the last whole quadword inside it.
void sendToGs(u32 address, u32 quadwords) {
    u32 room = 0;
    const u8* block = DmaHostPointer(address, &room);
    if (!block) return;
    if (quadwords > room / kQuadwordBytes) quadwords = room / kQuadwordBytes;
    if (MemoryDevices.GSgifTransfer) MemoryDevices.GSgifTransfer(reinterpret_cast<const u32*>(block), quadwords);
    gifCarry.sentThisTurn += quadwords;
}

bool turnSpent() { return gifCarry.sentThisTurn >= GIF_QUADWORDS_PER_TURN; }

const DmaChainSink kGifSink = {"GS", "GIF", sendToGs, nullptr, nullptr, turnSpent};

// A chain stopped with more to go waits for the next turn; anything else ends
// the transfer. Normal mode is one block, so it always ends.
void afterWalk(DmaWalkEnd end) {
    gifCarry.waiting = end == DmaWalkEnd::Stalled;
    if (!gifCarry.waiting) DmaFinishTransfer(DMA_CH_GIF);
}

}  // namespace

// The path to the GIF has no direction: the direction bit is not looked at.
void DMA_GS_Transfer() {
    DmaChannel& gif = gifChannel();
    // A start while a chain waits is ignored: the transfer under way goes on.
    if (!(gif.CHCR & CHCR_START) || gifCarry.waiting) return;
    DmaWalkEnd end = DmaWalkEnd::Done;
    switch (ChcrMode(gif.CHCR)) {
    case DmaMode::Normal:
        if (debug_dma) {
            PrintfToDmaOutput("**Mode Normal: Add:%8.8llx size:%d\n", (unsigned long long)gif.MADR, int(u32(gif.QWC)));
        }
        DmaNormalTransfer(DMA_CH_GIF, kGifSink);
        break;
    case DmaMode::Chain:
        if (debug_dma) PrintfToDmaOutput("**Mode Chain: Add:%8.8llx \n", (unsigned long long)gif.TADR);
        end = DmaSourceChainTransfer(DMA_CH_GIF, kGifSink);
        break;
    default:
        DmaTraceModeNotHandled(ChcrModeValue(gif.CHCR));
        break;
    }
    afterWalk(end);
}

void GifChannelGoOn() {
    gifCarry.sentThisTurn = 0;
    if (!gifCarry.waiting) return;
    // A guest that cleared the start bit meanwhile stopped the channel where it was.
    if (!(gifChannel().CHCR & CHCR_START)) {
        gifCarry = {};
        return;
    }
    afterWalk(DmaSourceChainGoOn(DMA_CH_GIF, kGifSink));
}

bool GifChannelWaiting() { return gifCarry.waiting; }

void GifForgetChannelWait() { gifCarry = {}; }
