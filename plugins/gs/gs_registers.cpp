/*
 * Decodes GS register writes into GsRegs and passes their effect on at once. General registers
 * arrive by number through GsWriteRegister and a table of handlers; privileged registers arrive by
 * address through the 32- and 64-bit write functions. Handlers store the decoded fields, several
 * of them scaled, then call into GL state, the vertex queue, the texture cache, transfers or
 * presentation. PRIM's CTXT chooses which of the two contexts is current and is re-read after
 * every general write. Full DISPFB writes and FRAME writes also fill a display history that speed
 * mode uses to tell hidden buffers from shown ones.
 */
#include "plugins/gs/gs_registers.h"

#include "plugins/gs/gs_events.h"
#include "plugins/gs/gs_gl_state.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_present.h"
#include "plugins/gs/gs_texture_cache.h"
#include "plugins/gs/gs_transfer.h"
#include "plugins/gs/gs_vertex_queue.h"

GsRegisterFile GsRegs;

namespace {

using GsRegisterHandler = void (*)(u64 value);

// Extracts count bits starting at bit first; count must stay below 64 for the mask shift to be
// defined. E.g. bits(0xAB0, 4, 8) gives 0xAB.
u32 bits(u64 value, int first, int count) { return u32((value >> first) & ((u64(1) << count) - 1)); }

// Only the low bit of CTXT is used, giving context 0 or 1.
void selectContextFromPrim() { GsRegs.currentContext = CurrentPrim().CTXT & 1; }

// ---- Primitive attributes.

void decodeAttributes(PrimAttributes& prim, u64 value) {
    // PRIM and PRMODE share this bit layout for bits 3-10, so both decode through here; the type
    // in bits 0-2 is left alone.
    prim.IIP = bits(value, 3, 1);
    prim.TME = bits(value, 4, 1);
    prim.FGE = bits(value, 5, 1);
    prim.ABE = bits(value, 6, 1);
    prim.AA1 = bits(value, 7, 1);
    prim.FST = bits(value, 8, 1);
    prim.CTXT = bits(value, 9, 1);
    prim.FIX = bits(value, 10, 1);
}

// GL state is updated first, then the context is chosen from the new CTXT, and then the vertex
// queue restarts.
void attributesTakeEffect() {
    GlApplyPrimitiveAttributes(CurrentPrim());
    selectContextFromPrim();
    GsQueueRestart();
}

// The type is always stored, but the attribute bits count only while AC is 1; otherwise PRMODE
// supplies them.
void PRIM(u64 value) {
    PrimAttributes& prim = CurrentPrim();
    prim.type = bits(value, 0, 3);
    if (GsRegs.AC != 1) return;
    decodeAttributes(prim, value);
    attributesTakeEffect();
}

// AC is copied to currentPrim, so the record that PRIM and PRMODE write switches with it, and the
// context is then chosen again from that record's CTXT.
void PRMODECONT(u64 value) {
    GsRegs.AC = bits(value, 0, 1);
    GsRegs.currentPrim = GsRegs.AC;
    selectContextFromPrim();
}

void PRMODE(u64 value) {
    // Ignored while AC is 1, when PRIM's own attribute bits are used.
    if (GsRegs.AC == 1) return;
    decodeAttributes(CurrentPrim(), value);
    attributesTakeEffect();
}

// ---- Vertex data.

void RGBAQ(u64 value) { GsQueueRgbaq(value); }
void ST(u64 value) { GsQueueSt(value); }
void UV(u64 value) { GsQueueUv(value); }
// The flag is true for the 2 variants and false for the 3 variants, and the queue uses it to tell
// them apart.
void XYZF2(u64 value) { GsQueueXyzf(value, true); }
void XYZ2(u64 value) { GsQueueXyz(value, true); }
void XYZF3(u64 value) { GsQueueXyzf(value, false); }
void XYZ3(u64 value) { GsQueueXyz(value, false); }
// The fog value is the top byte of the register, kept as a float from 0 to 255.
void FOG(u64 value) { GsRegs.fogValue = float(bits(value, 56, 8)); }

// ---- Per-context registers.

void writeTex0(int index, u64 value) {
    Tex0Reg& tex0 = GsRegs.context[index].TEX0;
    // Buffer pointer and width are scaled by 64; e.g. a TBP0 field of 5 gives 320, and a TBW field
    // of 10 gives 640.
    tex0.TBP0 = bits(value, 0, 14) * 64;
    tex0.TBW = bits(value, 14, 6) * 64;
    tex0.PSM = bits(value, 20, 6);
    // Width and height are stored as powers of two from 4-bit exponents; e.g. an exponent of 12
    // still gives 1024.
    u32 widthLog = bits(value, 26, 4), heightLog = bits(value, 30, 4);
    // The console's limit is 1024 texels a side.
    tex0.TW = 1u << (widthLog > 10 ? 10 : widthLog);
    tex0.TH = 1u << (heightLog > 10 ? 10 : heightLog);
    tex0.TCC = bits(value, 34, 1);
    tex0.TFX = bits(value, 35, 2);
    tex0.CBP = bits(value, 37, 14) * 64;
    tex0.CPSM = bits(value, 51, 4);
    tex0.CSM = bits(value, 55, 1);
    // CSA is scaled by 16 and CBP by 64.
    tex0.CSA = bits(value, 56, 5) * 16;
    tex0.CLD = bits(value, 61, 3);
    // The texture cache is told after every TEX0 write, once all fields are decoded, for either
    // context.
    GsTextureSelect(tex0);
}
void TEX0_1(u64 value) { writeTex0(0, value); }
void TEX0_2(u64 value) { writeTex0(1, value); }

void writeClamp(int index, u64 value) {
    ClampReg& clamp = GsRegs.context[index].CLAMP;
    clamp.WMS = bits(value, 0, 2);
    clamp.WMT = bits(value, 2, 2);
    clamp.MINU = bits(value, 4, 10);
    clamp.MAXU = bits(value, 14, 10);
    clamp.MINV = bits(value, 24, 10);
    clamp.MAXV = bits(value, 34, 10);
    // Wrap goes to GL for whichever context was written, not only the current one; TEX1 and ALPHA
    // below do the same.
    GlSetTextureWrap(clamp);
}
void CLAMP_1(u64 value) { writeClamp(0, value); }
void CLAMP_2(u64 value) { writeClamp(1, value); }

void writeTex1(int index, u64 value) {
    Tex1Reg& tex1 = GsRegs.context[index].TEX1;
    tex1.LCM = bits(value, 0, 1);
    tex1.MXL = bits(value, 2, 3);
    tex1.MMAG = bits(value, 5, 1);
    tex1.MMIN = bits(value, 6, 3);
    tex1.MTBA = bits(value, 9, 1);
    tex1.L = bits(value, 19, 2);
    tex1.K = bits(value, 36, 8);
    GlSetTextureFilters(tex1);
}
void TEX1_1(u64 value) { writeTex1(0, value); }
void TEX1_2(u64 value) { writeTex1(1, value); }

void writeTex2(int index, u64 value) {
    Tex2Reg& tex2 = GsRegs.context[index].TEX2;
    // Only the format and palette fields are decoded, and CBP and CSA are stored as their raw
    // fields, without TEX0's scaling.
    tex2.PSM = bits(value, 20, 6);
    tex2.CBP = bits(value, 37, 14);
    tex2.CPSM = bits(value, 51, 4);
    tex2.CSM = bits(value, 55, 1);
    tex2.CSA = bits(value, 56, 5);
    tex2.CLD = bits(value, 61, 3);
}
void TEX2_1(u64 value) { writeTex2(0, value); }
void TEX2_2(u64 value) { writeTex2(1, value); }

void writeXyOffset(int index, u64 value) {
    // Taking bits from 4 onwards keeps the integer part of the 12.4 fixed-point offset; e.g.
    // 0x8000 gives 0x800, which is 2048.
    GsRegs.context[index].XYOFFSET.OFX = bits(value, 4, 12);
    GsRegs.context[index].XYOFFSET.OFY = bits(value, 36, 12);
}
void XYOFFSET_1(u64 value) { writeXyOffset(0, value); }
void XYOFFSET_2(u64 value) { writeXyOffset(1, value); }

void writeMiptbp(MiptbpReg& mip, u64 value) {
    // Three levels packed 20 bits apart, each a 14-bit base followed by a 6-bit width, all stored
    // unscaled.
    for (int level = 0; level < 3; ++level) {
        mip.TBP[level] = bits(value, 20 * level, 14);
        mip.TBW[level] = bits(value, 20 * level + 14, 6);
    }
}
void MIPTBP1_1(u64 value) { writeMiptbp(GsRegs.context[0].MIPTBP1, value); }
void MIPTBP1_2(u64 value) { writeMiptbp(GsRegs.context[1].MIPTBP1, value); }
void MIPTBP2_1(u64 value) { writeMiptbp(GsRegs.context[0].MIPTBP2, value); }
void MIPTBP2_2(u64 value) { writeMiptbp(GsRegs.context[1].MIPTBP2, value); }

void writeScissor(int index, u64 value) {
    // Four 11-bit coordinates, spaced 16 bits apart.
    ScissorReg& scissor = GsRegs.context[index].SCISSOR;
    scissor.x0 = bits(value, 0, 11);
    scissor.x1 = bits(value, 16, 11);
    scissor.y0 = bits(value, 32, 11);
    scissor.y1 = bits(value, 48, 11);
}
void SCISSOR_1(u64 value) { writeScissor(0, value); }
void SCISSOR_2(u64 value) { writeScissor(1, value); }

void writeAlpha(int index, u64 value) {
    AlphaReg& alpha = GsRegs.context[index].ALPHA;
    alpha.A = bits(value, 0, 2);
    alpha.B = bits(value, 2, 2);
    alpha.C = bits(value, 4, 2);
    alpha.D = bits(value, 6, 2);
    alpha.FIX = bits(value, 32, 8);
    if (alpha.FIX == 0x80) alpha.FIX = 0xFF;  // 0x80 is 1.0 on the console
    GlApplyBlend(alpha);
}
void ALPHA_1(u64 value) { writeAlpha(0, value); }
void ALPHA_2(u64 value) { writeAlpha(1, value); }

void writeTest(int index, u64 value) {
    TestReg& test = GsRegs.context[index].TEST;
    test.ATE = bits(value, 0, 1);
    test.ATST = bits(value, 1, 3);
    // AREF is scaled to 0..1 for glAlphaFunc; e.g. 128 gives about 0.502.
    test.AREF = float(bits(value, 4, 8)) / 255.0f;
    test.AFAIL = bits(value, 12, 2);
    test.DATE = bits(value, 14, 1);
    test.DATM = bits(value, 15, 1);
    test.ZTE = bits(value, 16, 1);
    test.ZTST = bits(value, 17, 2);
    GlApplyAlphaTest(test);
    GlApplyDepthTest(test);
}
void TEST_1(u64 value) { writeTest(0, value); }
void TEST_2(u64 value) { writeTest(1, value); }

void writeFrame(int index, u64 value) {
    FrameReg& frame = GsRegs.context[index].FRAME;
    // The base field is multiplied by 2048 and the width field by 64, with WidthReciprocal of the
    // width stored alongside.
    frame.base = bits(value, 0, 9) * 2048;
    frame.width = bits(value, 16, 6) * 64;
    frame.reciprocal = WidthReciprocal(frame.width);
    frame.PSM = bits(value, 24, 6);
    frame.FBMSK = u32(value >> 32);
    DisplayHistory& history = GsRegs.history;
    // Compatibility mode presents at every FRAME write and marks it, so the next full DISPFB write
    // skips its own present.
    if (!GsSpeedMode()) {
        GsPresent();
        history.justPresented = true;
    }
    // After a DISPFB has been recorded, up to two FRAME bases are kept from the context whose
    // index equals firstCircuit, filling frameBase[0] and frameBase[1] for the hidden-buffer test.
    if (history.dispfbRecorded && history.frameCount < 2 && history.firstCircuit == index) {
        history.frameBase[history.frameCount] = frame.base;
        history.framePsm[history.frameCount] = frame.PSM;
        ++history.frameCount;
        history.frameRecorded = 1;
    }
}
void FRAME_1(u64 value) { writeFrame(0, value); }
void FRAME_2(u64 value) { writeFrame(1, value); }

// Only ZBUF's pixel format is kept.
void ZBUF_1(u64 value) { GsRegs.context[0].ZBUF.PSM = bits(value, 24, 4); }
void ZBUF_2(u64 value) { GsRegs.context[1].ZBUF.PSM = bits(value, 24, 4); }

// ---- Global registers.

void TEXCLUT(u64 value) {
    GsRegs.TEXCLUT.CBW = bits(value, 0, 6);
    GsRegs.TEXCLUT.COU = bits(value, 6, 6);
    GsRegs.TEXCLUT.COV = bits(value, 12, 10);
}

void SCANMSK(u64 value) { GsRegs.SCANMSK = bits(value, 0, 2); }

void TEXA(u64 value) {
    GsRegs.TEXA.TA0 = bits(value, 0, 8);
    GsRegs.TEXA.AEM = bits(value, 15, 1);
    GsRegs.TEXA.TA1 = bits(value, 32, 8);
}

void FOGCOL(u64 value) {
    GsRegs.fogColour[0] = float(bits(value, 0, 8)) / 255.0f;
    GsRegs.fogColour[1] = float(bits(value, 8, 8)) / 255.0f;
    GsRegs.fogColour[2] = float(bits(value, 16, 8)) / 255.0f;
    // Alpha is fixed at 1, and the colour goes to GL straight away.
    GsRegs.fogColour[3] = 1.0f;
    GlSetFogColour(GsRegs.fogColour);
}

void DTHE(u64 value) {
    GsRegs.DTHE = bits(value, 0, 1);
    // Only the bit is stored; dithering goes off whatever value was written.
    GlDitherOff();
}

void COLCLAMP(u64 value) { GsRegs.COLCLAMP = bits(value, 0, 1); }
void PABE(u64 value) { GsRegs.PABE = bits(value, 0, 1); }

void BITBLTBUF(u64 value) {
    BitbltbufReg& blit = GsRegs.BITBLTBUF;
    // The old destination format is saved before it is overwritten. Bases and widths are scaled by
    // 64, and each width gets its reciprocal.
    GsRegs.previousDPSM = blit.DPSM;
    blit.SBP = bits(value, 0, 14) * 64;
    blit.SBW = bits(value, 16, 6) * 64;
    blit.SBWReciprocal = WidthReciprocal(blit.SBW);
    blit.SPSM = bits(value, 24, 6);
    blit.DBP = bits(value, 32, 14) * 64;
    blit.DBW = bits(value, 48, 6) * 64;
    blit.DBWReciprocal = WidthReciprocal(blit.DBW);
    blit.DPSM = bits(value, 56, 6);
}

void TRXPOS(u64 value) {
    TrxposReg& position = GsRegs.TRXPOS;
    position.SSAX = bits(value, 0, 11);
    position.SSAY = bits(value, 16, 11);
    position.DSAX = bits(value, 32, 11);
    position.DSAY = bits(value, 48, 11);
    position.DIR = bits(value, 59, 2);
    // transferX and transferY restart at the destination corner on every TRXPOS write.
    GsRegs.transferX = position.DSAX;
    GsRegs.transferY = position.DSAY;
}

void TRXREG(u64 value) {
    GsRegs.TRXREG.RRW = bits(value, 0, 12);
    GsRegs.TRXREG.RRH = bits(value, 32, 12);
}

void TRXDIR(u64 value) {
    GsRegs.XDIR = bits(value, 0, 2);
    // The transfer code is called as soon as the direction is written, using BITBLTBUF, TRXPOS and
    // TRXREG as they stand, so those must be written first.
    GsTransferDirectionWritten();
}

// Accepted and ignored: unassigned numbers, TEXFLUSH, DIMX, FBA and the rest.
void NI(u64) {}

// Indexed by register number, eight to a line.
const GsRegisterHandler kGeneralRegisters[GS_GENERAL_REGISTERS] = {
    PRIM,      RGBAQ,     ST,        UV,        XYZF2,      XYZ2,       TEX0_1,  TEX0_2,   // 0x00
    CLAMP_1,   CLAMP_2,   FOG,       NI,        XYZF3,      XYZ3,       NI,      NI,       // 0x08
    NI,        NI,        NI,        NI,        TEX1_1,     TEX1_2,     TEX2_1,  TEX2_2,   // 0x10
    XYOFFSET_1, XYOFFSET_2, PRMODECONT, PRMODE, TEXCLUT,    NI,         NI,      NI,       // 0x18
    NI,        NI,        SCANMSK,   NI,        NI,         NI,         NI,      NI,       // 0x20
    NI,        NI,        NI,        NI,        NI,         NI,         NI,      NI,       // 0x28
    NI,        NI,        NI,        NI,        MIPTBP1_1,  MIPTBP1_2,  MIPTBP2_1, MIPTBP2_2, // 0x30
    NI,        NI,        NI,        TEXA,      NI,         FOGCOL,     NI,      NI,       // 0x38
    SCISSOR_1, SCISSOR_2, ALPHA_1,   ALPHA_2,   NI,         DTHE,       COLCLAMP, TEST_1,  // 0x40
    TEST_2,    PABE,      NI,        NI,        FRAME_1,    FRAME_2,    ZBUF_1,  ZBUF_2,   // 0x48
    BITBLTBUF, TRXPOS,    TRXREG,    TRXDIR,                                               // 0x50
};

// BITBLTBUF through TRXDIR are accepted even while GsTargetHidden drops other general writes.
bool isTransferRegister(u32 number) { return number >= GS_BITBLTBUF && number <= GS_TRXDIR; }

// ---- Privileged registers.

void writeDispfb(int circuit, u64 value, bool fullWrite) {
    DispfbReg& dispfb = GsRegs.DISPFB[circuit];
    // The base is in units of 2048 and the width in units of 64. A 32-bit write reaches only the
    // low word, so DBX and DBY become 0 and neither a present nor a history update happens.
    dispfb.base = bits(value, 0, 9) * 2048;
    dispfb.width = bits(value, 9, 6) * 64;
    dispfb.reciprocal = WidthReciprocal(dispfb.width);
    dispfb.PSM = bits(value, 15, 5);
    dispfb.DBX = fullWrite ? bits(value, 32, 11) : 0;
    dispfb.DBY = fullWrite ? bits(value, 43, 11) : 0;
    if (!fullWrite) return;
    DisplayHistory& history = GsRegs.history;
    // Compatibility mode presents at a full DISPFB write unless a FRAME write has just done so,
    // and clears that mark.
    if (!GsSpeedMode()) {
        if (history.justPresented) {
            history.justPresented = false;
        } else {
            GsPresent();
        }
    }
    // The first full write records on either circuit and claims it as firstCircuit; after that,
    // only that circuit records, up to two bases in all.
    bool sameFirstCircuit = history.firstCircuit == circuit && history.dispfbCount < 2;
    if (!history.dispfbRecorded || sameFirstCircuit) {
        history.dispfbBase[history.dispfbCount] = dispfb.base;
        history.dispfbPsm[history.dispfbCount] = dispfb.PSM;
        ++history.dispfbCount;
        history.dispfbRecorded = true;
        history.firstCircuit = circuit;
    }
}

void writeDisplay(int circuit, u64 value) {
    DisplayReg& display = GsRegs.DISPLAY[circuit];
    // MAGH and MAGV are stored plus 1 so they can divide directly, turning positions and sizes
    // into pixels; e.g. a DW field of 2559 with a MAGH field of 3 gives (2559 + 1) / 4 = 640.
    display.MAGH = bits(value, 23, 4) + 1;
    display.MAGV = bits(value, 59, 2) + 1;
    display.DX = bits(value, 0, 12) / display.MAGH;
    display.DY = bits(value, 12, 11) / display.MAGV;
    display.DW = (bits(value, 32, 12) + 1) / display.MAGH;
    display.DH = (bits(value, 44, 11) + 1) / display.MAGV;
    // The order matters because GsApplyView uses the sx and sy just computed, and it ends with a
    // swap.
    GsUpdateScale();
    GsApplyView();
}

// The event bits (0-4) clear where a 1 is written; they live in GsEvents.
void writeCsr(u64 value) {
    GsClearCsrEvents(value);
    CsrReg& csr = GsRegs.CSR;
    csr.FLUSH = bits(value, 8, 1);
    csr.RESET = bits(value, 9, 1);
    csr.NFIELD = bits(value, 12, 1);
    csr.FIELD = bits(value, 13, 1);
    csr.FIFO = bits(value, 14, 2);
    csr.REV = bits(value, 16, 4);
    csr.ID = bits(value, 24, 4);
    // RESET reinitialises the whole register file and the events, including the CSR just written.
    if (csr.RESET) GsRegistersResetState();
}

void writeBgColour(u64 value) {
    GsRegs.bgColour[0] = float(bits(value, 0, 8)) / 255.0f;
    GsRegs.bgColour[1] = float(bits(value, 8, 8)) / 255.0f;
    GsRegs.bgColour[2] = float(bits(value, 16, 8)) / 255.0f;
}

void initialDisplay(DisplayReg& display, u32 height) { display = DisplayReg{0, 0, 640, height, 1, 1}; }

void initialDispfb(DispfbReg& dispfb) {
    dispfb.width = 640;
    dispfb.reciprocal = WidthReciprocal(640);
    dispfb.DBX = dispfb.DBY = 0;
}

}  // namespace

