// Texel conversion, CLUT building and alpha expansion from local memory.
#include <vector>

#include "gs_test_support.h"
#include "plugins/gs/gs_local_memory.h"
#include "plugins/gs/gs_texture_convert.h"

using namespace gs_test;

namespace {

// Each test begins with ResetPureState because the tests write GSLocalMemory and GsRegs directly,
// and the conversion and CLUT functions read them.
class GsTexels : public ::testing::Test {
protected:
    void SetUp() override { ResetPureState(); }

    // Only the named TEX0 fields are set and the rest stay value-initialised, so CBP, CPSM and CSM
    // are 0 unless a CLUT test passes them.
    static Tex0Reg Texture(u32 tbp0, u32 tbw, u32 psm, u32 tw, u32 th, u32 cbp = 0, u32 cpsm = 0, u32 csm = 0) {
        Tex0Reg tex0{};
        tex0.TBP0 = tbp0;
        tex0.TBW = tbw;
        tex0.PSM = psm;
        tex0.TW = tw;
        tex0.TH = th;
        tex0.CBP = cbp;
        tex0.CPSM = cpsm;
        tex0.CSM = csm;
        return tex0;
    }

    // The output holds one u32 per texel, TW x TH in all, indexed row by row: with TW 4, texels[4
    // + 2] is row 1, column 2. The converter reads the current TEXA and TEXCLUT from GsRegs, so
    // tests set those first.
    static std::vector<u32> Convert(const Tex0Reg& tex0) {
        std::vector<u32> out(tex0.TW * tex0.TH);
        GsConvertTexture(tex0, GsRegs.TEXA, GsRegs.TEXCLUT, out.data());
        return out;
    }

    // Local memory is an array of 32-bit words, so halfword n is in word n / 2, with an odd n in
    // bits 16 to 31. For example, halfIndex 8193 rewrites the high half of word 4096 and keeps its
    // low half.
    static void SetHalf(u32 halfIndex, u16 value) {
        u32& word = GSLocalMemory[halfIndex / 2];
        u32 shift = (halfIndex & 1) * 16;
        word = (word & ~(0xFFFFu << shift)) | (u32(value) << shift);
    }
};

// TA0 0x40 and TA1 0x90 differ, so each expected alpha shows which one was chosen, and AEM 1 makes
// black give alpha 0.
constexpr TexaReg kTexa = {0x40, 1, 0x90};

}  // namespace

TEST_F(GsTexels, AlphaExpansionOfDirectColours) {
    struct Case {
        const char* what;
        u32 value;
        bool sixteenBit;
        u32 expected;
    };
    // For 16-bit values, each 5-bit channel is shifted left by 3, and the low five bits land in
    // the lowest byte. So 0x7FFF gives 31 << 3 = 0xF8 in all three bytes, and 0x0421 has 1 in each
    // channel, giving 0x08 in each byte.
    const Case cases[] = {
        {"24-bit black gets alpha 0 with AEM", 0x00000000, false, 0x00000000},
        {"24-bit colour gets TA0", 0xAA123456, false, 0x40123456},
        {"16-bit with the alpha bit gets TA1 even when black", 0x8000, true, 0x90000000},
        {"16-bit black without the alpha bit gets 0", 0x0000, true, 0x00000000},
        {"16-bit colour without the alpha bit gets TA0", 0x7FFF, true, 0x40F8F8F8},
        {"16-bit channels shift left by 3", 0x0421, true, 0x40080808},
    };
    for (const Case& c : cases) {
        u32 got = c.sixteenBit ? GsExpand16(c.value, kTexa) : GsExpand24(c.value, kTexa);
        EXPECT_EQ(got, c.expected) << c.what;
    }
    // With AEM cleared, black is no longer special and takes TA0 like any other colour.
    TexaReg noBlackTest = kTexa;
    noBlackTest.AEM = 0;
    EXPECT_EQ(GsExpand24(0, noBlackTest), 0x40000000u);
    // GsExpand16Bit80 takes no TEXA: the alpha bit becomes 0x80 and its absence becomes 0, while
    // the channels still shift by 3.
    EXPECT_EQ(GsExpand16Bit80(0x8000), 0x80000000u);
    EXPECT_EQ(GsExpand16Bit80(0x001F), 0x000000F8u);
}

