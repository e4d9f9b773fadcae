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
// Guest addresses of the blocks made from each physical page (all aliases).
std::vector<u64> pageBlocks[CODE_PAGE_COUNT];

void invalidatePage(u32 page) {
    MainRamCodePages[page] = 0;
    ++RecompilerStats.PagesInvalidated;
    for (u64 pc : pageBlocks[page]) {
        BlockSlot& slot = BlockSlots[BlockSlotOf(pc)];
        if (slot.Block != nullptr && slot.Pc == pc) slot.Block = nullptr;
        blocks.erase(pc);
    }
    pageBlocks[page].clear();
    BlockExitRequest = 1;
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

const TranslatedBlock* AddBlock(u64 pc, const u8* code, u32 steps, const u32* pages, int pageCount) {
    MainRamCodePageWritten = invalidatePage;
    auto [where, inserted] = blocks.insert_or_assign(pc, TranslatedBlock{code, steps});
    for (int i = 0; i < pageCount; ++i) {
        pageBlocks[pages[i]].push_back(pc);
        MainRamCodePages[pages[i]] = 1;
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
