// Translation of one guest block into host code in the code buffer.
#pragma once

#include <cstddef>

#include "ee/recompiler/block_cache.h"

// Most interpreter steps in one block.
constexpr u32 MAX_BLOCK_STEPS = 64;
// Size of the code buffer; full, it is flushed with every block.
constexpr size_t CODE_BUFFER_SIZE = 32u << 20;

// Translates the block at pc (word-aligned) and records it; null when the
// code buffer cannot take it (after a flush it always can).
const TranslatedBlock* TranslateBlock(u64 pc);
// Empties the code buffer and drops every block.
void FlushCodeBuffer();

// Runs translated blocks from PC, one after another through the run stub,
// while the next block is in the block slots, fits in the limit and the
// machine runs. Returns the steps executed (0 when the first block did not
// qualify).
u32 RunTranslatedBlocks(u32 limit);