TEST_F(GsTexels, DirectFormatsReadRowsTbwApart) {
    for (u32 y = 0; y < 2; ++y) {
        // Each word holds its row in bits 8 to 15 and its column in the low byte, so a texel's
        // value shows which word it was read from. The 0xFF in bits 16 to 23 checks that the
        // colour bytes survive.
        for (u32 x = 0; x < 64; ++x) GSLocalMemory[1000 + y * 64 + x] = (y << 8) | x | 0x00FF0000;
    }
    GsRegs.TEXA = kTexa;
    // PSMCT24 replaces the top byte with TA0, while PSMCT32 keeps the stored alpha, which is 0
    // here. Row 1 is read from 1000 + 64, so TBW 64 puts rows 64 words apart.
    std::vector<u32> texels = Convert(Texture(1000, 64, PSMCT24, 4, 2));
    EXPECT_EQ(texels[1], 0x40FF0001u);
    EXPECT_EQ(texels[4 + 2], 0x40FF0102u);
    texels = Convert(Texture(1000, 64, PSMCT32, 4, 2));
    EXPECT_EQ(texels[4 + 3], 0x00FF0103u);
}

TEST_F(GsTexels, ClutOf32BitEntriesExchangesIndexBits3And4) {
    const u32 cbp = 4096;
    // Each CLUT word holds its own index, so clut[i] names the position it was taken from.
    // Exchanging bits 3 and 4 swaps 8 (binary 01000) with 16 (binary 10000), while 7 and 24 have
    // both bits equal and stay put.
    for (u32 i = 0; i < 256; ++i) GSLocalMemory[cbp + i] = i;
    u32 clut[256];
    GsBuildClut(Texture(0, 64, PSMT8, 8, 8, cbp), kTexa, GsRegs.TEXCLUT, clut);
    EXPECT_EQ(clut[8], 16u);
    EXPECT_EQ(clut[16], 8u);
    EXPECT_EQ(clut[7], 7u);
    EXPECT_EQ(clut[24], 24u);
    GsBuildClut(Texture(0, 64, PSMT4, 8, 8, cbp), kTexa, GsRegs.TEXCLUT, clut);
    for (u32 i = 0; i < 16; ++i) EXPECT_EQ(clut[i], i) << "PSMT4 takes the 16 words in order";
}

TEST_F(GsTexels, ClutOf16BitEntries) {
    const u32 cbp = 4096;
    // Entry 16 is red with the alpha bit set and entry 8 is full green. With CSM 0 the same
    // exchange applies, so clut[8] reads 0x801F and clut[16] reads 0x03E0, whose green 0x1F << 3
    // gives 0xF800.
    for (u32 i = 0; i < 256; ++i) SetHalf(cbp * 2 + i, u16(i == 16 ? 0x801F : i == 8 ? 0x03E0 : 0));
    u32 clut[256];
    GsBuildClut(Texture(0, 64, PSMT8, 8, 8, cbp, 2, 0), kTexa, GsRegs.TEXCLUT, clut);
    EXPECT_EQ(clut[8], 0x800000F8u) << "entry 8 reads position 16; alpha bit gives 0x80";
    EXPECT_EQ(clut[16], 0x0000F800u);
    // Stored one after another from CBW x COV + COU + CBP, not exchanged.
    TexclutReg texclut = {2, 3, 5};
    // This is 2 x 5 + 3 + 4096 = 4109 words, and the halfword starting at start * 2 is entry 0.
    // That makes the two SetHalf calls entries 1 and 2.
    const u32 start = 2 * 5 + 3 + cbp;
    SetHalf(start * 2 + 1, 0x801F);
    SetHalf(start * 2 + 2, 0x001F);
    GsBuildClut(Texture(0, 64, PSMT8, 8, 8, cbp, 2, 1), kTexa, texclut, clut);
    EXPECT_EQ(clut[1], 0x900000F8u) << "PSMT8 alpha by TEXA";
    EXPECT_EQ(clut[2], 0x400000F8u);
    GsBuildClut(Texture(0, 64, PSMT4, 8, 8, cbp, 2, 1), kTexa, texclut, clut);
    EXPECT_EQ(clut[1], 0x800000F8u) << "PSMT4 alpha 0x80 or 0";
    EXPECT_EQ(clut[2], 0x000000F8u);
}

