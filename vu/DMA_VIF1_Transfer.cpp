// DMA channel 1: the start frame of the VIF1 channel and its source-chain walk.
#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "vu/VIF_main.h"

u64 nb_dma_transfert_VIF1;

namespace {

constexpr u32 QUADWORD_BYTES = 16;
constexpr u32 TAG_VIFCODE_WORDS = 2;          // the tag quadword's upper half
constexpr u32 D1_ASR0_ADDRESS = 0x10009040;   // the one return address CALL keeps

enum VifTagId : u32 { TAG_REFE = 0, TAG_CNT = 1, TAG_NEXT = 2, TAG_REF = 3, TAG_REFS = 4, TAG_CALL = 5,
                      TAG_RET = 6, TAG_END = 7 };

// A chain that never reaches REFE, END or an unhandled tag (CNT tags leading
// back to themselves) is cut after this many tags, like the GIF channel's.
constexpr u32 VIF1_CHAIN_MAX_TAGS = 65536;
// And after this many quadwords of data in one start: what the console's
// main memory could hold. Without it, REF tags of 0xFFFF quadwords each
// would keep the decoder busy for minutes inside one guest store.
constexpr u64 VIF1_START_MAX_QUADWORDS = MAIN_RAM_SIZE / QUADWORD_BYTES;

u32 tagQuadwords(u64 tag) { return u32(tag & 0xFFFF); }  // bits 0-15
u32 tagId(u64 tag) { return u32(tag >> 28) & 0x7; }       // bits 28-30
u32 tagAddress(u64 tag) { return u32(tag >> 32); }        // bits 32-63

DmaChannel& vif1() { return Ps2Bios.DmaChannels[DMA_CH_VIF1]; }

void traceDma(const char* text) {
    if (debug_dma) PrintToDmaOutput(text);
}

u64 quadwordsThisStart;

// Words at a DMA address to the decoder; a block that would pass the end of
// the store it starts in is cut at that end.
void sendWords(u32 address, u32 words) {
    u32 room = 0;
    const u8* block = DmaHostPointer(address, &room);
    if (!block) return;
    if (words > room / 4) words = room / 4;
    quadwordsThisStart += words / 4;
    VIF1Transfer(reinterpret_cast<const u32*>(block), words);
}

// The tag quadword's two VIFcodes and the data after it.
void sendTagAndData(u32 tagAt, u32 quadwords) {
    u32 room = 0;
    const u8* tagBlock = DmaHostPointer(tagAt, &room);
    if (!tagBlock || room < QUADWORD_BYTES) return;
    u32 words = TAG_VIFCODE_WORDS + quadwords * 4;
    const u32 roomWords = (room - 8) / 4;
    if (words > roomWords) words = roomWords;
    quadwordsThisStart += quadwords;
    VIF1Transfer(reinterpret_cast<const u32*>(tagBlock + 8), words);
}

u64 readTag(u32 address) {
    Reg128 tag{};
    MipsMemoryRead(&tag, DataType::DW, address, 0);
    return tag.UD[0];
}

u32 readReturnAddress() {
    Reg128 value{};
    MipsMemoryRead(&value, DataType::W, D1_ASR0_ADDRESS, 0);
    return value.UW[0];
}

void storeReturnAddress(u32 address) {
    Reg128 value{};
    value.UW[0] = address;
    MipsMemoryWrite(value, DataType::W, D1_ASR0_ADDRESS, 0);
}

// One tag of the walk; false when the chain ends.
bool followTag() {
    DmaChannel& ch = vif1();
    const u32 tagAt = u32(ch.TADR);
    if (debug_dma) PrintfToDmaOutput("VIF1:TAG Add: %8.8x\n", tagAt);
    const u64 tag = readTag(tagAt);
    if (debug_dma) PrintfToDmaOutput("VIF1:TAG Value: - %16.16llx \n", (unsigned long long)tag);
    const u32 quadwords = tagQuadwords(tag), id = tagId(tag), address = tagAddress(tag);
    ch.MADR = address;
    ch.QWC = quadwords * 4;
    if (debug_dma) PrintfToDmaOutput("VIF1:TAG: ID:%d, s:%d, Addr:%8.8x\n", id, int(ch.QWC), address);
    const u32 afterData = tagAt + QUADWORD_BYTES + quadwords * QUADWORD_BYTES;
    // The tag-sending ids leave MADR on the tag's upper half and QWC counting its two words.
    auto sendTag = [&] {
        ch.MADR = tagAt + 8;
        ch.QWC = TAG_VIFCODE_WORDS + quadwords * 4;
        sendTagAndData(tagAt, quadwords);
    };
    switch (id) {
    case TAG_REFE:
        traceDma("VIF1:Trans.Chain.:REFE\n");
        sendWords(address, quadwords * 4);
        return false;
    case TAG_CNT:
        traceDma("VIF1:Trans.Chain.:CNT\n");
        sendTag();
        ch.TADR = afterData;
        return true;
    case TAG_NEXT:
        traceDma("VIF1:Trans.Chain.:NEXT\n");
        sendTag();
        ch.TADR = address;
        return true;
    case TAG_REF:
        traceDma("VIF1:Trans.Chain.:REF\n");
        sendWords(address, quadwords * 4);
        ch.TADR = tagAt + QUADWORD_BYTES;
        return true;
    case TAG_CALL:
        traceDma("VIF1:Trans.Chain.:CALL\n");
        storeReturnAddress(afterData);
        sendTag();
        ch.TADR = address;
        return true;
    case TAG_RET:
        traceDma("VIF1:Trans.Chain.:RET\n");
        sendTag();
        ch.TADR = readReturnAddress();
        return true;
    case TAG_END:
        traceDma("VIF1:Trans.Chain.:END\n");
        sendTag();
        return false;
    default:  // REFS: a stall-controlled source, not emulated
        if (debug_dma) PrintToEmuOutput("DMA VIF1 CHAINED TRANSFERT TAG : unknown\n");
        return false;
    }
}

}  // namespace

