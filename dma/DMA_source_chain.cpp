// The transfers every memory-to-device channel shares: normal mode and the
// source-chain walk, leaving the channel's registers as the console does.
#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "memory/r5900_memory.h"

namespace {

constexpr u32 kQuadwordBytes = 16;

// DMA tag: the first 64 bits of a quadword in guest memory.
enum DmaTagId : u32 {
    TAG_REFE = 0, TAG_CNT = 1, TAG_NEXT = 2, TAG_REF = 3, TAG_REFS = 4, TAG_CALL = 5, TAG_RET = 6, TAG_END = 7
};
const char* const kTagNames[8] = {"REFE", "CNT", "NEXT", "REF", "REFS", "CALL", "RET", "END"};
u32 tagQuadwords(u64 tag) { return u32(tag & 0xFFFF); }   // bits 0-15
u32 tagId(u64 tag) { return u32(tag >> 28) & 0x7; }        // bits 28-30
bool tagInterrupt(u64 tag) { return (tag >> 31) & 1; }     // bit 31: IRQ
u32 tagAddress(u64 tag) { return u32(tag >> 32); }         // bits 32-63
u32 tagUpperHalfword(u64 tag) { return u32(tag) >> 16; }   // bits 16-31, shown in CHCR

// Two return addresses fit (ASR0, ASR1); a third call ends the chain.
constexpr u32 kAddressStackDepth = 2;

u64 readTag(u32 address) {
    Reg128 tag{};
    MipsMemoryRead(&tag, DataType::DW, DmaQuadwordAddress(address), 0);
    return tag.UD[0];
}

// What a channel's start may still move and read. A walk that stopped for a
// stalled device keeps what is left of its start's budget when it goes on,
// so the bounds hold per start however many turns the start takes.
struct StartBudget {
    u32 quadwordsLeft;  // of DMA_MAX_QUADWORDS_PER_START
    u32 tagsLeft;       // of DMA_CHAIN_MAX_TAGS
};
StartBudget startBudgets[DMA_CHANNELS];

struct Walk {
    int channel;
    const DmaChainSink& sink;
    StartBudget& budget;
};

DmaChannel& registers(const Walk& walk) { return DmaChannels[walk.channel]; }

// What of a block lies inside the store it starts in: the rest is never read.
u32 quadwordsInsideStore(u32 address, u32 quadwords) {
    u32 room = 0;
    if (!DmaHostPointer(address, &room)) return 0;
    return quadwords < room / kQuadwordBytes ? quadwords : room / kQuadwordBytes;
}

// One block, cut at the end of its store and at the start's budget; false
// once the budget is spent. MADR ends past the block as the guest described it.
bool sendBlock(Walk& walk, u32 address, u32 quadwords, u32 tagAt, bool withTag) {
    u32 moved = quadwordsInsideStore(address, quadwords);
    const bool whole = moved <= walk.budget.quadwordsLeft;
    if (!whole) moved = walk.budget.quadwordsLeft;
    walk.budget.quadwordsLeft -= moved;
    if (withTag && walk.sink.sendWithTag) {
        walk.sink.sendWithTag(tagAt, moved);
    } else {
        walk.sink.send(address, moved);
    }
    DmaChannel& ch = registers(walk);
    ch.MADR = u32(address + (whole ? quadwords : moved) * kQuadwordBytes);
    ch.QWC = 0;
    return whole;
}

bool abandoned(const Walk& walk) { return walk.sink.abandoned && walk.sink.abandoned(); }
bool stalled(const Walk& walk) { return walk.sink.stalled && walk.sink.stalled(); }
DmaWalkEnd endOfWalk(const Walk& walk) { return stalled(walk) ? DmaWalkEnd::StalledAfterLastBlock : DmaWalkEnd::Done; }

u32 addressStackDepth(const DmaChannel& ch) { return u32((ch.CHCR & CHCR_ADDRESS_STACK_MASK) >> CHCR_ADDRESS_STACK_SHIFT); }

void setAddressStackDepth(DmaChannel& ch, u32 depth) {
    ch.CHCR = (ch.CHCR & ~CHCR_ADDRESS_STACK_MASK) | (u64(depth) << CHCR_ADDRESS_STACK_SHIFT);
}

bool pushReturnAddress(DmaChannel& ch, u32 address) {
    const u32 depth = addressStackDepth(ch);
    if (depth >= kAddressStackDepth) return false;
    (depth == 0 ? ch.ASR0 : ch.ASR1) = address;
    setAddressStackDepth(ch, depth + 1);
    return true;
}

bool popReturnAddress(DmaChannel& ch, u32* address) {
    const u32 depth = addressStackDepth(ch);
    if (depth == 0) return false;
    *address = u32(depth == 1 ? ch.ASR0 : ch.ASR1);
    setAddressStackDepth(ch, depth - 1);
    return true;
}

enum class Step { Continue, End, BudgetSpent };

// One tag: its data moved, TADR on the next tag (or left where the chain ends).
Step followTag(Walk& walk) {
    DmaChannel& ch = registers(walk);
    const char* name = walk.sink.traceName;
    const u32 tagAt = DmaQuadwordAddress(ch.TADR);
    if (debug_dma) PrintfToDmaOutput("%s:TAG Add: %8.8x\n", name, tagAt);
    const u64 tag = readTag(tagAt);
    if (debug_dma) PrintfToDmaOutput("%s:TAG Value: - %16.16llx \n", name, (unsigned long long)tag);
    const u32 quadwords = tagQuadwords(tag), id = tagId(tag), address = tagAddress(tag);
    ch.CHCR = (ch.CHCR & 0xFFFF) | (u64(tagUpperHalfword(tag)) << CHCR_TAG_SHIFT);
    ch.QWC = quadwords;
    if (debug_dma) {
        PrintfToDmaOutput("%s:TAG: ID:%d, s:%d, Addr:%8.8x\n", name, int(id), int(quadwords), address);
        PrintfToDmaOutput("%s:Trans.Chain.:%s\n", name, kTagNames[id]);
    }
    const u32 afterTag = tagAt + kQuadwordBytes;
    const bool dataFollowTag = id != TAG_REFE && id != TAG_REF && id != TAG_REFS;
    const bool whole = dataFollowTag ? sendBlock(walk, afterTag, quadwords, tagAt, true)
                                     : sendBlock(walk, address, quadwords, tagAt, false);
    Step next = Step::Continue;
    switch (id) {
    case TAG_REFE: ch.TADR = afterTag; next = Step::End; break;
    case TAG_CNT: ch.TADR = u32(ch.MADR); break;
    case TAG_NEXT: ch.TADR = address; break;
    case TAG_REF:
    case TAG_REFS: ch.TADR = afterTag; break;
    case TAG_CALL:
        if (pushReturnAddress(ch, u32(ch.MADR))) {
            ch.TADR = address;
        } else {
            PrintfToEmuOutput("DMA %s chain: call tag with both return addresses in use at TADR 0x%8.8x", walk.sink.unitName,
                              tagAt);
            next = Step::End;
        }
        break;
    case TAG_RET: {
        u32 back = 0;
        if (popReturnAddress(ch, &back)) {
            ch.TADR = back;
        } else {
            ch.TADR = u32(ch.MADR);
            next = Step::End;
        }
        break;
    }
    case TAG_END: next = Step::End; break;  // TADR stays on the end tag
    }
    if (!whole) return Step::BudgetSpent;
    if (tagInterrupt(tag) && (ch.CHCR & CHCR_TAG_INTERRUPT)) return Step::End;
    return next;
}

void reportBudgetSpent(const Walk& walk) {
    PrintfToEmuOutput("DMA %s transfer too large: stopped after %u quadwords at TADR 0x%8.8llx", walk.sink.unitName,
                      DMA_MAX_QUADWORDS_PER_START, (unsigned long long)registers(walk).TADR);
}

StartBudget& freshBudget(int channel) {
    startBudgets[channel] = {DMA_MAX_QUADWORDS_PER_START, DMA_CHAIN_MAX_TAGS};
    return startBudgets[channel];
}

// The tags from TADR, as far as the budget left reaches.
DmaWalkEnd walkTags(Walk& walk) {
    while (walk.budget.tagsLeft > 0) {
        if (abandoned(walk)) return DmaWalkEnd::Done;
        if (stalled(walk)) return DmaWalkEnd::Stalled;
        --walk.budget.tagsLeft;
        switch (followTag(walk)) {
        case Step::Continue: break;
        case Step::End: return endOfWalk(walk);
        case Step::BudgetSpent: reportBudgetSpent(walk); return endOfWalk(walk);
        }
    }
    PrintfToEmuOutput("DMA %s chain too long: stopped after %u tags at TADR 0x%8.8llx", walk.sink.unitName,
                      DMA_CHAIN_MAX_TAGS, (unsigned long long)registers(walk).TADR);
    return endOfWalk(walk);
}

}  // namespace

DmaWalkEnd DmaNormalTransfer(int channel, const DmaChainSink& sink) {
    Walk walk{channel, sink, freshBudget(channel)};
    DmaChannel& ch = registers(walk);
    sendBlock(walk, DmaQuadwordAddress(ch.MADR), u32(ch.QWC), 0, false);
    return endOfWalk(walk);
}

DmaWalkEnd DmaSourceChainTransfer(int channel, const DmaChainSink& sink) {
    Walk walk{channel, sink, freshBudget(channel)};
    DmaChannel& ch = registers(walk);
    if (!sendBlock(walk, DmaQuadwordAddress(ch.MADR), u32(ch.QWC), 0, false)) {
        reportBudgetSpent(walk);
        return endOfWalk(walk);
    }
    return walkTags(walk);
}

DmaWalkEnd DmaSourceChainGoOn(int channel, const DmaChainSink& sink) {
    Walk walk{channel, sink, startBudgets[channel]};
    return walkTags(walk);
}
