// Register decode and the register file's own rules, without OpenGL.
#include <cstring>

#include "gs_test_support.h"
#include "plugins/gs/gs_exports.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/gs/gs_vertex_queue.h"

using namespace gs_test;

namespace {

// Each test starts from the reset register file, an empty queue and zeroed local memory, with no
// OpenGL.
class GsRegisters : public ::testing::Test {
protected:
    void SetUp() override { ResetPureState(); }
};

}  // namespace

TEST_F(GsRegisters, Tex0FieldsDecodeWithSizesLimitedTo1024) {
    // CSA and CLD are ORed in above Tex0's fields, at bits 56 and 61. Stored TBP0, TBW and CBP are
    // the fields times 64 and CSA times 16; TW is 2 to the power twLog but capped, so 15 gives
    // 1024 while 4 gives 16.
    GsWriteRegister(GS_TEX0_2, Tex0(0x123, 5, PSMT8, 15, 4, 1, 2, 0x200, 2, 1) | (u64(3) << 56) | (u64(4) << 61));
    const Tex0Reg& tex0 = GsRegs.context[1].TEX0;
    EXPECT_EQ(tex0.TBP0, 0x123u * 64);
    EXPECT_EQ(tex0.TBW, 5u * 64);
    EXPECT_EQ(tex0.PSM, PSMT8);
    EXPECT_EQ(tex0.TW, 1024u);
    EXPECT_EQ(tex0.TH, 16u);
    EXPECT_EQ(tex0.TCC, 1u);
    EXPECT_EQ(tex0.TFX, 2u);
    EXPECT_EQ(tex0.CBP, 0x200u * 64);
    EXPECT_EQ(tex0.CPSM, 2u);
    EXPECT_EQ(tex0.CSM, 1u);
    EXPECT_EQ(tex0.CSA, 3u * 16);
    EXPECT_EQ(tex0.CLD, 4u);
    EXPECT_EQ(GsRegs.context[0].TEX0.TBP0, 0u) << "TEX0_2 belongs to the second context";
}

TEST_F(GsRegisters, PerContextRegistersDecodeTheirFields) {
    // CLAMP packs WMS and WMT in two bits each, then MINU at bit 4, MAXU at 14, MINV at 24 and
    // MAXV at 34; only MAXV of the ranges is checked.
    GsWriteRegister(GS_CLAMP_1, 2 | (3 << 2) | (5 << 4) | (6 << 14) | (u64(7) << 24) | (u64(8) << 34));
    // OFX 100 carries the fraction 0xF, which the decoded value drops; OFY 200 sits at bit 32
    // behind the same four fraction bits.
    GsWriteRegister(GS_XYOFFSET_1, (u64(100) << 4) | 0xF | (u64(200) << 36));
    GsWriteRegister(GS_SCISSOR_1, Scissor(1, 2, 3, 4));
    GsWriteRegister(GS_ALPHA_1, Alpha(1, 2, 0, 1, 0x80));
    GsWriteRegister(GS_TEST_1, TestBits(1, 5, 0xFF, 1, 3));
    // ZBUF's format field starts at bit 24.
    GsWriteRegister(GS_ZBUF_1, u64(0xA) << 24);
    const DrawContext& context = GsRegs.context[0];
    EXPECT_EQ(context.CLAMP.WMS, 2u);
    EXPECT_EQ(context.CLAMP.WMT, 3u);
    EXPECT_EQ(context.CLAMP.MAXV, 8u);
    EXPECT_EQ(context.XYOFFSET.OFX, 100u);
    EXPECT_EQ(context.XYOFFSET.OFY, 200u);
    EXPECT_EQ(context.SCISSOR.x0, 1u);
    EXPECT_EQ(context.SCISSOR.x1, 2u);
    EXPECT_EQ(context.SCISSOR.y0, 3u);
    EXPECT_EQ(context.SCISSOR.y1, 4u);
    EXPECT_EQ(context.ALPHA.FIX, 0xFFu) << "FIX 0x80 is kept as 0xFF";
    EXPECT_EQ(context.ALPHA.B, 2u);
    EXPECT_EQ(context.TEST.ATST, 5u);
    // AREF 0xFF is stored normalised, as 1.0.
    EXPECT_FLOAT_EQ(context.TEST.AREF, 1.0f);
    EXPECT_EQ(context.TEST.ZTST, 3u);
    EXPECT_EQ(context.ZBUF.PSM, PSMZ16S);
}

