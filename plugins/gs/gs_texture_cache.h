// The texture cache: one OpenGL texture per distinct texture description
// (TBP0, TBW, PSM, TW, TH, TCC), reloaded only after a transfer into local
// memory marked it dirty.
#pragma once

#include "plugins/gs/gs_registers.h"

struct TextureCacheEntry {
    Tex0Reg tex0;  // the decoded TEX0 it was made from
    u32 name;      // OpenGL texture name
    u32 dirty;     // overwritten since the upload
};

struct TextureCache {
    TextureCacheEntry* entries;
    u32 count;
    u32 capacity;
    u64 texels;  // sum of TW x TH over the entries
};

extern TextureCache GsTextures;
extern u32 GsCurrentTexture;  // the texture bound last

// Bounds of the cache, so that a program cannot exhaust host memory with
// ever new textures: past either, the oldest entries are deleted.
constexpr u32 GS_TEXTURE_CACHE_MAX_ENTRIES = 2048;
constexpr u64 GS_TEXTURE_CACHE_MAX_TEXELS = u64(64) << 20;  // 256 MiB of RGBA

void GsTextureSelect(const Tex0Reg& tex0);
// A host-to-local transfer starting at word address `address`.
void GsTextureMarkDirty(u32 address);
void GsTextureCacheEmpty();    // GSopen: forget every entry (names are left to the context)
void GsTextureCacheRelease();  // GSshutdown
// Index of the last entry, or 0 when the cache is empty (status line).
u32 GsTextureCacheLastIndex();