void GsRegistersInitialState() {
    // Zeroes every register and the history, then sets the non-zero defaults: both circuits'
    // display and framebuffer at width 640, AC 1 so that PRIM carries attributes, and TEXA fields
    // filled with ones.
    GsRegs = GsRegisterFile{};
    GsEventsReset();
    GsRegs.currentContext = 0;
    GsRegs.circuit = 0;
    for (int circuit = 0; circuit < 2; ++circuit) {
        initialDisplay(GsRegs.DISPLAY[circuit], 480);
        initialDispfb(GsRegs.DISPFB[circuit]);
    }
    GsRegs.AC = 1;
    GsRegs.currentPrim = 0;
    GsRegs.TEXA = TexaReg{0xFFFFFFFF, 1, 0xFFFFFFFF};
    // -1 is non-zero, so GsTargetHidden's check on frameRecorded passes from the start. A
    // firstCircuit of -1 matches no circuit until the first full DISPFB write sets it.
    GsRegs.history.frameRecorded = -1;
    GsRegs.history.firstCircuit = -1;
}

void GsRegistersResetState() {
    // Starts from the initial state, then differs in a display height of 200, a FRAME width of 640
    // in both contexts, and SMODE2.INT 0.
    GsRegistersInitialState();
    for (int i = 0; i < 2; ++i) {
        GsRegs.DISPLAY[i].DH = 200;
        GsRegs.context[i].FRAME.width = 640;
        GsRegs.context[i].FRAME.reciprocal = WidthReciprocal(640);
        GsRegs.DISPFB[i].base = 0;
    }
    GsRegs.SMODE2.INT = 0;
}

