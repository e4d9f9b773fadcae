// DMA channel 2: GIF packets handed, unchanged and in place, to the GS plugin.
#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "kernel/intc.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"

namespace {

constexpr u32 kQuadwordBytes = 16;

// DMA tag: the first 64 bits of a quadword in guest memory.
enum DmaTagId : u32 { TAG_REFE = 0, TAG_CNT = 1, TAG_REF = 3, TAG_END = 7 };
u32 tagQuadwords(u64 tag) { return u32(tag & 0xFFFF); }   // bits 0-15: quadwords sent
u32 tagId(u64 tag) { return u32(tag >> 28) & 0x7; }        // bits 28-30: what follows
u32 tagAddress(u64 tag) { return u32(tag >> 32); }         // bits 32-63: ADDR

DmaChannel& gifChannel() { return Ps2Bios.DmaChannels[DMA_CH_GIF]; }

// One block to the plugin. A block that would pass the end of the store it
// starts in is cut at the last whole quadword inside it.
void sendToGs(u32 address, u32 quadwords) {
    u32 room = 0;
    const u8* block = DmaHostPointer(address, &room);
    if (!block || !MemoryDevices.GSgifTransfer) return;
    if (quadwords > room / kQuadwordBytes) quadwords = room / kQuadwordBytes;
    MemoryDevices.GSgifTransfer(reinterpret_cast<const u32*>(block), quadwords);
}

u64 readTag(u32 address) {
    Reg128 tag{};
    MipsMemoryRead(&tag, DataType::DW, DmaQuadwordAddress(address), 0);
    return tag.UD[0];
}

void traceDma(const char* text) {
    if (debug_dma) PrintToDmaOutput(text);
}

// One tag of the walk; false when the chain ends.
bool followTag() {
    DmaChannel& gif = gifChannel();
    const u32 tagAt = u32(gif.TADR);
    if (debug_dma) PrintfToDmaOutput("GS:TAG Add: %8.8x\n", tagAt);
    const u64 tag = readTag(tagAt);
    if (debug_dma) PrintfToDmaOutput("GS:TAG Value: - %16.16llx \n", (unsigned long long)tag);
    gif.QWC = tagQuadwords(tag);
    gif.MADR = tagAddress(tag);
    const u32 id = tagId(tag);
    if (debug_dma) PrintfToDmaOutput("GS:TAG: ID:%d, s:%d, Addr:%8.8x\n", id, tagQuadwords(tag), tagAddress(tag));
    switch (id) {
    case TAG_CNT:
        traceDma("GS:Trans.Chain.:CNT\n");
        gif.MADR = u32(tagAt + kQuadwordBytes);
        sendToGs(u32(gif.MADR), u32(gif.QWC));
        gif.TADR = u32(gif.MADR + gif.QWC * kQuadwordBytes);
        return true;
    case TAG_REFE:
        traceDma("GS:Trans.Chain.:REFE\n");
        sendToGs(u32(gif.MADR), u32(gif.QWC));
        return false;
    case TAG_REF:
        traceDma("GS:Trans.Chain.:REF\n");
        sendToGs(u32(gif.MADR), u32(gif.QWC));
        gif.TADR = u32(tagAt + kQuadwordBytes);
        return true;
    case TAG_END:
        traceDma("GS:Trans.Chain.:END\n");
        gif.MADR = u32(tagAt + kQuadwordBytes);
        sendToGs(u32(gif.MADR), u32(gif.QWC));
        return false;
    default:
        if (debug_dma) PrintToEmuOutput("DMA GIF CHAINED TRANSFERT TAG : unknown\n");
        return false;
    }
}

}  // namespace

// The registers are left as the walk leaves them: after cnt, MADR points at
// the block just sent.
void DMA_GS_Transfer_SourceChain_Mode() {
    DmaChannel& gif = gifChannel();
    sendToGs(u32(gif.MADR), u32(gif.QWC));
    for (u32 tags = 0; tags < DMA_GIF_CHAIN_MAX_TAGS; ++tags) {
        if (!followTag()) return;
    }
    PrintfToEmuOutput("DMA GIF chain too long: stopped after %u tags at TADR 0x%8.8llx", DMA_GIF_CHAIN_MAX_TAGS,
                      (unsigned long long)gif.TADR);
}

void DMA_GS_Transfer() {
    DmaChannel& gif = gifChannel();
    if (!(gif.CHCR & CHCR_START)) return;
    const u32 mode = ChcrModeValue(gif.CHCR);
    switch (mode) {
    case 0x01:
    case 0x41:
        if (debug_dma) {
            PrintfToDmaOutput("**Mode Normal: Add:%8.8llx size:%d\n", (unsigned long long)gif.MADR, int(u32(gif.QWC)));
        }
        sendToGs(u32(gif.MADR), u32(gif.QWC));
        break;
    case 0x05:
    case 0x45:
        if (debug_dma) PrintfToDmaOutput("**Mode Chain: Add:%8.8llx \n", (unsigned long long)gif.TADR);
        DMA_GS_Transfer_SourceChain_Mode();
        break;
    default:
        DmaTraceModeNotHandled(mode);
        break;
    }
    DmaFinishTransfer(DMA_CH_GIF);
    // Raised after every start, whatever the mode; the kernel's delivery decides
    // whether it reaches a handler.
    IntcRaise(IntcCause::Gs);
}