void DMA_VIF1_Transfer_SourceChain_Mode() {
    for (u32 tags = 0; tags < VIF1_CHAIN_MAX_TAGS; ++tags) {
        if (!followTag() || VIF1_TransferAbandoned) return;
        if (quadwordsThisStart > VIF1_START_MAX_QUADWORDS) {
            PrintfToEmuOutput("DMA VIF1 chain moved more than %llu quadwords: stopped at TADR 0x%8.8llx",
                              (unsigned long long)VIF1_START_MAX_QUADWORDS, (unsigned long long)vif1().TADR);
            return;
        }
    }
    PrintfToEmuOutput("DMA VIF1 chain too long: stopped after %u tags at TADR 0x%8.8llx", VIF1_CHAIN_MAX_TAGS,
                      (unsigned long long)vif1().TADR);
}

void DMA_VIF1_Transfer() {
    DmaChannel& ch = vif1();
    if (!(ch.CHCR & CHCR_START)) return;
    VIF1_TransferAbandoned = 0;
    quadwordsThisStart = 0;
    const u32 mode = ChcrModeValue(ch.CHCR);
    switch (mode) {
    case 0x01:
    case 0x41:
        if (debug_dma) {
            PrintfToDmaOutput("VIF1**Mode Normal: Add:%8.8llx size:%d\n", (unsigned long long)ch.MADR,
                              int(u32(ch.QWC)));
        }
        sendWords(u32(ch.MADR), u32(ch.QWC) * 4);
        ++nb_dma_transfert_VIF1;
        break;
    case 0x05:
    case 0x45:
        if (debug_dma) PrintfToDmaOutput("VIF1**Mode Chain: Add:%8.8llx \n", (unsigned long long)ch.TADR);
        DMA_VIF1_Transfer_SourceChain_Mode();
        ++nb_dma_transfert_VIF1;
        break;
    default:
        DmaTraceModeNotHandled(mode);
        break;
    }
    DmaFinishTransfer(DMA_CH_VIF1);
}
