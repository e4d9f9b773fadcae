// GIF tag walking, and hostile packets against guard pages.
#include <bit>

#include "gs_test_support.h"
#include "plugins/gs/gs_exports.h"
#include "plugins/gs/gs_gif.h"
#include "plugins/gs/gs_vertex_queue.h"
#include "tests/support/guarded_buffer.h"

using namespace gs_test;
using zorvan_test::GuardedBuffer;

namespace {

// Each test starts from reset registers, queue and GIF state.
class GsGifWalk : public ::testing::Test {
protected:
    void SetUp() override { ResetPureState(); }
};

// Raw bits of a float, as packed ST and Q words carry them.
u32 FloatBits(float value) { return std::bit_cast<u32>(value); }

}  // namespace

// NREG 0 means sixteen A+D descriptors: the sixteenth write leaves OFX at 16, and the following
// TEXCLUT shows the next tag was read at the right place.
TEST_F(GsGifWalk, NregZeroMeansSixteenDescriptors) {
    GifPacket packet;
    packet.Tag(1, false, 0, 0, 0xEEEEEEEEEEEEEEEEull);
    for (u32 i = 1; i <= 16; ++i) packet.Ad(GS_XYOFFSET_1, u64(i) << 4);
    packet.AdTag(1).Ad(GS_TEXCLUT, 5);
    packet.Send();
    EXPECT_EQ(GsRegs.context[0].XYOFFSET.OFX, 16u);
    EXPECT_EQ(GsRegs.TEXCLUT.CBW, 5u) << "the tag after the sixteen items is read as a tag";
}

// Three 64-bit REGLIST values fill one and a half quadwords; the last high half is padding, so
// CLAMP ends with WMS 3 from the third value.
TEST_F(GsGifWalk, ReglistWithAnOddItemCountSkipsTheLastHighHalf) {
    GifPacket packet;
    packet.Tag(3, false, 1, 1, GS_CLAMP_1)  // three CLAMP_1 values: two quadwords
        .Quadword(1, 0, 2, 0)
        .Quadword(3, 0, 0xFFFFFFFF, 0xFFFFFFFF);
    packet.AdTag(1).Ad(GS_TEXCLUT, 7);
    packet.Send();
    EXPECT_EQ(GsRegs.context[0].CLAMP.WMS, 3u);
    EXPECT_EQ(GsRegs.TEXCLUT.CBW, 7u);
}

// Packed ST takes Q from its third word, and the packed RGBAQ after it leaves that Q in place.
TEST_F(GsGifWalk, PackedStKeepsItsQForTheFollowingRgbaq) {
    GifPacket packet;
    packet.Tag(1, false, 0, 2, 0x12)  // ST, then RGBAQ
        .Quadword(FloatBits(0.5f), FloatBits(0.25f), FloatBits(2.0f), 0)
        .Quadword(10, 20, 30, 40);
    packet.Send();
    EXPECT_EQ(GsQueue.slot[0].Q, FloatBits(2.0f));
    EXPECT_EQ(GsQueue.slot[0].S, FloatBits(0.5f));
    EXPECT_FLOAT_EQ(GsQueue.R[0], 10.0f / 255);
}

// The static counter lets a capture-free lambda serve as a draw routine. Bit 15 of word 3 (ADC)
// turns XYZF2 into XYZF3, so three vertices fill and empty the queue without a draw.
TEST_F(GsGifWalk, PackedXyzf2WithAdcWritesXyzf3) {
    int draws = 0;
    static int* counter;
    counter = &draws;
    GsDrawRoutine saved = GsDrawTable[GS_PRIM_TRIANGLE];
    GsDrawTable[GS_PRIM_TRIANGLE] = [] { ++*counter; };
    GifPacket packet;
    packet.Tag(3, false, 0, 1, 0x4, true, GS_PRIM_TRIANGLE)
        .Quadword(16, 16, 0x100, 0x8000)
        .Quadword(32, 16, 0x100, 0x8000)
        .Quadword(16, 32, 0x100, 0x8000);
    packet.Send();
    GsDrawTable[GS_PRIM_TRIANGLE] = saved;
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(GsQueue.count, 0u) << "the queue still advances";
    packet.words.clear();
    // X word 16 is 1.0 in 12.4, so X is 1; Z word 0x100 yields 0x10, and fog comes out 0.
    packet.Tag(1, false, 0, 1, 0x4).Quadword(16, 16, 0x100, 0x8000);
    packet.Send();
    EXPECT_EQ(GsQueue.slot[0].F, 0u);
    EXPECT_EQ(GsQueue.slot[0].Z, 0x10u);
    EXPECT_EQ(GsQueue.slot[0].X, 1u);
}

