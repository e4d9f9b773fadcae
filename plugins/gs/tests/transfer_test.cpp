// Host-to-local transfers into local memory, the destination test and the
// texture-cache dirty marks, without OpenGL.
#include <vector>

#include "gs_test_support.h"
#include "plugins/gs/gs_local_memory.h"
#include "plugins/gs/gs_texture_cache.h"
#include "plugins/gs/gs_transfer.h"

using namespace gs_test;

namespace {

// TearDown calls GsTextureCacheRelease because AddCacheEntry allocates GsTextures.entries.
class GsLocalTransfer : public ::testing::Test {
protected:
    void SetUp() override { ResetPureState(); }
    void TearDown() override { GsTextureCacheRelease(); }

    // BITBLTBUF, TRXPOS, TRXREG, TRXDIR and one IMAGE tag of `pixels`.
    static void Transfer(u32 dbp, u32 dbw, u32 dpsm, u32 dsax, u32 dsay, u32 rrw, u32 rrh,
                         const std::vector<u32>& words) {
        GifPacket packet;
        // The four register writes come through one A+D tag, before the image data that uses them.
        packet.AdTag(4)
            .Ad(GS_BITBLTBUF, Bitbltbuf(0, 0, 0, dbp, dbw, dpsm))
            .Ad(GS_TRXPOS, Trxpos(0, 0, dsax, dsay))
            .Ad(GS_TRXREG, Trxreg(rrw, rrh))
            .Ad(GS_TRXDIR, 0);
        // The word count is rounded up to whole quadwords and the tail is padded with zeros. For
        // example, 6 words become 2 quadwords with 2 zero words.
        u32 quadwords = u32((words.size() + 3) / 4);
        packet.Tag(quadwords, true, 2, 0, 0);
        std::vector<u32> padded = words;
        padded.resize(quadwords * 4);
        for (u32 q = 0; q < quadwords; ++q) packet.Quadword(padded[4 * q], padded[4 * q + 1], padded[4 * q + 2], padded[4 * q + 3]);
        packet.Send();
    }

    static void AddCacheEntry(u32 tbp0, u32 tbw, u32 psm, u32 th, u32 cbp) {
        // The first call allocates 16 zeroed entries, and later calls fill the next one.
        if (GsTextures.capacity == 0) {
            GsTextures.entries = static_cast<TextureCacheEntry*>(std::calloc(16, sizeof(TextureCacheEntry)));
            GsTextures.capacity = 16;
        }
        TextureCacheEntry& entry = GsTextures.entries[GsTextures.count++];
        entry = TextureCacheEntry{};
        entry.tex0.TBP0 = tbp0;
        entry.tex0.TBW = tbw;
        entry.tex0.PSM = psm;
        entry.tex0.TH = th;
        entry.tex0.CBP = cbp;
    }
};

// Local memory far from the displayed buffer, in 64-word units.
constexpr u32 kBase = 8000;
// kBase is 8000 units of 64 words, which is word 512000.
constexpr u32 kBaseWord = kBase * 64;

}  // namespace

