// The GS local memory: 8 MiB seen as 32-bit words, allocated by GSinit.
// Every guest-derived address is wrapped into the store, as the console's
// GS wraps its own addresses: word indices modulo 2 Mi words, byte indices
// modulo 8 Mi bytes. No access can leave the buffer.
#pragma once

#include "base/types.h"

constexpr u32 GS_LOCAL_MEMORY_BYTES = 0x800000;
constexpr u32 GS_LOCAL_MEMORY_WORDS = GS_LOCAL_MEMORY_BYTES / 4;
constexpr u32 GS_WORD_MASK = GS_LOCAL_MEMORY_WORDS - 1;
constexpr u32 GS_BYTE_MASK = GS_LOCAL_MEMORY_BYTES - 1;

extern u32* GSLocalMemory;  // null before GSinit and after GSshutdown

bool GsLocalMemoryAllocate();
void GsLocalMemoryFree();

inline u32 LocalWord(u32 wordIndex) { return GSLocalMemory[wordIndex & GS_WORD_MASK]; }
inline void SetLocalWord(u32 wordIndex, u32 value) { GSLocalMemory[wordIndex & GS_WORD_MASK] = value; }
// Byte and 16-bit views, little-endian within each word as the console stores them.
inline u8 LocalByte(u32 byteIndex) {
    byteIndex &= GS_BYTE_MASK;
    return u8(GSLocalMemory[byteIndex >> 2] >> ((byteIndex & 3) * 8));
}
inline u16 LocalHalf(u32 halfIndex) {
    return u16(GSLocalMemory[(halfIndex >> 1) & GS_WORD_MASK] >> ((halfIndex & 1) * 16));
}
