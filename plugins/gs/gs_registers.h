// The GS register file in decoded form: two drawing contexts, two primitive
// attribute records, two display circuits, the transfer registers and the
// history of displayed buffers that presentation reads. One process-wide
// record, GsRegs. Writes arrive from the GIF packet interpreter (general
// registers) and from the host (privileged registers).
#pragma once

#include "base/types.h"

// General register numbers.
enum GsRegisterNumber : u32 {
    GS_PRIM = 0x00, GS_RGBAQ = 0x01, GS_ST = 0x02, GS_UV = 0x03,
    GS_XYZF2 = 0x04, GS_XYZ2 = 0x05, GS_TEX0_1 = 0x06, GS_TEX0_2 = 0x07,
    GS_CLAMP_1 = 0x08, GS_CLAMP_2 = 0x09, GS_FOG = 0x0A, GS_XYZF3 = 0x0C,
    GS_XYZ3 = 0x0D, GS_TEX1_1 = 0x14, GS_TEX1_2 = 0x15, GS_TEX2_1 = 0x16,
    GS_TEX2_2 = 0x17, GS_XYOFFSET_1 = 0x18, GS_XYOFFSET_2 = 0x19, GS_PRMODECONT = 0x1A,
    GS_PRMODE = 0x1B, GS_TEXCLUT = 0x1C, GS_SCANMSK = 0x22, GS_MIPTBP1_1 = 0x34,
    GS_MIPTBP1_2 = 0x35, GS_MIPTBP2_1 = 0x36, GS_MIPTBP2_2 = 0x37, GS_TEXA = 0x3B,
    GS_FOGCOL = 0x3D, GS_TEXFLUSH = 0x3F, GS_SCISSOR_1 = 0x40, GS_SCISSOR_2 = 0x41,
    GS_ALPHA_1 = 0x42, GS_ALPHA_2 = 0x43, GS_DIMX = 0x44, GS_DTHE = 0x45,
    GS_COLCLAMP = 0x46, GS_TEST_1 = 0x47, GS_TEST_2 = 0x48, GS_PABE = 0x49,
    GS_FBA_1 = 0x4A, GS_FBA_2 = 0x4B, GS_FRAME_1 = 0x4C, GS_FRAME_2 = 0x4D,
    GS_ZBUF_1 = 0x4E, GS_ZBUF_2 = 0x4F, GS_BITBLTBUF = 0x50, GS_TRXPOS = 0x51,
    GS_TRXREG = 0x52, GS_TRXDIR = 0x53,
};
constexpr u32 GS_GENERAL_REGISTERS = 0x54;  // numbers above are accepted and ignored

// Privileged register addresses (physical).
constexpr u32 GS_PMODE = 0x12000000;
constexpr u32 GS_SMODE2 = 0x12000020;
constexpr u32 GS_DISPFB1 = 0x12000070;
constexpr u32 GS_DISPLAY1 = 0x12000080;
constexpr u32 GS_DISPFB2 = 0x12000090;
constexpr u32 GS_DISPLAY2 = 0x120000A0;
constexpr u32 GS_BGCOLOR = 0x120000E0;
constexpr u32 GS_CSR = 0x12001000;
constexpr u32 GS_CSR_READ = 0x12000400;  // where the field bit is read back
constexpr u32 GS_PHYSICAL_MASK = 0x1FFFFFFF;

// Pixel formats.
constexpr u32 PSMCT32 = 0x00, PSMCT24 = 0x01, PSMCT16 = 0x02, PSMCT16S = 0x0A;
constexpr u32 PSMT8 = 0x13, PSMT4 = 0x14, PSMT8H = 0x1B, PSMT4HL = 0x24, PSMT4HH = 0x2C;
constexpr u32 PSMZ32 = 0x0, PSMZ24 = 0x1, PSMZ16 = 0x2, PSMZ16S = 0xA;  // ZBUF.PSM, 4 bits