TEST_F(GsRegisters, ZeroWidthsGiveTheUnitReciprocal) {
    // FRAME base is FBP times 2048 words; a zero width still gives the reciprocal 0x100000, here
    // for FRAME, both BITBLTBUF widths and both DISPFB registers, reached through 64- and 32-bit
    // writes.
    GsWriteRegister(GS_FRAME_1, Frame(3, 0));
    GsWriteRegister(GS_BITBLTBUF, Bitbltbuf(0, 0, 0, 0, 0, 0));
    GSwrite64(GS_DISPFB1, 0);
    GSwrite32(GS_DISPFB2, 0);
    EXPECT_EQ(GsRegs.context[0].FRAME.reciprocal, 0x100000u);
    EXPECT_EQ(GsRegs.context[0].FRAME.base, 3u * 2048);
    EXPECT_EQ(GsRegs.BITBLTBUF.DBWReciprocal, 0x100000u);
    EXPECT_EQ(GsRegs.BITBLTBUF.SBWReciprocal, 0x100000u);
    EXPECT_EQ(GsRegs.DISPFB[0].reciprocal, 0x100000u);
    EXPECT_EQ(GsRegs.DISPFB[1].reciprocal, 0x100000u);
}

TEST_F(GsRegisters, PrimWithAcZeroChangesOnlyTheType) {
    GsWriteRegister(GS_PRIM, Prim(GS_PRIM_TRIANGLE, 1, 1));
    // Clears AC, so the following PRIM write takes only its type.
    GsWriteRegister(GS_PRMODECONT, 0);
    GsWriteRegister(GS_XYZ2, Xyz2(1, 1));
    GsWriteRegister(GS_PRIM, Prim(GS_PRIM_TRIANGLE_STRIP, 0, 0, 1, 1, 1, 1, 1));
    // The strip type replaces the triangle type, while the FGE and CTXT bits of the same write are
    // dropped and the queued vertex stays.
    EXPECT_EQ(CurrentPrim().type, GS_PRIM_TRIANGLE_STRIP);
    EXPECT_EQ(GsQueue.count, 1u) << "the queue keeps its vertices";
    EXPECT_EQ(CurrentPrim().FGE, 0u);
    EXPECT_EQ(CurrentPrim().CTXT, 0u);
}

TEST_F(GsRegisters, PrmodeActsOnlyWhenAcIsZero) {
    // With AC still 1 from reset, PRMODE writes are ignored.
    GsWriteRegister(GS_PRMODE, Prim(0, 1, 1, 1, 1, 1, 1, 1));
    EXPECT_EQ(GsRegs.prim[0].IIP, 0u) << "AC is 1 after reset: PRMODE is ignored";
    GsWriteRegister(GS_PRMODECONT, 0);
    GsWriteRegister(GS_XYZ2, Xyz2(1, 1));
    // Once AC is 0, PRMODE sets IIP and CTXT (current context 1) but not the type, and the vertex
    // queued just before is discarded.
    GsWriteRegister(GS_PRMODE, Prim(5, 1, 0, 0, 0, 0, 1, 1));
    EXPECT_EQ(GsRegs.prim[0].IIP, 1u);
    EXPECT_EQ(GsRegs.prim[0].type, 0u) << "PRMODE carries no type";
    EXPECT_EQ(GsRegs.currentContext, 1u);
    EXPECT_EQ(GsQueue.count, 0u);
}

TEST_F(GsRegisters, IgnoredRegistersChangeNothing) {
    GsWriteRegister(GS_SCISSOR_1, Scissor(1, 2, 3, 4));
    GsRegisterFile before;
    // A byte copy of the whole register file; each all-ones write below must leave every byte
    // equal to it.
    std::memcpy(&before, &GsRegs, sizeof before);
    for (u32 number :
         {u32(GS_DIMX), u32(GS_FBA_1), u32(GS_FBA_2), u32(GS_TEXFLUSH), 0x0Bu, 0x1Du, 0x54u, 0x5Fu, 0x63u, 0xFFu}) {
        GsWriteRegister(number, ~u64(0));
        EXPECT_EQ(std::memcmp(&before, &GsRegs, sizeof before), 0) << "register 0x" << std::hex << number;
    }
}

TEST_F(GsRegisters, CsrReadsAlternateTheFieldBit) {
    // 64-bit CSR reads alternate 0x2000 and 0, starting with 0x2000 after reset.
    EXPECT_EQ(GSread64(GS_CSR_READ), 0x2000u);
    EXPECT_EQ(GSread64(GS_CSR_READ), 0u);
    EXPECT_EQ(GSread64(GS_CSR_READ), 0x2000u);
    EXPECT_EQ(GSread64(GS_PMODE), 0u);
    EXPECT_EQ(GSread32(GS_CSR_READ), 0u);
}

