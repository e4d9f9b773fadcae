// Translated blocks by guest address and their invalidation when a main-RAM
// page that holds their words is written.
#include "ee/recompiler/block_cache.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "ee/recompiler/recompiler.h"
#include "memory/r5900_memory.h"

u8 BlockExitRequest = 0;
BlockSlot BlockSlots[BLOCK_SLOTS];
RecompilerCounters RecompilerStats{};

namespace {

std::unordered_map<u64, TranslatedBlock> blocks;
// The blocks made from each physical page (all aliases) and their bytes there.
struct PageEntry {
    u64 Pc;
    u16 First, Last;
};
std::vector<PageEntry> pageBlocks[CODE_PAGE_COUNT];

void dropBlock(u64 pc) {
    BlockSlot& slot = BlockSlots[BlockSlotOf(pc)];
    if (slot.Block != nullptr && slot.Pc == pc) slot.Block = nullptr;
    blocks.erase(pc);
}

// Drops the blocks made from bytes first..last of the page. Entries of a
// dropped block on its other pages stay behind: at worst they drop a later
// block at the same address, which is then translated again.
void dropOverlapping(u32 page, u32 first, u32 last) {
    std::vector<PageEntry>& entries = pageBlocks[page];
    size_t kept = 0;
    bool dropped = false;
    for (const PageEntry& entry : entries) {
        if (entry.First <= last && first <= entry.Last) {
            dropBlock(entry.Pc);
            dropped = true;
        } else {
            entries[kept++] = entry;
        }
    }
    entries.resize(kept);
    if (entries.empty()) MainRamCodePages[page] = 0;
    if (dropped) {
        ++RecompilerStats.PagesInvalidated;
        BlockExitRequest = 1;  // the running block may be among them
    }
}

void codeWritten(u32 index, u32 length) {
    const u32 end = index + length - 1;
    constexpr u32 PAGE_MASK = (1u << CODE_PAGE_SHIFT) - 1;
    for (u32 page = index >> CODE_PAGE_SHIFT; page <= end >> CODE_PAGE_SHIFT; ++page) {
        if (!MainRamCodePages[page]) continue;
        const u32 first = page == index >> CODE_PAGE_SHIFT ? index & PAGE_MASK : 0;
        const u32 last = page == end >> CODE_PAGE_SHIFT ? end & PAGE_MASK : PAGE_MASK;
        dropOverlapping(page, first, last);
    }
}

}  // namespace

const TranslatedBlock* FindBlock(u64 pc) {
    BlockSlot& slot = BlockSlots[BlockSlotOf(pc)];
    if (slot.Block != nullptr && slot.Pc == pc) return slot.Block;
    auto found = blocks.find(pc);
    if (found == blocks.end()) return nullptr;
    slot = {pc, &found->second};
    return slot.Block;
}

const TranslatedBlock* AddBlock(u64 pc, const u8* code, u32 steps, const PageSpan* spans, int spanCount) {
    MainRamCodeWritten = codeWritten;
    auto [where, inserted] = blocks.insert_or_assign(pc, TranslatedBlock{code, steps});
    for (int i = 0; i < spanCount; ++i) {
        pageBlocks[spans[i].Page].push_back({pc, spans[i].First, spans[i].Last});
        MainRamCodePages[spans[i].Page] = 1;
    }
    BlockSlots[BlockSlotOf(pc)] = {pc, &where->second};
    return &where->second;
}

void DropAllBlocks() {
    blocks.clear();
    for (u32 page = 0; page < CODE_PAGE_COUNT; ++page) {
        if (MainRamCodePages[page] || !pageBlocks[page].empty()) {
            pageBlocks[page].clear();
            pageBlocks[page].shrink_to_fit();
        }
        MainRamCodePages[page] = 0;
    }
    std::memset(BlockSlots, 0, sizeof BlockSlots);
}