TEST_F(GsLocalTransfer, Psmct32RectangleFillsItsRowsAndWrapsToItsFirstRow) {
    std::vector<u32> pixels;
    for (u32 i = 1; i <= 8; ++i) pixels.push_back(i);
    // DBW 1 places rows 64 words apart, so the 4 x 2 rectangle at (10, 5) covers words 10 to 13 of
    // rows 5 and 6.
    Transfer(kBase, 1, PSMCT32, 10, 5, 4, 2, pixels);
    const u32 row5 = kBaseWord + 5 * 64 + 10, row6 = kBaseWord + 6 * 64 + 10;
    EXPECT_EQ(GSLocalMemory[row5 + 0], 1u);
    EXPECT_EQ(GSLocalMemory[row5 + 3], 4u);
    EXPECT_EQ(GSLocalMemory[row6 + 0], 5u);
    EXPECT_EQ(GSLocalMemory[row6 + 3], 8u);
    // The words just before and just after the row stay 0, so the rectangle wrote only its own
    // width.
    EXPECT_EQ(GSLocalMemory[row5 + 4], 0u);
    EXPECT_EQ(GSLocalMemory[row5 - 1], 0u);
    // Pixels 9 to 12 go back to row 5.
    Transfer(kBase, 1, PSMCT32, 10, 5, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(GSLocalMemory[row5 + 0], 9u);
    EXPECT_EQ(GSLocalMemory[row5 + 3], 12u);
    // Row 6 still ends in 8, written by pixels 5 to 8 of this transfer, so the four extra pixels
    // reached row 5 only.
    EXPECT_EQ(GSLocalMemory[row6 + 3], 8u);
}

TEST_F(GsLocalTransfer, ZeroBufferWidthStoresNothing) {
    // With DBW 0 no rows are stored. The first 64 words at the destination are checked for the
    // zeros that ResetPureState leaves.
    Transfer(kBase, 0, PSMCT32, 0, 0, 4, 4, std::vector<u32>(16, 0xFFFFFFFF));
    for (u32 i = 0; i < 64; ++i) ASSERT_EQ(GSLocalMemory[kBaseWord + i], 0u);
}

TEST_F(GsLocalTransfer, IndexedUploadKeepsOneKibibytePerTag) {
    std::vector<u32> words(512);
    for (u32 i = 0; i < 512; ++i) words[i] = i + 1;
    // The tag sends 512 words, 2 KiB, but only the first 256 words, 1 KiB, reach memory. Word 256
    // stays 0.
    Transfer(kBase, 1, PSMT8, 0, 0, 64, 32, words);  // 2 KiB
    EXPECT_EQ(GSLocalMemory[kBaseWord], 1u);
    EXPECT_EQ(GSLocalMemory[kBaseWord + 255], 256u);
    EXPECT_EQ(GSLocalMemory[kBaseWord + 256], 0u);
}

TEST_F(GsLocalTransfer, SixteenBitPixelsTakeAWordEach) {
    // The rectangle is 8 pixels wide and the first two words hold 4 of them. Each 16-bit pixel
    // lands in its own word, low half first, so 0x22221111 fills word 0 with 0x1111 and word 1
    // with 0x2222.
    Transfer(kBase, 1, PSMCT16, 0, 0, 8, 1, {0x22221111, 0x44443333, 0, 0});
    EXPECT_EQ(GSLocalMemory[kBaseWord + 0], 0x1111u);
    EXPECT_EQ(GSLocalMemory[kBaseWord + 1], 0x2222u);
    EXPECT_EQ(GSLocalMemory[kBaseWord + 3], 0x4444u);
}

TEST_F(GsLocalTransfer, TwentyFourBitPixelsArePacked) {
    // Pixels 0x030201, 0x060504, 0x090807, 0x0C0B0A.
    Transfer(kBase, 1, PSMCT24, 2, 1, 2, 2, {0x04030201, 0x08070605, 0x0C0B0A09, 0});
    // Each pixel takes 3 bytes of the stream and its top byte is stored as 0xFF. The 2 x 2
    // rectangle at (2, 1) fills rows 1 and 2, which start at +64 and +128.
    EXPECT_EQ(GSLocalMemory[kBaseWord + 64 + 2], 0xFF030201u);
    EXPECT_EQ(GSLocalMemory[kBaseWord + 64 + 3], 0xFF060504u);
    EXPECT_EQ(GSLocalMemory[kBaseWord + 128 + 2], 0xFF090807u);
    EXPECT_EQ(GSLocalMemory[kBaseWord + 128 + 3], 0xFF0C0B0Au);
}

TEST_F(GsLocalTransfer, HostileTransfersStayInsideLocalMemory) {
    const u32 formats[] = {PSMCT32, PSMCT24, PSMCT16, PSMT8, PSMT4, 0x3F};
    std::vector<u32> words(1024, 0xDEADBEEF);
    GuardedLocalMemory guarded;
    // Every destination field is at its largest and 0x3F is not a defined format. The test asserts
    // nothing beyond finishing all six transfers.
    for (u32 format : formats) Transfer(0x3FFF, 63, format, 2047, 2047, 4095, 4095, words);
    SUCCEED();
}

TEST_F(GsLocalTransfer, DestinationInsideTheDisplayedBufferGoesToTheScreen) {
    // With DBP 0 and DBW 10, the test treats columns 0 to 639 and rows 0 to 479 as the displayed
    // area. One column or row further out, or a base at kBase, does not count.
    GsWriteRegister(GS_BITBLTBUF, Bitbltbuf(0, 0, 0, 0, 10, PSMCT32));
    GsWriteRegister(GS_TRXPOS, Trxpos(0, 0, 639, 479));
    EXPECT_TRUE(GsTransferGoesToScreen());
    GsWriteRegister(GS_TRXPOS, Trxpos(0, 0, 640, 0));
    EXPECT_FALSE(GsTransferGoesToScreen());
    GsWriteRegister(GS_TRXPOS, Trxpos(0, 0, 0, 480));
    EXPECT_FALSE(GsTransferGoesToScreen());
    GsWriteRegister(GS_BITBLTBUF, Bitbltbuf(0, 0, 0, kBase, 10, PSMCT32));
    GsWriteRegister(GS_TRXPOS, Trxpos(0, 0, 0, 0));
    EXPECT_FALSE(GsTransferGoesToScreen());
}

TEST_F(GsLocalTransfer, TransfersMarkTheTexturesTheyTouch) {
    const u32 cbp = 400000;  // beyond the displayed buffer
    // The expected marks below show the ranges each entry covers. The PSMT8 entry covers texels up
    // to kBaseWord + 511 and CLUT words up to cbp + 1023. The PSMT4 entry covers only cbp to cbp +
    // 63, and the PSMCT32 entry has no CLUT range.
    AddCacheEntry(kBaseWord, 64, PSMT8, 8, cbp);   // texels kBaseWord ... + 511
    AddCacheEntry(0x90000, 64, PSMT4, 8, cbp);     // 4-bit: 64 CLUT words
    AddCacheEntry(0xA0000, 64, PSMCT32, 8, cbp);   // no CLUT
    struct Case {
        u32 address;
        bool dirty[3];
    };
    const Case cases[] = {
        {kBaseWord + 511, {true, false, false}},
        {kBaseWord + 512, {false, false, false}},
        {cbp + 63, {true, true, false}},
        {cbp + 64, {true, false, false}},
        {cbp + 1023, {true, false, false}},
        {cbp + 1024, {false, false, false}},
    };
    for (const Case& c : cases) {
        // The marks are cleared before each case, so a mark cannot carry over from the previous
        // address.
        for (u32 i = 0; i < GsTextures.count; ++i) GsTextures.entries[i].dirty = 0;
        GsTextureMarkDirty(c.address);
        for (u32 i = 0; i < 3; ++i) EXPECT_EQ(GsTextures.entries[i].dirty != 0, c.dirty[i]) << "address " << c.address << " entry " << i;
    }
    // A transfer marks by its destination start DSAY x DBW + DBP.
    for (u32 i = 0; i < GsTextures.count; ++i) GsTextures.entries[i].dirty = 0;
    // The start is cbp + 15 x 64 = cbp + 960. That is inside the PSMT8 entry's 1024 CLUT words but
    // past the PSMT4 entry's 64.
    Transfer(cbp / 64, 1, PSMCT32, 0, 15, 8, 1, std::vector<u32>(8, 1));  // starts at cbp + 960
    EXPECT_EQ(GsTextures.entries[0].dirty, 1u);
    EXPECT_EQ(GsTextures.entries[1].dirty, 0u);
}