// Width reciprocal of an empty buffer: keeps "y < reciprocal" tests defined.
constexpr u32 GS_RECIPROCAL_ONE = 0x100000;
inline u32 WidthReciprocal(u32 width) { return width ? GS_RECIPROCAL_ONE / width : GS_RECIPROCAL_ONE; }

// TEX0.TFX: how the texel and the vertex colour combine.
constexpr u32 TFX_MODULATE = 0;    // texel x colour / 0x80
constexpr u32 TFX_DECAL = 1;       // the texel alone
constexpr u32 TFX_HIGHLIGHT = 2;   // texel x colour / 0x80 + vertex alpha
constexpr u32 TFX_HIGHLIGHT2 = 3;  // as HIGHLIGHT, alpha from the texel

struct Tex0Reg {
    u32 TBP0;  // texture base, word address
    u32 TBW;   // buffer width in texels
    u32 PSM;   // texel format
    u32 TW;    // width, power of two up to 1024
    u32 TH;    // height, power of two up to 1024
    u32 TCC;   // texture alpha used
    u32 TFX;   // texture function: 0 modulate, 1 decal, 2 highlight, 3 highlight 2
    u32 CBP;   // CLUT base, word address
    u32 CPSM;  // CLUT format
    u32 CSM;   // CLUT storage mode
    u32 CSA;   // CLUT entry offset
    u32 CLD;   // CLUT load control
};

struct ClampReg {
    u32 WMS, WMT;  // wrap mode: 1 clamp, anything else repeats
    u32 MINU, MAXU, MINV, MAXV;
};

struct Tex1Reg {
    u32 LCM, MXL;
    u32 MMAG;  // 1: linear magnification
    u32 MMIN;  // 1: linear minification
    u32 MTBA, L, K;
};

struct Tex2Reg {
    u32 PSM, CBP, CPSM, CSM, CSA, CLD;
};

struct XyOffsetReg {
    u32 OFX, OFY;  // integer pixels
};

struct MiptbpReg {
    u32 TBP[3], TBW[3];
};

struct ScissorReg {
    u32 x0, y0, x1, y1;  // inclusive window
};

struct AlphaReg {
    u32 A, B, C, D;  // blend selectors (Cv = (A - B) * C + D)
    u32 FIX;         // fixed alpha; 0x80 (1.0) is kept as 0xFF
};

struct TestReg {
    u32 ATE;     // alpha test on
    u32 ATST;    // alpha test function
    float AREF;  // alpha reference, 0..1
    u32 AFAIL, DATE, DATM;
    u32 ZTE;   // depth test on
    u32 ZTST;  // depth function: 0 never, 1 always, 2 greater-equal, 3 greater
};

struct FrameReg {
    u32 base;        // word address
    u32 width;       // pixels
    u32 reciprocal;  // 0x100000 / width
    u32 PSM;
    u32 FBMSK;
};

struct ZbufReg {
    u32 PSM;  // depth format, sets the depth scaling
};

struct DrawContext {
    Tex0Reg TEX0;
    ClampReg CLAMP;
    Tex1Reg TEX1;
    Tex2Reg TEX2;
    XyOffsetReg XYOFFSET;
    MiptbpReg MIPTBP1, MIPTBP2;
    ScissorReg SCISSOR;
    AlphaReg ALPHA;
    TestReg TEST;
    FrameReg FRAME;
    ZbufReg ZBUF;
};

struct PrimAttributes {
    u32 type;  // 0 point ... 6 sprite, 7 reserved
    u32 IIP;   // Gouraud shading
    u32 TME;   // texturing
    u32 FGE;   // fog
    u32 ABE;   // alpha blending
    u32 AA1;   // antialiasing
    u32 FST;   // 1: UV texel coordinates, 0: STQ
    u32 CTXT;  // drawing context
    u32 FIX;
};

struct DispfbReg {
    u32 base;  // word address
    u32 width;
    u32 reciprocal;
    u32 PSM;
    u32 DBX, DBY;
};