// True in speed mode when the current DISPFB base and FRAME base both differ from the second
// recorded ones; while it holds, GsWriteRegister drops general writes other than transfers.
bool GsTargetHidden() {
    const DisplayHistory& history = GsRegs.history;
    return GsSpeedMode() && history.frameRecorded != 0 && CurrentDispfb().base != history.dispfbBase[1] &&
           CurrentContext().FRAME.base != history.frameBase[1];
}

void GsWriteRegister(u32 number, u64 value) {
    // SIGNAL through LABEL are handled by the event code.
    if (number >= GS_SIGNAL && number <= GS_LABEL) {
        GsWriteEventRegister(number, value);
        return;
    }
    // Numbers past the table are ignored.
    if (number >= GS_GENERAL_REGISTERS) return;
    if (!isTransferRegister(number) && GsTargetHidden()) return;
    kGeneralRegisters[number](value);
    // CTXT is re-read after every write, so a context change takes effect even through handlers
    // that do not reselect it themselves.
    selectContextFromPrim();
}

void GsWritePrivileged64(u32 address, u64 value) {
    // Only the bits kept by GS_PHYSICAL_MASK select the register.
    switch (address & GS_PHYSICAL_MASK) {
    // Bit 1 of the value is kept as the selected circuit.
    case GS_PMODE: GsRegs.circuit = bits(value, 1, 1); break;
    case GS_SMODE2:
        GsRegs.SMODE2.INT = bits(value, 0, 1);
        GsRegs.SMODE2.FFMD = bits(value, 1, 1);
        GsRegs.SMODE2.DPMS = bits(value, 2, 2);
        break;
    case GS_DISPFB1: writeDispfb(0, value, true); break;
    case GS_DISPFB2: writeDispfb(1, value, true); break;
    case GS_DISPLAY1: writeDisplay(0, value); break;
    case GS_DISPLAY2: writeDisplay(1, value); break;
    case GS_BGCOLOR: writeBgColour(value); break;
    case GS_CSR: writeCsr(value); break;
    case GS_IMR: GsEvents.IMR = value; break;
    case GS_SIGLBLID:
        GsEvents.SIGID = u32(value);
        GsEvents.LBLID = u32(value >> 32);
        break;
    default: break;
    }
}

