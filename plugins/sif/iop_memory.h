// The IOP's memory as the plugin keeps it: a 4 MiB image, and a first-fit heap
// in 256-byte units over 2 MiB of it.
#pragma once

#include "base/types.h"

constexpr u32 IOP_MEMORY_SIZE = 0x400000;
constexpr u32 IOP_MEMORY_MASK = IOP_MEMORY_SIZE - 1;
constexpr u32 IOP_HEAP_UNIT = 256;
constexpr u32 IOP_HEAP_UNITS = 8192;
// The heap sits above the first MiB, where the IOP's own kernel and modules would be.
constexpr u32 IOP_HEAP_BASE = 0x100000;

// The image, allocated on first use; addressed by the low 22 bits of an IOP address.
u8* IopMemory();

// IOP address of a new block of at least size bytes, or 0 (size 0, heap full).
u32 IopHeapAlloc(u32 size);
// 0 when address starts an allocated block (freed, merged with free
// neighbours); -1 for anything else.
s32 IopHeapFree(u32 address);
// Forgets every block (the next use starts a fresh heap).
void IopHeapReset();
