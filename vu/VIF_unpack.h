// UNPACK: vector data in one of the VIF's packed formats expanded into VU
// data memory, through the write cycle (CYCLE's CL and WL), the MASK
// register and the addition mode (MODE with the row registers).
#pragma once

#include "base/types.h"

// What UNPACK needs of the interface and its registers.
struct VifUnpackTarget {
    u8* dataMemory;      // of the unit the interface feeds
    u32 dataQuadwords;   // a power of two; destinations wrap at it
    u32 cycle;           // CYCLE: bits 0-7 CL, 8-15 WL
    u32 mask;            // MASK: two bits per field, the fields of write row 0 first
    u32 mode;            // MODE: 0 off, 1 offset, 2 difference
    u32* row;            // R0-R3, one per field (x, y, z, w); difference mode updates them
    const u32* column;   // C0-C3, one per write row
};

// 1 when CMD (0x60-0x7F) names a format the VIF knows (V4-5 is the only
// 5-bit one).
bool VifUnpackFormatKnown(u32 cmd);
// Data words the VIFcode reads under `cycle`: CL of every WL vectors come
// from the data when CL < WL, all of them otherwise; rounded up to a word.
u32 VifUnpackDataWords(u32 code, u32 cycle);
// Writes the VIFcode's vectors from `words` (VifUnpackDataWords of them) to
// quadword `address` on; `address` may be any value, it wraps.
void VifUnpack(const VifUnpackTarget& target, u32 code, u32 address, const u32* words);
