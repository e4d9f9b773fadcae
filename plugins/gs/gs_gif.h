// The GIF packet interpreter: GIFtags and their PACKED, REGLIST and IMAGE
// data, turned into general register writes and image chunks.
#pragma once

#include "base/types.h"

enum GifState : u32 { GIF_EXPECT_TAG = 0, GIF_PACKED = 1, GIF_REGLIST = 2, GIF_IMAGE = 3 };

// The most GSgifTransfer2 reads from its packet: VU1 data memory, 16 KiB.
constexpr u32 GIF_PACKET_LIMIT_QUADWORDS = 1024;

struct GifInterpreter {
    u32 state;  // GifState
    u32 NLOOP;  // loops (PACKED, REGLIST) or quadwords (IMAGE) left
    u32 EOP;    // last tag of the packet
    u32 PRE;    // PRIM field is written before the data
    u32 PRIM;   // PRIM value of the tag
    u32 FLG;    // data format
    u32 NREG;   // descriptors per loop, 1-16
    u64 REGS;   // sixteen 4-bit register descriptors
    u32 index;  // next descriptor within the loop
};

extern GifInterpreter GsGif;

// GIFtag fields.
inline u32 GifTagNloop(const u32* tag) { return tag[0] & 0x7FFF; }
inline u32 GifTagEop(const u32* tag) { return (tag[0] >> 15) & 1; }
inline u32 GifTagPre(const u32* tag) { return (tag[1] >> 14) & 1; }
inline u32 GifTagPrim(const u32* tag) { return (tag[1] >> 15) & 0x7FF; }
inline u32 GifTagFlg(const u32* tag) { return (tag[1] >> 26) & 3; }
inline u32 GifTagNreg(const u32* tag) {
    u32 nreg = (tag[1] >> 28) & 0xF;
    return nreg ? nreg : 16;
}
inline u64 GifTagRegs(const u32* tag) { return u64(tag[2]) | (u64(tag[3]) << 32); }

// `count` quadwords from the GIF path; never reads past them. Each call starts
// with a GIFtag.
void GsGifTransfer(const u32* quadwords, u32 count);
// One packet read until the tag with EOP, and never past
// GIF_PACKET_LIMIT_QUADWORDS quadwords.
void GsGifTransfer2(const u32* packet);
