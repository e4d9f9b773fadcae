// DMA channels 1 and 0: the start frame of the VIF channels and their
// source-chain walk, one walk for both.
#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "vu/VIF_main.h"

u64 nb_dma_transfert_VIF1;
u64 nb_dma_transfert_VIF0;

namespace {

constexpr u32 QUADWORD_BYTES = 16;
constexpr u32 TAG_VIFCODE_WORDS = 2;          // the tag quadword's upper half

// What differs between the two VIF channels.
struct VifChannel {
    int channel;                             // DMA_CH_VIF0 or DMA_CH_VIF1
    const char* name;                        // "VIF0" or "VIF1", in the traces
    u8* abandoned;                           // its VIFn_TransferAbandoned
    u64* transfers;                          // nb_dma_transfert_VIFn
    bool hasDirection;                       // VIF1 also moves data back to memory (not emulated)
    const DmaChainSink& sink;
};

// Words at a DMA address to the decoder; a block that would pass the end of
// the store it starts in is cut at that end.
void sendWords(void (*decode)(const u32*, u32), u32 address, u32 words) {
    u32 room = 0;
    const u8* block = DmaHostPointer(address, &room);
    if (!block) return;
    if (words > room / 4) words = room / 4;
    decode(reinterpret_cast<const u32*>(block), words);
}

// The tag quadword's two VIFcodes and the data after it, in one block.
void sendTagAndData(void (*decode)(const u32*, u32), u32 tagAt, u32 quadwords) {
    u32 room = 0;
    const u8* tagBlock = DmaHostPointer(tagAt, &room);
    if (!tagBlock || room < QUADWORD_BYTES) return;
    u32 words = TAG_VIFCODE_WORDS + quadwords * 4;
    const u32 roomWords = (room - 8) / 4;
    if (words > roomWords) words = roomWords;
    decode(reinterpret_cast<const u32*>(tagBlock + 8), words);
}

void vif1Send(u32 address, u32 quadwords) { sendWords(VIF1Transfer, address, quadwords * 4); }
void vif1SendWithTag(u32 tagAt, u32 quadwords) { sendTagAndData(VIF1Transfer, tagAt, quadwords); }
bool vif1Abandoned() { return VIF1_TransferAbandoned != 0; }
void vif0Send(u32 address, u32 quadwords) { sendWords(VIF0Transfer, address, quadwords * 4); }
void vif0SendWithTag(u32 tagAt, u32 quadwords) { sendTagAndData(VIF0Transfer, tagAt, quadwords); }
bool vif0Abandoned() { return VIF0_TransferAbandoned != 0; }

const DmaChainSink VIF1_SINK = {"VIF1", "VIF1", vif1Send, vif1SendWithTag, vif1Abandoned};
const DmaChainSink VIF0_SINK = {"VIF0", "VIF0", vif0Send, vif0SendWithTag, vif0Abandoned};

const VifChannel VIF1_CHANNEL = {DMA_CH_VIF1, "VIF1", &VIF1_TransferAbandoned,
                                 &nb_dma_transfert_VIF1, true, VIF1_SINK};
const VifChannel VIF0_CHANNEL = {DMA_CH_VIF0, "VIF0", &VIF0_TransferAbandoned,
                                 &nb_dma_transfert_VIF0, false, VIF0_SINK};

DmaChannel& registers(const VifChannel& vif) { return Ps2Bios.DmaChannels[vif.channel]; }

void channelStart(const VifChannel& vif) {
    DmaChannel& ch = registers(vif);
    if (!(ch.CHCR & CHCR_START)) return;
    *vif.abandoned = 0;
    const bool fromMemory = !vif.hasDirection || (ch.CHCR & CHCR_DIRECTION);
    const DmaMode mode = ChcrMode(ch.CHCR);
    if (fromMemory && mode == DmaMode::Normal) {
        if (debug_dma) {
            PrintfToDmaOutput("%s**Mode Normal: Add:%8.8llx size:%d\n", vif.name, (unsigned long long)ch.MADR,
                              int(u32(ch.QWC)));
        }
        DmaNormalTransfer(vif.channel, vif.sink);
        ++*vif.transfers;
    } else if (fromMemory && mode == DmaMode::Chain) {
        if (debug_dma) PrintfToDmaOutput("%s**Mode Chain: Add:%8.8llx \n", vif.name, (unsigned long long)ch.TADR);
        DmaSourceChainTransfer(vif.channel, vif.sink);
        ++*vif.transfers;
    } else {
        DmaTraceModeNotHandled(ChcrModeValue(ch.CHCR));
    }
    DmaFinishTransfer(vif.channel);
}

}  // namespace

void DMA_VIF1_Transfer_SourceChain_Mode() { DmaSourceChainTransfer(DMA_CH_VIF1, VIF1_SINK); }

void DMA_VIF0_Transfer_SourceChain_Mode() { DmaSourceChainTransfer(DMA_CH_VIF0, VIF0_SINK); }

void DMA_VIF1_Transfer() { channelStart(VIF1_CHANNEL); }

void DMA_VIF0_Transfer() { channelStart(VIF0_CHANNEL); }
