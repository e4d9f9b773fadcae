/*
 * Keeps one OpenGL texture per TEX0 description in an array ordered oldest first. GsTextureSelect
 * binds a matching entry and uploads it again if a transfer has marked it dirty through
 * GsTextureMarkDirty. With no match, it evicts from the front until the entry and texel bounds
 * hold, then appends a new entry. upload reads local memory in place for formats stored as RGBA
 * and otherwise converts into a temporary buffer. GsCurrentTexture follows each bind.
 */
#include "plugins/gs/gs_texture_cache.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/glu.h>

#include "plugins/gs/gs_gl_state.h"
#include "plugins/gs/gs_local_memory.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_texture_convert.h"

TextureCache GsTextures = {nullptr, 0, 0, 0};
u32 GsCurrentTexture = 0;

namespace {

// The CLUT fields are not compared, so a change of palette alone reuses the same entry.
bool sameTexture(const Tex0Reg& a, const Tex0Reg& b) {
    return a.TBP0 == b.TBP0 && a.TBW == b.TBW && a.PSM == b.PSM && a.TW == b.TW && a.TH == b.TH && a.TCC == b.TCC;
}

u64 texelsOf(const Tex0Reg& tex0) { return u64(tex0.TW) * tex0.TH; }

void deleteOldest() {
    TextureCacheEntry& oldest = GsTextures.entries[0];
    GLuint name = oldest.name;
    if (GsPlugin.glReady) glDeleteTextures(1, &name);
    GsTextures.texels -= texelsOf(oldest.tex0);
    // Entries move down by one, so index 0 stays the oldest.
    std::memmove(GsTextures.entries, GsTextures.entries + 1, (GsTextures.count - 1) * sizeof(TextureCacheEntry));
    --GsTextures.count;
}

bool makeRoomFor(const Tex0Reg& tex0) {
    // The loop stops at an empty cache, so a single texture above the texel bound is still
    // admitted.
    while (GsTextures.count > 0 && (GsTextures.count >= GS_TEXTURE_CACHE_MAX_ENTRIES ||
                                    GsTextures.texels + texelsOf(tex0) > GS_TEXTURE_CACHE_MAX_TEXELS)) {
        deleteOldest();
    }
    if (GsTextures.count < GsTextures.capacity) return true;
    // Capacity grows 64, 128, 256 and so on, and eviction keeps count below 2048 before any
    // growth. If realloc fails, the cache is left as it was and no texture is bound.
    u32 capacity = GsTextures.capacity ? GsTextures.capacity * 2 : 64;
    void* grown = std::realloc(GsTextures.entries, capacity * sizeof(TextureCacheEntry));
    if (!grown) return false;
    GsTextures.entries = static_cast<TextureCacheEntry*>(grown);
    GsTextures.capacity = capacity;
    return true;
}

TextureCacheEntry* find(const Tex0Reg& tex0) {
    for (u32 i = 0; i < GsTextures.count; ++i) {
        if (sameTexture(GsTextures.entries[i].tex0, tex0)) return &GsTextures.entries[i];
    }
    return nullptr;
}

void bind(u32 name) {
    glBindTexture(GL_TEXTURE_2D, name);
    GsCurrentTexture = name;
}

void upload(const Tex0Reg& tex0) {
    const DrawContext& context = CurrentContext();
    u32* converted = nullptr;
    const void* pixels;
    // A straight upload reads local memory in place; rows that would run past
    // its end are copied with wrapped addresses instead.
    if (GsTextureUploadsAsStored(tex0.PSM) && GsTextureFitsInLocalMemory(tex0)) {
        pixels = GSLocalMemory + tex0.TBP0;
        // A row length in texels makes OpenGL step TBW words between rows of local memory.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(GsTextureRowLength(tex0)));
    } else {
        converted = static_cast<u32*>(std::malloc(texelsOf(tex0) * sizeof(u32)));
        // When memory runs out, the texture is left without an image.
        if (!converted) return;
        GsConvertTexture(tex0, GsRegs.TEXA, GsRegs.TEXCLUT, converted);
        pixels = converted;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    GlSetTextureFilters(context.TEX1);
    GlSetTextureWrap(context.CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(tex0.TW), GLsizei(tex0.TH), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    std::free(converted);
    GLenum error = glGetError();
    // The row length is reset even after an error: left at TBW it would make
    // later pixel drawing read past the readback buffer.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // GL_INVALID_VALUE, for example from a size OpenGL rejects, is passed over without a message.
    if (error != GL_NO_ERROR && error != GL_INVALID_VALUE) {
        std::fprintf(stderr, "OpenGL Error In Texture Loading: %s\n",
                     reinterpret_cast<const char*>(gluErrorString(error)));
    }
}

}  // namespace

void GsTextureSelect(const Tex0Reg& tex0) {
    if (!GsPlugin.glReady || !GSLocalMemory) return;
    TextureCacheEntry* entry = find(tex0);
    if (entry) {
        bind(entry->name);
        // A clean hit re-applies only the filters from the current context's TEX1.
        if (!entry->dirty) {
            GlSetTextureFilters(CurrentContext().TEX1);
            return;
        }
        // Reloaded with the palette fields of this write.
        entry->dirty = 0;
        entry->tex0 = tex0;
        upload(tex0);
        return;
    }
    if (!makeRoomFor(tex0)) return;
    entry = &GsTextures.entries[GsTextures.count++];
    entry->tex0 = tex0;
    entry->dirty = 0;
    // The texels are counted before the upload, whatever its outcome.
    GsTextures.texels += texelsOf(tex0);
    glEnable(GL_TEXTURE_2D);
    GLuint name = 0;
    glGenTextures(1, &name);
    entry->name = name;
    bind(name);
    upload(tex0);
}

void GsTextureMarkDirty(u32 address) {
    for (u32 i = 0; i < GsTextures.count; ++i) {
        TextureCacheEntry& entry = GsTextures.entries[i];
        const Tex0Reg& tex0 = entry.tex0;
        // The texel range is TH rows of TBW words from TBP0: TBP0 100, TBW 64 and TH 32 cover
        // words 100 to 2147. Only the transfer's start address is tested.
        const u64 end = u64(tex0.TBP0) + u64(tex0.TH) * tex0.TBW;
        bool inTexels = address >= tex0.TBP0 && address < end;
        bool eightBitClut = (tex0.PSM == PSMT8 || tex0.PSM == PSMT8H) && address >= tex0.CBP &&
                            address < tex0.CBP + 1024;
        bool fourBitClut = (tex0.PSM == PSMT4 || tex0.PSM == PSMT4HL || tex0.PSM == PSMT4HH) &&
                           address >= tex0.CBP && address < tex0.CBP + 64;
        if (inTexels || eightBitClut || fourBitClut) entry.dirty = 1;
    }
}

void GsTextureCacheEmpty() {
    // The entry array and its capacity stay allocated for reuse.
    GsTextures.count = 0;
    GsTextures.texels = 0;
    GsCurrentTexture = 0;
}

void GsTextureCacheRelease() {
    std::free(GsTextures.entries);
    GsTextures = TextureCache{nullptr, 0, 0, 0};
    GsCurrentTexture = 0;
}

u32 GsTextureCacheLastIndex() { return GsTextures.count ? GsTextures.count - 1 : 0; }