TEST_F(GsRegisters, DisplaySetsTheViewScale) {
    struct Case {
        u64 smode2;
        u32 dy, dh;  // raw fields (DH field is height - 1)
        u32 magv;
        float expectedSy;
    };
    const Case cases[] = {
        {0, 0, 479, 0, 1.0f},           // 480 lines
        {0, 40, 199, 0, 480.0f / 240},  // DH <= 200: DY + DH
        {3, 0, 447, 0, 480.0f / 224},   // interlaced fields: half of DH
        {3, 40, 199, 0, 480.0f / 120},  // interlaced, DH <= 200: (DY + DH) / 2
        {0, 0, 959, 1, 1.0f},           // MAGV 2: DH 480
    };
    for (const Case& c : cases) {
        GSwrite64(GS_SMODE2, c.smode2);
        // MAGH field 3 means magnification 4 and DW field 2559 a width of 2560 / 4 = 640, so sx is
        // 1. The height is DH + 1 divided by MAGV + 1, halved for interlaced fields and added to
        // DY when it is 200 or less; sy is 480 over it. Second case: 40 + 200 = 240, so sy is 2.
        u64 display = (u64(c.dy) << 12) | (u64(3) << 23) | (u64(2559) << 32) | (u64(c.dh) << 44) | (u64(c.magv) << 59);
        GSwrite64(GS_DISPLAY1, display);
        EXPECT_EQ(GsRegs.DISPLAY[0].MAGH, 4u);
        EXPECT_EQ(GsRegs.DISPLAY[0].DW, 640u);
        EXPECT_FLOAT_EQ(GsPlugin.sx, 1.0f);
        EXPECT_FLOAT_EQ(GsPlugin.sy, c.expectedSy) << "DY " << c.dy << " DH " << c.dh;
    }
}

TEST_F(GsRegisters, PmodeSelectsTheCircuit) {
    GSwrite64(GS_PMODE, 2);
    EXPECT_EQ(GsRegs.circuit, 1u);
    GSwrite32(GS_PMODE, 1);
    EXPECT_EQ(GsRegs.circuit, 0u);
    GSwrite32(GS_PMODE, 0);
    EXPECT_EQ(GsRegs.circuit, 1u);
    GSwrite64(0xB2000000, 0);  // the uncached view of the same register
    EXPECT_EQ(GsRegs.circuit, 0u);
}

TEST_F(GsRegisters, CsrResetGivesTheResetState) {
    GsWriteRegister(GS_FRAME_1, Frame(5, 2));
    GSwrite64(GS_SMODE2, 1);
    // CSR bit 9 resets: both display heights become 200, FRAME goes back to 640 wide at base 0,
    // interlace is cleared and AC and TEXA.AEM return to 1.
    GSwrite64(GS_CSR, 1 << 9);
    EXPECT_EQ(GsRegs.DISPLAY[0].DH, 200u);
    EXPECT_EQ(GsRegs.DISPLAY[1].DH, 200u);
    EXPECT_EQ(GsRegs.context[0].FRAME.width, 640u);
    EXPECT_EQ(GsRegs.context[0].FRAME.base, 0u);
    EXPECT_EQ(GsRegs.SMODE2.INT, 0u);
    EXPECT_EQ(GsRegs.TEXA.AEM, 1u);
    EXPECT_EQ(GsRegs.AC, 1u);
}

TEST_F(GsRegisters, SpeedModeDropsDrawingIntoTheHiddenBuffer) {
    // DISPFB1 with the given FBP and FBW 10 at bit 9.
    auto dispfb = [](u32 fbp) { GSwrite64(GS_DISPFB1, fbp | (10u << 9)); };
    dispfb(1);
    dispfb(2);
    GsWriteRegister(GS_FRAME_1, Frame(3, 10));
    GsWriteRegister(GS_FRAME_1, Frame(4, 10));
    GsWriteRegister(GS_FRAME_2, Frame(7, 10));  // the other circuit is not recorded
    // Only context 1 FRAME writes are recorded, so two of the three count, the second with base 4
    // * 2048.
    EXPECT_EQ(GsRegs.history.frameCount, 2u);
    EXPECT_EQ(GsRegs.history.frameBase[1], 4u * 2048);
    dispfb(1);
    // Buffer 1 is shown while drawing goes to 3, a recorded buffer that is not displayed.
    GsWriteRegister(GS_FRAME_1, Frame(3, 10));
    ASSERT_TRUE(GsTargetHidden());
    GsWriteRegister(GS_SCISSOR_1, Scissor(9, 9, 9, 9));
    EXPECT_EQ(GsRegs.context[0].SCISSOR.x0, 0u) << "dropped";
    GsWriteRegister(GS_TRXREG, Trxreg(7, 8));
    EXPECT_EQ(GsRegs.TRXREG.RRW, 7u) << "transfer registers always pass";
    // fbfix turns the dropping off.
    GsSettings.fbfix = 1;
    GsWriteRegister(GS_SCISSOR_1, Scissor(9, 9, 9, 9));
    EXPECT_EQ(GsRegs.context[0].SCISSOR.x0, 9u) << "Compatibility mode drops nothing";
}

TEST(GsLifecycle, OpenWithoutASlotFailsAndCreatesNoWindow) {
    ASSERT_EQ(GSinit(), 0);
    // With no slot to store the key window in, GSopen fails before any window is made.
    EXPECT_EQ(GSopen(nullptr, "no slot"), -1);
    EXPECT_EQ(GsPlugin.window, nullptr);
    GSshutdown();
}

TEST(GsLifecycle, LibraryIdentity) {
    EXPECT_EQ(PS2EgetLibType(), 1u);
    EXPECT_STREQ(PS2EgetLibName(), "Taverel OpenGL Plugin");
    EXPECT_EQ(PS2EgetLibVersion(), 0x00010005u);
    EXPECT_EQ(GStest(), 0);
}
