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
// The one return address CALL keeps, per channel.
constexpr u32 D1_ASR0_ADDRESS = 0x10009040;
constexpr u32 D0_ASR0_ADDRESS = 0x10008040;

enum VifTagId : u32 { TAG_REFE = 0, TAG_CNT = 1, TAG_NEXT = 2, TAG_REF = 3, TAG_REFS = 4, TAG_CALL = 5,
                      TAG_RET = 6, TAG_END = 7 };

// A chain that never reaches REFE, END or an unhandled tag (CNT tags leading
// back to themselves) is cut after this many tags, like the GIF channel's.
constexpr u32 VIF_CHAIN_MAX_TAGS = 65536;
// And after this many quadwords of data in one start: what the console's
// main memory could hold. Without it, REF tags of 0xFFFF quadwords each
// would keep the decoder busy for minutes inside one guest store.
constexpr u64 VIF_START_MAX_QUADWORDS = MAIN_RAM_SIZE / QUADWORD_BYTES;

// What differs between the two VIF channels.
struct VifChannel {
    int channel;                             // DMA_CH_VIF0 or DMA_CH_VIF1
    const char* name;                        // "VIF0" or "VIF1", in the traces
    u32 asr0Address;                         // Dn_ASR0
    void (*decode)(const u32*, u32);         // the interface's VIFcode interpreter
    u8* abandoned;                           // its VIFn_TransferAbandoned
    u64* transfers;                          // nb_dma_transfert_VIFn
};

const VifChannel VIF1_CHANNEL = {DMA_CH_VIF1, "VIF1", D1_ASR0_ADDRESS, VIF1Transfer, &VIF1_TransferAbandoned,
                                 &nb_dma_transfert_VIF1};
const VifChannel VIF0_CHANNEL = {DMA_CH_VIF0, "VIF0", D0_ASR0_ADDRESS, VIF0Transfer, &VIF0_TransferAbandoned,
                                 &nb_dma_transfert_VIF0};

u32 tagQuadwords(u64 tag) { return u32(tag & 0xFFFF); }  // bits 0-15
u32 tagId(u64 tag) { return u32(tag >> 28) & 0x7; }       // bits 28-30
u32 tagAddress(u64 tag) { return u32(tag >> 32); }        // bits 32-63

DmaChannel& registers(const VifChannel& vif) { return Ps2Bios.DmaChannels[vif.channel]; }

// "VIFn:Trans.Chain.:<tag name>", while DMA tracing is on.
void traceTag(const VifChannel& vif, const char* tagName) {
    if (debug_dma) PrintfToDmaOutput("%s:Trans.Chain.:%s\n", vif.name, tagName);
}

u64 quadwordsThisStart;

// Words at a DMA address to the decoder; a block that would pass the end of
// the store it starts in is cut at that end.
void sendWords(const VifChannel& vif, u32 address, u32 words) {
    u32 room = 0;
    const u8* block = DmaHostPointer(address, &room);
    if (!block) return;
    if (words > room / 4) words = room / 4;
    quadwordsThisStart += words / 4;
    vif.decode(reinterpret_cast<const u32*>(block), words);
}

// The tag quadword's two VIFcodes and the data after it.
void sendTagAndData(const VifChannel& vif, u32 tagAt, u32 quadwords) {
    u32 room = 0;
    const u8* tagBlock = DmaHostPointer(tagAt, &room);
    if (!tagBlock || room < QUADWORD_BYTES) return;
    u32 words = TAG_VIFCODE_WORDS + quadwords * 4;
    const u32 roomWords = (room - 8) / 4;
    if (words > roomWords) words = roomWords;
    quadwordsThisStart += quadwords;
    vif.decode(reinterpret_cast<const u32*>(tagBlock + 8), words);
}

u64 readTag(u32 address) {
    Reg128 tag{};
    MipsMemoryRead(&tag, DataType::DW, address, 0);
    return tag.UD[0];
}

u32 readReturnAddress(const VifChannel& vif) {
    Reg128 value{};
    MipsMemoryRead(&value, DataType::W, vif.asr0Address, 0);
    return value.UW[0];
}

void storeReturnAddress(const VifChannel& vif, u32 address) {
    Reg128 value{};
    value.UW[0] = address;
    MipsMemoryWrite(value, DataType::W, vif.asr0Address, 0);
}

