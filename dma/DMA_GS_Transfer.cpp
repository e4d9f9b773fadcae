// DMA channel 2: GIF packets handed, unchanged and in place, to the GS plugin.
#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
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

// What is left of the quadwords one start may move (DMA_MAX_QUADWORDS_PER_START).
struct GifBudget {
    u32 quadwordsLeft;
};

// One block to the plugin. A block that would pass the end of the store it
// starts in is cut at the last whole quadword inside it, and one that would
// pass the budget at the budget; false when the budget cut it.
bool sendToGs(u32 address, u32 quadwords, GifBudget& budget) {
    u32 room = 0;
    const u8* block = DmaHostPointer(address, &room);
    if (!block) return true;
    if (quadwords > room / kQuadwordBytes) quadwords = room / kQuadwordBytes;
    const bool whole = quadwords <= budget.quadwordsLeft;
    if (!whole) quadwords = budget.quadwordsLeft;
    budget.quadwordsLeft -= quadwords;
    if (MemoryDevices.GSgifTransfer) MemoryDevices.GSgifTransfer(reinterpret_cast<const u32*>(block), quadwords);
    return whole;
}

void reportBudgetSpent() {
    PrintfToEmuOutput("DMA GIF transfer too large: stopped after %u quadwords at TADR 0x%8.8llx",
                      DMA_MAX_QUADWORDS_PER_START, (unsigned long long)gifChannel().TADR);
}

u64 readTag(u32 address) {
    Reg128 tag{};
    MipsMemoryRead(&tag, DataType::DW, DmaQuadwordAddress(address), 0);
    return tag.UD[0];
}

void traceDma(const char* text) {
    if (debug_dma) PrintToDmaOutput(text);
}

enum class WalkStep { Continue, End, BudgetSpent };

WalkStep afterBlock(bool whole, WalkStep next) { return whole ? next : WalkStep::BudgetSpent; }

// One tag of the walk.
WalkStep followTag(GifBudget& budget) {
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
    case TAG_CNT: {
        traceDma("GS:Trans.Chain.:CNT\n");
        gif.MADR = u32(tagAt + kQuadwordBytes);
        const bool whole = sendToGs(u32(gif.MADR), u32(gif.QWC), budget);
        gif.TADR = u32(gif.MADR + gif.QWC * kQuadwordBytes);
        return afterBlock(whole, WalkStep::Continue);
    }
    case TAG_REFE:
        traceDma("GS:Trans.Chain.:REFE\n");
        return afterBlock(sendToGs(u32(gif.MADR), u32(gif.QWC), budget), WalkStep::End);
    case TAG_REF: {
        traceDma("GS:Trans.Chain.:REF\n");
        const bool whole = sendToGs(u32(gif.MADR), u32(gif.QWC), budget);
        gif.TADR = u32(tagAt + kQuadwordBytes);
        return afterBlock(whole, WalkStep::Continue);
    }
    case TAG_END:
        traceDma("GS:Trans.Chain.:END\n");
        gif.MADR = u32(tagAt + kQuadwordBytes);
        return afterBlock(sendToGs(u32(gif.MADR), u32(gif.QWC), budget), WalkStep::End);
    default:
        if (debug_dma) PrintToEmuOutput("DMA GIF CHAINED TRANSFERT TAG : unknown\n");
        return WalkStep::End;
    }
}

// Normal mode: one block, which the store it lies in keeps within the budget.
void sendNormalBlock() {
    GifBudget budget{DMA_MAX_QUADWORDS_PER_START};
    sendToGs(u32(gifChannel().MADR), u32(gifChannel().QWC), budget);
}

}  // namespace

// The registers are left as the walk leaves them: after cnt, MADR points at
// the block just sent.
void DMA_GS_Transfer_SourceChain_Mode() {
    DmaChannel& gif = gifChannel();
    GifBudget budget{DMA_MAX_QUADWORDS_PER_START};
    if (!sendToGs(u32(gif.MADR), u32(gif.QWC), budget)) {
        reportBudgetSpent();
        return;
    }
    for (u32 tags = 0; tags < DMA_GIF_CHAIN_MAX_TAGS; ++tags) {
        switch (followTag(budget)) {
        case WalkStep::Continue: break;
        case WalkStep::End: return;
        case WalkStep::BudgetSpent: reportBudgetSpent(); return;
        }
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
        sendNormalBlock();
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
}
