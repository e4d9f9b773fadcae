// Translated blocks by guest address, the fixed-size code buffer they live
// in, and their invalidation by main-RAM page.
#pragma once

#include "base/types.h"

// Host code of one block: returns the interpreter steps it executed.
using BlockCode = u32 (*)();

struct TranslatedBlock {
    BlockCode Code;
    u32 Steps;  // steps when it runs to its end
};

// The block starting at pc (a full 64-bit PC: handlers see it), or nullptr.
const TranslatedBlock* FindBlock(u64 pc);
// Records a new block made from the words at the given main-RAM pages.
const TranslatedBlock* AddBlock(u64 pc, BlockCode code, u32 steps, const u32* pages, int pageCount);
// Drops every block (the code buffer is reset by its owner).
void DropAllBlocks();

// Set when a page was invalidated while a block ran: the block leaves at its
// next check, since its later words may be stale.
extern u8 BlockExitRequest;