// One tag of the walk; false when the chain ends.
bool followTag(const VifChannel& vif) {
    DmaChannel& ch = registers(vif);
    const u32 tagAt = u32(ch.TADR);
    if (debug_dma) PrintfToDmaOutput("%s:TAG Add: %8.8x\n", vif.name, tagAt);
    const u64 tag = readTag(tagAt);
    if (debug_dma) PrintfToDmaOutput("%s:TAG Value: - %16.16llx \n", vif.name, (unsigned long long)tag);
    const u32 quadwords = tagQuadwords(tag), id = tagId(tag), address = tagAddress(tag);
    ch.MADR = address;
    ch.QWC = quadwords * 4;
    if (debug_dma) PrintfToDmaOutput("%s:TAG: ID:%d, s:%d, Addr:%8.8x\n", vif.name, id, int(ch.QWC), address);
    const u32 afterData = tagAt + QUADWORD_BYTES + quadwords * QUADWORD_BYTES;
    // The tag-sending ids leave MADR on the tag's upper half and QWC counting its two words.
    auto sendTag = [&] {
        ch.MADR = tagAt + 8;
        ch.QWC = TAG_VIFCODE_WORDS + quadwords * 4;
        sendTagAndData(vif, tagAt, quadwords);
    };
    switch (id) {
    case TAG_REFE:
        traceTag(vif, "REFE");
        sendWords(vif, address, quadwords * 4);
        return false;
    case TAG_CNT:
        traceTag(vif, "CNT");
        sendTag();
        ch.TADR = afterData;
        return true;
    case TAG_NEXT:
        traceTag(vif, "NEXT");
        sendTag();
        ch.TADR = address;
        return true;
    case TAG_REF:
        traceTag(vif, "REF");
        sendWords(vif, address, quadwords * 4);
        ch.TADR = tagAt + QUADWORD_BYTES;
        return true;
    case TAG_CALL:
        traceTag(vif, "CALL");
        storeReturnAddress(vif, afterData);
        sendTag();
        ch.TADR = address;
        return true;
    case TAG_RET:
        traceTag(vif, "RET");
        sendTag();
        ch.TADR = readReturnAddress(vif);
        return true;
    case TAG_END:
        traceTag(vif, "END");
        sendTag();
        return false;
    default:  // REFS: a stall-controlled source, not emulated
        if (debug_dma) PrintfToEmuOutput("DMA %s CHAINED TRANSFERT TAG : unknown\n", vif.name);
        return false;
    }
}

void sourceChainMode(const VifChannel& vif) {
    for (u32 tags = 0; tags < VIF_CHAIN_MAX_TAGS; ++tags) {
        if (!followTag(vif) || *vif.abandoned) return;
        if (quadwordsThisStart > VIF_START_MAX_QUADWORDS) {
            PrintfToEmuOutput("DMA %s chain moved more than %llu quadwords: stopped at TADR 0x%8.8llx", vif.name,
                              (unsigned long long)VIF_START_MAX_QUADWORDS, (unsigned long long)registers(vif).TADR);
            return;
        }
    }
    PrintfToEmuOutput("DMA %s chain too long: stopped after %u tags at TADR 0x%8.8llx", vif.name, VIF_CHAIN_MAX_TAGS,
                      (unsigned long long)registers(vif).TADR);
}

void channelStart(const VifChannel& vif) {
    DmaChannel& ch = registers(vif);
    if (!(ch.CHCR & CHCR_START)) return;
    *vif.abandoned = 0;
    quadwordsThisStart = 0;
    const u32 mode = ChcrModeValue(ch.CHCR);
    switch (mode) {
    case 0x01:
    case 0x41:
        if (debug_dma) {
            PrintfToDmaOutput("%s**Mode Normal: Add:%8.8llx size:%d\n", vif.name, (unsigned long long)ch.MADR,
                              int(u32(ch.QWC)));
        }
        sendWords(vif, u32(ch.MADR), u32(ch.QWC) * 4);
        ++*vif.transfers;
        break;
    case 0x05:
    case 0x45:
        if (debug_dma) PrintfToDmaOutput("%s**Mode Chain: Add:%8.8llx \n", vif.name, (unsigned long long)ch.TADR);
        sourceChainMode(vif);
        ++*vif.transfers;
        break;
    default:
        DmaTraceModeNotHandled(mode);
        break;
    }
    DmaFinishTransfer(vif.channel);
}

}  // namespace

void DMA_VIF1_Transfer_SourceChain_Mode() { sourceChainMode(VIF1_CHANNEL); }

void DMA_VIF0_Transfer_SourceChain_Mode() { sourceChainMode(VIF0_CHANNEL); }

void DMA_VIF1_Transfer() { channelStart(VIF1_CHANNEL); }

void DMA_VIF0_Transfer() { channelStart(VIF0_CHANNEL); }
