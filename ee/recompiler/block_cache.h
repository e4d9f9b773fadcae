// Translated blocks by guest address, the fixed-size code buffer they live
// in, and their invalidation by main-RAM page.
#pragma once

#include "base/types.h"

// A block's host code is entered by a jump from the run stub (see
// translate.h) and leaves by adding its steps and jumping back to it.
struct TranslatedBlock {
    const u8* Code;
    u32 Steps;  // most steps it can take: the stub runs it only when they fit
};

// Direct-mapped front of the block map, read by the run stub too.
struct BlockSlot {
    u64 Pc;
    const TranslatedBlock* Block;
};
constexpr u32 BLOCK_SLOTS = 1u << 14;
extern BlockSlot BlockSlots[BLOCK_SLOTS];
inline u32 BlockSlotOf(u64 pc) { return u32(pc >> 2) & (BLOCK_SLOTS - 1); }

// The block starting at pc (a full 64-bit PC: handlers see it), or nullptr.
const TranslatedBlock* FindBlock(u64 pc);
// The bytes of one main-RAM page a block was made from.
struct PageSpan {
    u32 Page;
    u16 First;  // byte offsets inside the page, inclusive
    u16 Last;
};
// Records a new block made from the given spans.
const TranslatedBlock* AddBlock(u64 pc, const u8* code, u32 steps, const PageSpan* spans, int spanCount);
// Drops every block (the code buffer is reset by its owner).
void DropAllBlocks();

// Set when a page was invalidated while a block ran: the block leaves at its
// next check, since its later words may be stale.
extern u8 BlockExitRequest;