void GsWritePrivileged32(u32 address, u32 value) {
    switch (address & GS_PHYSICAL_MASK) {
    // The 32-bit form takes bit 0, inverted: a bit 0 of 1 gives circuit 0.
    case GS_PMODE: GsRegs.circuit = 1 - (value & 1); break;
    case GS_DISPFB1: writeDispfb(0, value, false); break;
    case GS_DISPFB2: writeDispfb(1, value, false); break;
    case GS_BGCOLOR: writeBgColour(value); break;
    // A 32-bit CSR write only clears event bits; the other CSR fields keep their values.
    case GS_CSR: GsClearCsrEvents(value); break;
    case GS_IMR: GsEvents.IMR = value; break;
    // Only SIGID is written; LBLID keeps its value.
    case GS_SIGLBLID: GsEvents.SIGID = value; break;
    default: break;
    }
}

u64 GsReadPrivileged64(u32 address) {
    switch (address & GS_PHYSICAL_MASK) {
    case GS_CSR_READ:
        // Every read of this address flips bit 13, so repeated reads see it alternate.
        GsRegs.fieldToggle ^= 1;
        return u64(GsRegs.fieldToggle) << 13;
    case GS_CSR: return GsEvents.csrEvents;
    case GS_IMR: return GsEvents.IMR;
    case GS_SIGLBLID: return (u64(GsEvents.LBLID) << 32) | GsEvents.SIGID;
    default: return 0;
    }
}

u32 GsReadPrivileged32(u32 address) {
    // Unlisted addresses read as 0.
    switch (address & GS_PHYSICAL_MASK) {
    case GS_CSR: return GsEvents.csrEvents;
    case GS_IMR: return u32(GsEvents.IMR);
    case GS_SIGLBLID: return GsEvents.SIGID;
    default: return 0;
    }
}