struct DisplayReg {
    u32 DX, DY, DW, DH;  // in display pixels (divided by the magnification)
    u32 MAGH, MAGV;
};

struct TexclutReg {
    u32 CBW, COU, COV;
};

struct TexaReg {
    u32 TA0;  // alpha of 24-bit texels and of 16-bit texels without the alpha bit
    u32 AEM;  // black texels get alpha 0
    u32 TA1;  // alpha of 16-bit texels with the alpha bit
};

struct BitbltbufReg {
    u32 SBP, SBW, SBWReciprocal, SPSM;  // source: word address, width, format
    u32 DBP, DBW, DBWReciprocal, DPSM;  // destination
};

struct TrxposReg {
    u32 SSAX, SSAY, DSAX, DSAY, DIR;
};

struct TrxregReg {
    u32 RRW, RRH;  // transfer width and height in pixels
};

struct Smode2Reg {
    u32 INT, FFMD, DPMS;
};

struct CsrReg {
    u32 SIGNAL, FINISH, HSINT, VSINT, EDWINT, FLUSH, RESET, NFIELD, FIELD, FIFO, REV, ID;
};

// The last displayed and drawn buffers, by which Speed mode guesses which
// target is on screen.
struct DisplayHistory {
    u32 dispfbBase[2], dispfbPsm[2];
    u32 dispfbCount;
    bool dispfbRecorded;
    s32 firstCircuit;  // circuit whose DISPFB was recorded first; -1 none
    u32 frameBase[2], framePsm[2];
    u32 frameCount;
    s32 frameRecorded;   // nonzero once a FRAME was recorded; starts at -1
    bool justPresented;  // a FRAME write has just presented (Compatibility mode)
};

struct GsRegisterFile {
    DrawContext context[2];
    u32 currentContext;  // selected from the current attribute record's CTXT
    PrimAttributes prim[2];
    u32 AC;           // PRMODECONT.AC
    u32 currentPrim;  // attribute record in use
    DispfbReg DISPFB[2];
    DisplayReg DISPLAY[2];
    u32 circuit;  // selected display circuit
    TexclutReg TEXCLUT;
    u32 SCANMSK;
    TexaReg TEXA;
    float fogColour[4];
    float fogValue;
    u32 DTHE, COLCLAMP, PABE;
    BitbltbufReg BITBLTBUF;
    u32 previousDPSM;  // DPSM before the last BITBLTBUF write
    TrxposReg TRXPOS;
    TrxregReg TRXREG;
    u32 XDIR;                      // TRXDIR
    u32 transferX, transferY;      // host-to-local cursor
    Smode2Reg SMODE2;
    CsrReg CSR;
    u32 fieldToggle;  // alternates at every CSR read
    float bgColour[3];
    DisplayHistory history;
};

extern GsRegisterFile GsRegs;

inline DrawContext& CurrentContext() { return GsRegs.context[GsRegs.currentContext & 1]; }
inline PrimAttributes& CurrentPrim() { return GsRegs.prim[GsRegs.currentPrim & 1]; }
inline DispfbReg& CurrentDispfb() { return GsRegs.DISPFB[GsRegs.circuit & 1]; }
inline DisplayReg& CurrentDisplay() { return GsRegs.DISPLAY[GsRegs.circuit & 1]; }

// GSinit's state, and the state a CSR reset leaves.
void GsRegistersInitialState();
void GsRegistersResetState();

// One general register write (number 0x00-0xFF, 64-bit value).
void GsWriteRegister(u32 number, u64 value);
// Speed mode drops drawing into a buffer that is not being shown.
bool GsTargetHidden();

// Privileged registers.
void GsWritePrivileged64(u32 address, u64 value);
void GsWritePrivileged32(u32 address, u32 value);
u64 GsReadPrivileged64(u32 address);
u32 GsReadPrivileged32(u32 address);
