/*
 * Turns a TEX0 description into TW×TH RGBA words, row 0 first. GsConvertTexture picks a path by
 * PSM. 24-bit and 16-bit colours gain alpha from TEXA, and 8-bit and 4-bit indices look up a
 * 256-entry CLUT that GsBuildClut fills from local memory. Every other format is copied word for
 * word. All reads go through LocalWord, LocalHalf and LocalByte.
 */
#include "plugins/gs/gs_texture_convert.h"

#include "plugins/gs/gs_local_memory.h"

namespace {

u32 pack(u32 red, u32 green, u32 blue, u32 alpha) {
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16) | ((alpha & 0xFF) << 24);
}

u32 colour16(u32 value, u32 alpha) {
    // Each 5-bit field becomes the top of a byte: 0x1F gives 0xF8.
    return pack((value & 0x1F) << 3, ((value >> 5) & 0x1F) << 3, ((value >> 10) & 0x1F) << 3, alpha);
}

// Alpha of a colour without an alpha bit of its own.
u32 alpha24(bool black, const TexaReg& texa) { return (texa.AEM && black) ? 0 : texa.TA0; }

void clutFromPacked16(u32 firstHalf, bool swizzled, bool texaAlpha, const TexaReg& texa, u32* clut) {
    for (u32 i = 0; i < GS_CLUT_ENTRIES; ++i) {
        u32 value = LocalHalf(firstHalf + (swizzled ? ClutSwizzle(i) : i));
        clut[i] = texaAlpha ? GsExpand16(value, texa) : GsExpand16Bit80(value);
    }
}

void convertDirect(const Tex0Reg& tex0, u32* out) {
    const u32 row = GsTextureRowLength(tex0);
    for (u32 y = 0; y < tex0.TH; ++y) {
        // The source steps by the row length and the output by TW, so rows that are wider in
        // memory come out packed tightly.
        for (u32 x = 0; x < tex0.TW; ++x) out[y * tex0.TW + x] = LocalWord(tex0.TBP0 + y * row + x);
    }
}

void convert24(const Tex0Reg& tex0, const TexaReg& texa, u32* out) {
    const u32 row = GsTextureRowLength(tex0);
    for (u32 y = 0; y < tex0.TH; ++y) {
        for (u32 x = 0; x < tex0.TW; ++x) out[y * tex0.TW + x] = GsExpand24(LocalWord(tex0.TBP0 + y * row + x), texa);
    }
}

void convert16(const Tex0Reg& tex0, const TexaReg& texa, u32* out) {
    const u32 row = GsTextureRowLength(tex0);
    for (u32 y = 0; y < tex0.TH; ++y) {
        for (u32 x = 0; x < tex0.TW; ++x) {
            out[y * tex0.TW + x] = GsExpand16(LocalWord(tex0.TBP0 + y * row + x) & 0xFFFF, texa);
        }
    }
}

void convert8(const Tex0Reg& tex0, const u32* clut, u32* out) {
    const u32 row = GsTextureRowLength(tex0);
    // There is one byte per texel, so a texel's byte address is 4×TBP0 plus y times the row length
    // plus x.
    const u32 firstByte = tex0.TBP0 * 4;
    for (u32 y = 0; y < tex0.TH; ++y) {
        for (u32 x = 0; x < tex0.TW; ++x) out[y * tex0.TW + x] = clut[LocalByte(firstByte + y * row + x)];
    }
}

void convert4(const Tex0Reg& tex0, const u32* clut, u32* out) {
    const u32 row = GsTextureRowLength(tex0);
    const u32 firstByte = tex0.TBP0 * 4;
    for (u32 y = 0; y < tex0.TH; ++y) {
        const u32 rowByte = firstByte + y * (row / 2);
        for (u32 x = 0; x < tex0.TW; ++x) {
            // Two texels share a byte, low nibble first: x = 3 reads the high nibble of byte 1.
            u32 pair = LocalByte(rowByte + x / 2);
            out[y * tex0.TW + x] = clut[(x & 1) ? (pair >> 4) : (pair & 0xF)];
        }
    }
}

}  // namespace

u32 GsExpand24(u32 word, const TexaReg& texa) {
    return (word & 0xFFFFFF) | ((alpha24((word & 0xFFFFFF) == 0, texa) & 0xFF) << 24);
}

u32 GsExpand16(u32 value, const TexaReg& texa) {
    // The alpha bit wins over the black test.
    u32 alpha = (value & 0x8000) ? texa.TA1 : alpha24((value & 0x7FFF) == 0, texa);
    return colour16(value, alpha);
}

u32 GsExpand16Bit80(u32 value) { return colour16(value, (value & 0x8000) ? 0x80 : 0); }

void GsBuildClut(const Tex0Reg& tex0, const TexaReg& texa, const TexclutReg& texclut, u32* clut) {
    const bool eightBit = tex0.PSM == PSMT8;
    if (tex0.CSM == 1) {
        // CSM 1 reads a linear 16-bit CLUT at word COU + CBW×COV past CBP. Only PSMT8 takes its
        // alpha from TEXA, while PSMT4 gets 0x80 or 0.
        u32 firstWord = texclut.CBW * texclut.COV + texclut.COU + tex0.CBP;
        clutFromPacked16(firstWord * 2, false, eightBit, texa, clut);
        return;
    }
    if (tex0.CPSM != 0) {
        // A 16-bit CLUT with CSM 0 is read at swizzled positions, with alpha 0x80 or 0.
        clutFromPacked16(tex0.CBP * 2, true, false, texa, clut);
        return;
    }
    if (eightBit) {
        // A 32-bit CLUT for PSMT8 is 256 words at swizzled positions.
        for (u32 i = 0; i < GS_CLUT_ENTRIES; ++i) clut[i] = LocalWord(tex0.CBP + ClutSwizzle(i));
        return;
    }
    // A 32-bit CLUT for PSMT4 is 16 words in order, and the other entries are zero.
    for (u32 i = 0; i < GS_CLUT_ENTRIES; ++i) clut[i] = i < 16 ? LocalWord(tex0.CBP + i) : 0;
}

bool GsTextureUploadsAsStored(u32 psm) { return psm != PSMCT24 && psm != PSMCT16 && psm != PSMT8 && psm != PSMT4; }

bool GsTextureFitsInLocalMemory(const Tex0Reg& tex0) {
    // One past the last texel's word: TBP0 0 with a row length of 64, TW 64 and TH 64 gives 4096,
    // which still fits.
    const u64 lastWord = u64(tex0.TBP0) + u64(tex0.TH - 1) * GsTextureRowLength(tex0) + tex0.TW;
    return lastWord <= GS_LOCAL_MEMORY_WORDS;
}

void GsConvertTexture(const Tex0Reg& tex0, const TexaReg& texa, const TexclutReg& texclut, u32* out) {
    u32 clut[GS_CLUT_ENTRIES];
    switch (tex0.PSM) {
    case PSMCT24: convert24(tex0, texa, out); break;
    case PSMCT16: convert16(tex0, texa, out); break;
    case PSMT8:
        GsBuildClut(tex0, texa, texclut, clut);
        convert8(tex0, clut, out);
        break;
    case PSMT4:
        GsBuildClut(tex0, texa, texclut, clut);
        convert4(tex0, clut, out);
        break;
    default: convertDirect(tex0, out); break;
    }
}