// After TRXDIR 2 (a local copy), the IMAGE tag's loop count is not read as data, so the next
// quadword is taken as a tag.
TEST_F(GsGifWalk, ImageTagAfterALocalCopyExpectsATagNext) {
    GifPacket packet;
    packet.AdTag(1).Ad(GS_TRXDIR, 2);
    packet.Tag(1, false, 2, 0, 0);
    packet.AdTag(1).Ad(GS_TEXCLUT, 9);
    packet.Send();
    EXPECT_EQ(GsRegs.TEXCLUT.CBW, 9u);
    EXPECT_EQ(GsRegs.XDIR, 0u);
}

// A tag announcing two items but sending one leaves nothing pending: the next transfer begins at a
// tag.
TEST_F(GsGifWalk, EveryTransferStartsWithATag) {
    GifPacket first;
    first.Tag(2, false, 0, 1, 0xE).Ad(GS_TEXCLUT, 1);  // announces two items, sends one
    first.Send();
    GifPacket second;
    second.AdTag(1).Ad(GS_TEXCLUT, 2);
    second.Send();
    EXPECT_EQ(GsRegs.TEXCLUT.CBW, 2u);
    EXPECT_EQ(GsGif.state, u32(GIF_EXPECT_TAG));
}

// PRE with REGLIST writes PRIM only through GSgifTransfer2.
TEST_F(GsGifWalk, PreWritesPrimForEveryFormatOnlyInTransfer2) {
    GifPacket packet;
    packet.Tag(1, true, 1, 1, 0xF, true, GS_PRIM_SPRITE).Quadword(0, 0, 0, 0);
    packet.Send();
    EXPECT_EQ(CurrentPrim().type, 0u) << "GSgifTransfer does not honour PRE for REGLIST";
    GSgifTransfer2(packet.words.data());
    EXPECT_EQ(CurrentPrim().type, GS_PRIM_SPRITE);
}

// Nothing after the EOP tag's data is read, so the third write never happens.
TEST_F(GsGifWalk, Transfer2StopsAfterTheEopTag) {
    GifPacket packet;
    packet.AdTag(1).Ad(GS_TEXCLUT, 1);
    packet.AdTag(1, true).Ad(GS_TEXCLUT, 2);
    packet.AdTag(1).Ad(GS_TEXCLUT, 3);
    GSgifTransfer2(packet.words.data());
    EXPECT_EQ(GsRegs.TEXCLUT.CBW, 2u);
}

// Tags that promise more data than the transfer holds, in every format.
TEST_F(GsGifWalk, HostileTagsNeverReadPastTheTransfer) {
    const u32 formats[] = {0, 1, 2};
    for (u32 flg : formats) {
        GuardedBuffer buffer(2 * 16);
        u32* words = buffer.as<u32>();
        // FLG sits in bits 26-27 of the second word and NREG 0 in bits 28-31; NLOOP 0x7FFF
        // promises far more data than the two quadwords hold.
        u32 w1 = (flg << 26) | (0u << 28);
        words[0] = 0x7FFF;
        words[1] = w1;
        words[2] = 0xEEEEEEEE;
        words[3] = 0xEEEEEEEE;
        words[6] = GS_TEXCLUT;
        GSgifTransfer(words, 2);
        EXPECT_EQ(GsGif.state, u32(GIF_EXPECT_TAG)) << "format " << flg;
    }
}

TEST_F(GsGifWalk, Transfer2ReadsAtMostVu1DataMemory) {
    GuardedBuffer buffer(GIF_PACKET_LIMIT_QUADWORDS * 16);
    u32* words = buffer.as<u32>();
    // Empty PACKED tags without EOP all the way to the end of the 16 KiB...
    GSgifTransfer2(words);
    // ...and a tag at the last quadword that promises more.
    words[4 * (GIF_PACKET_LIMIT_QUADWORDS - 1)] = 0x7FFF;
    // A REGLIST tag (FLG 1) with NLOOP 0x7FFF at the final quadword of VU1 data memory.
    words[4 * (GIF_PACKET_LIMIT_QUADWORDS - 1) + 1] = 1u << 26;
    GSgifTransfer2(words);
    SUCCEED();
}

TEST_F(GsGifWalk, AdWithARegisterNumberBeyondTheTableIsIgnored) {
    // Register numbers 0xFF and 0x7F are skipped, and the TEXCLUT write after them still takes
    // effect.
    GifPacket::Registers({{0xFF, ~u64(0)}, {0x7F, ~u64(0)}, {GS_TEXCLUT, 4}}).Send();
    EXPECT_EQ(GsRegs.TEXCLUT.CBW, 4u);
}
