// DMA channels 1 and 0: the start frame of the VIF channels and their
// source-chain walk, one walk for both. A channel whose VIF stalls waiting
// for its unit stays busy and goes on in a later run-loop turn.
#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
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
    bool (*vifStalled)();                    // empty: this VIF never stalls
};

// A channel start the VIF could not take whole: the channel stays busy (STR
// set) until the VIF has taken everything, exactly once and in order.
struct VifChannelCarry {
    u8 waiting;           // 1 while the channel waits for its VIF
    u8 walkEnded;         // 1 when the walk has moved its last block already
};
VifChannelCarry vif1Carry;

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
bool vif1Stalled() { return Vif1Stalled(); }
void vif0Send(u32 address, u32 quadwords) { sendWords(VIF0Transfer, address, quadwords * 4); }
void vif0SendWithTag(u32 tagAt, u32 quadwords) { sendTagAndData(VIF0Transfer, tagAt, quadwords); }
bool vif0Abandoned() { return VIF0_TransferAbandoned != 0; }

const DmaChainSink VIF1_SINK = {"VIF1", "VIF1", vif1Send, vif1SendWithTag, vif1Abandoned, vif1Stalled};
const DmaChainSink VIF0_SINK = {"VIF0", "VIF0", vif0Send, vif0SendWithTag, vif0Abandoned, nullptr};

const VifChannel VIF1_CHANNEL = {DMA_CH_VIF1, "VIF1", &VIF1_TransferAbandoned,
                                 &nb_dma_transfert_VIF1, true, VIF1_SINK, vif1Stalled};
const VifChannel VIF0_CHANNEL = {DMA_CH_VIF0, "VIF0", &VIF0_TransferAbandoned,
                                 &nb_dma_transfert_VIF0, false, VIF0_SINK, nullptr};

DmaChannel& registers(const VifChannel& vif) { return DmaChannels[vif.channel]; }

// The end of a walk, or of a part of it: the channel finishes, or waits with
// its registers showing how far it came.
void afterWalk(const VifChannel& vif, VifChannelCarry* carry, DmaWalkEnd end) {
    if (end == DmaWalkEnd::Done || !carry) {
        if (carry) *carry = {};
        DmaFinishTransfer(vif.channel);
        return;
    }
    *carry = {1, u8(end == DmaWalkEnd::StalledAfterLastBlock ? 1 : 0)};
    DmaShowChannelRegisters(vif.channel);
}

void channelStart(const VifChannel& vif, VifChannelCarry* carry) {
    DmaChannel& ch = registers(vif);
    if (!(ch.CHCR & CHCR_START)) return;
    // A start written while the channel still waits changes nothing: the
    // console leaves a busy channel's transfer alone.
    if (carry && carry->waiting) return;
    *vif.abandoned = 0;
    const bool fromMemory = !vif.hasDirection || (ch.CHCR & CHCR_DIRECTION);
    const DmaMode mode = ChcrMode(ch.CHCR);
    DmaWalkEnd end = DmaWalkEnd::Done;
    if (fromMemory && mode == DmaMode::Normal) {
        if (debug_dma) {
            PrintfToDmaOutput("%s**Mode Normal: Add:%8.8llx size:%d\n", vif.name, (unsigned long long)ch.MADR,
                              int(u32(ch.QWC)));
        }
        end = DmaNormalTransfer(vif.channel, vif.sink);
        // Normal mode has one block: once it is in the VIF, the walk is over.
        if (end == DmaWalkEnd::Stalled) end = DmaWalkEnd::StalledAfterLastBlock;
        ++*vif.transfers;
    } else if (fromMemory && mode == DmaMode::Chain) {
        if (debug_dma) PrintfToDmaOutput("%s**Mode Chain: Add:%8.8llx \n", vif.name, (unsigned long long)ch.TADR);
        end = DmaSourceChainTransfer(vif.channel, vif.sink);
        ++*vif.transfers;
    } else {
        DmaTraceModeNotHandled(ChcrModeValue(ch.CHCR));
    }
    afterWalk(vif, carry, end);
}

// A waiting channel goes on once its VIF has taken what it held. A guest
// that cleared the start bit meanwhile stopped the channel where it was.
void channelGoOn(const VifChannel& vif, VifChannelCarry& carry) {
    if (!carry.waiting) return;
    if (!(registers(vif).CHCR & CHCR_START)) {
        carry = {};
        return;
    }
    if (vif.vifStalled()) return;
    if (carry.walkEnded) {
        afterWalk(vif, &carry, DmaWalkEnd::Done);
        return;
    }
    afterWalk(vif, &carry, DmaSourceChainGoOn(vif.channel, vif.sink));
}

}  // namespace

void DMA_VIF1_Transfer_SourceChain_Mode() { DmaSourceChainTransfer(DMA_CH_VIF1, VIF1_SINK); }

void DMA_VIF0_Transfer_SourceChain_Mode() { DmaSourceChainTransfer(DMA_CH_VIF0, VIF0_SINK); }

void DMA_VIF1_Transfer() { channelStart(VIF1_CHANNEL, &vif1Carry); }

void DMA_VIF0_Transfer() { channelStart(VIF0_CHANNEL, nullptr); }

void VIF1ChannelGoOn() {
    VIF1ResumeStalled();
    channelGoOn(VIF1_CHANNEL, vif1Carry);
}

bool VIF1ChannelWaiting() { return vif1Carry.waiting != 0; }

void VIF1ForgetChannelWait() { vif1Carry = {}; }