TEST_F(GsTexels, IndexedTexelsThroughTheClut) {
    const u32 cbp = 4096, base = 1024;
    // Only indices 0 to 7 go through the PSMT8 table here, and the bit exchange leaves those in
    // place. PSMT4 takes its 16 in order, so index 0xF reaches entry 15.
    for (u32 i = 0; i < 16; ++i) GSLocalMemory[cbp + i] = 0xA0000000u + i;
    // PSMT8: bytes 4 x TBP0 + y x TBW + x.
    GSLocalMemory[base] = 0x03020100;
    // Row 1 begins 64 bytes on, which is 16 words. The bytes are little-endian within a word, so
    // texel (3, 1) is 0x07.
    GSLocalMemory[base + 64 / 4] = 0x07060504;
    std::vector<u32> texels = Convert(Texture(base, 64, PSMT8, 4, 2, cbp));
    EXPECT_EQ(texels[1], 0xA0000001u);
    EXPECT_EQ(texels[4 + 3], 0xA0000007u);
    // PSMT4: low nibble first, rows TBW / 2 bytes apart.
    GSLocalMemory[base] = 0x00004321;
    // With PSMT4, row 1 begins TBW / 2 = 32 bytes on, which is 8 words. 0x4321 yields nibbles 1,
    // 2, 3, 4 from the low end.
    GSLocalMemory[base + 32 / 4] = 0x0000000F;
    texels = Convert(Texture(base, 64, PSMT4, 4, 2, cbp));
    EXPECT_EQ(texels[0], 0xA0000001u);
    EXPECT_EQ(texels[1], 0xA0000002u);
    EXPECT_EQ(texels[2], 0xA0000003u);
    EXPECT_EQ(texels[4], 0xA000000Fu);
}

TEST_F(GsTexels, ReadsWrapAtTheEndOfLocalMemory) {
    GSLocalMemory[0] = 0x11223344;
    GSLocalMemory[GS_LOCAL_MEMORY_WORDS - 1] = 0x55667788;
    // The texture starts at the last word, so its second texel comes from word 0.
    const Tex0Reg tex0 = Texture(GS_LOCAL_MEMORY_WORDS - 1, 64, PSMCT32, 2, 1);
    EXPECT_FALSE(GsTextureFitsInLocalMemory(tex0));
    std::vector<u32> texels = Convert(tex0);
    EXPECT_EQ(texels[0], 0x55667788u);
    EXPECT_EQ(texels[1], 0x11223344u);
    // Starting one word earlier, the two texels end exactly at the last word and fit.
    EXPECT_TRUE(GsTextureFitsInLocalMemory(Texture(GS_LOCAL_MEMORY_WORDS - 2, 64, PSMCT32, 2, 1)));
    EXPECT_FALSE(GsTextureFitsInLocalMemory(Texture(0x3FFF * 64, 63 * 64, PSMCT32, 1024, 1024)));
    // The largest indexed descriptions stay inside too.
    for (u32 psm : {PSMT8, PSMT4, PSMCT16, PSMCT24}) {
        // The CLUT base and the TEXCLUT fields are at their largest too. The loop asserts nothing
        // and passes when each conversion completes.
        Tex0Reg big = Texture(0x3FFF * 64, 63 * 64, psm, 1024, 1024, 0x3FFF * 64, 0, 1);
        GsRegs.TEXCLUT = TexclutReg{63, 63, 1023};
        Convert(big);
    }
}
