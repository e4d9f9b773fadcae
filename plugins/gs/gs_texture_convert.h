// Texels from local memory to 32-bit RGBA words (R in the low byte), with
// the CLUT and alpha expansion rules. Pure: reads GSLocalMemory only, through
// wrapped indices.
#pragma once

#include "plugins/gs/gs_registers.h"

constexpr u32 GS_CLUT_ENTRIES = 256;

// Alpha expansion of 24-bit and 16-bit colours by TEXA.
u32 GsExpand24(u32 word, const TexaReg& texa);
u32 GsExpand16(u32 value, const TexaReg& texa);
// A 16-bit colour with alpha 0x80 when its alpha bit is set, 0 otherwise.
u32 GsExpand16Bit80(u32 value);

// Position of CLUT entry i in a 256-entry CLUT stored in local memory: bits 3
// and 4 exchanged.
inline u32 ClutSwizzle(u32 i) { return (i & ~0x18u) | ((i & 0x08u) << 1) | ((i & 0x10u) >> 1); }

// The CLUT of an indexed texture (PSMT8, PSMT4).
void GsBuildClut(const Tex0Reg& tex0, const TexaReg& texa, const TexclutReg& texclut, u32* clut);

// Formats uploaded straight from local memory (PSMCT32 and every format not
// converted).
bool GsTextureUploadsAsStored(u32 psm);
// Row length in local memory: TBW, or TW when TBW is 0.
inline u32 GsTextureRowLength(const Tex0Reg& tex0) { return tex0.TBW ? tex0.TBW : tex0.TW; }
// Whether a straight upload's rows lie wholly inside local memory.
bool GsTextureFitsInLocalMemory(const Tex0Reg& tex0);

// TW x TH RGBA words, row 0 first: converted, or copied as stored (with
// wrapped addresses) for the formats that upload as stored.
void GsConvertTexture(const Tex0Reg& tex0, const TexaReg& texa, const TexclutReg& texclut, u32* out);
