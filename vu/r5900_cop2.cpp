// VU0 in macro mode (COP2): decode tables and dispatch.
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_table_macros.h"
#include "ee/r5900_tables.h"

// clang-format off
#define COP2_LIST(X, XN, XB, XBN) \
    X(NI)          X(cop2_QMFC2)  X(cop2_CFC2)   X(NI)          X(NI)          X(cop2_QMTC2)  X(cop2_CTC2)   X(NI) \
    XB(cop2_BC)    X(NI)          X(NI)          X(NI)          X(NI)          X(NI)          X(NI)          X(NI) \
    X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc) \
    X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc)   X(cop2_Vopc)

// The 64 entries are indexed by the low six bits of the opcode. Each bc handler fills four
// adjacent slots, so both values of the low two bits reach the same handler. Slots 0x3C to 0x3F go
// to Vopc_t60 to Vopc_t63, which decode a second field.
#define COP2_V_LIST(X, XN, XB, XBN) \
    X(VADDbc)      X(VADDbc)      X(VADDbc)      X(VADDbc)      X(VSUBbc)      X(VSUBbc)      X(VSUBbc)      X(VSUBbc) \
    X(VMADDbc)     X(VMADDbc)     X(VMADDbc)     X(VMADDbc)     X(VMSUBbc)     X(VMSUBbc)     X(VMSUBbc)     X(VMSUBbc) \
    X(VMAXbc)      X(VMAXbc)      X(VMAXbc)      X(VMAXbc)      X(VMINIbc)     X(VMINIbc)     X(VMINIbc)     X(VMINIbc) \
    X(VMULbc)      X(VMULbc)      X(VMULbc)      X(VMULbc)      X(VMULq)       X(VMAXi)       X(VMULi)       X(VMINIi) \
    X(VADDq)       X(VMADDq)      X(VADDi)       X(VMADDi)      X(VSUBq)       X(VMSUBq)      X(VSUBi)       X(VMSUBi) \
    X(VADD)        X(VMADD)       X(VMUL)        X(VMAX)        X(VSUB)        X(VMSUB)       X(VOPMSUB)     X(VMINI) \
    X(VIADD)       X(VISUB)       X(VIADDI)      X(NI)          X(VIAND)       X(VIOR)        X(NI)          X(NI) \
    X(VCALLMS)     X(VCALLMSR)    X(NI)          X(NI)          X(Vopc_t60)    X(Vopc_t61)    X(Vopc_t62)    X(Vopc_t63)

// NI8 fills the last row of each 32-entry sub-table, so in all four tables sub-operations 17 to 31
// land on NI.
#define NI8(X) X(NI) X(NI) X(NI) X(NI) X(NI) X(NI) X(NI) X(NI)

// The T60 to T63 tables are indexed by subOperation. Their slots 0 to 3 and 6 hold the same
// handlers in all four tables. Slots 4 and 5 differ: funct 0x3C with sub-operation 4 reaches
// VITOF0, while funct 0x3F with the same sub-operation reaches VITOF15.
#define COP2_T60_LIST(X, XN, XB, XBN) \
    X(VADDAbc)     X(VSUBAbc)     X(VMADDAbc)    X(VMSUBAbc)    X(VITOF0)      X(VFTOI0)      X(VMULAbc)     X(VMULAq) \
    X(VADDAq)      X(VSUBAq)      X(VADDA)       X(VSUBA)       X(VMOVE)       X(VLQI)        X(VDIV)        X(VMTIR) \
    X(VRNEXT)      X(NI)          X(NI)          X(NI)          X(NI)          X(NI)          X(NI)          X(NI) \
    NI8(X)

#define COP2_T61_LIST(X, XN, XB, XBN) \
    X(VADDAbc)     X(VSUBAbc)     X(VMADDAbc)    X(VMSUBAbc)    X(VITOF4)      X(VFTOI4)      X(VMULAbc)     X(VABS) \
    X(VMADDAq)     X(VMSUBAq)     X(VMADDA)      X(VMSUBA)      X(VMR32)       X(VSQI)        X(VSQRT)       X(VMFIR) \
    X(VRGET)       X(NI)          X(NI)          X(NI)          X(NI)          X(NI)          X(NI)          X(NI) \
    NI8(X)

#define COP2_T62_LIST(X, XN, XB, XBN) \
    X(VADDAbc)     X(VSUBAbc)     X(VMADDAbc)    X(VMSUBAbc)    X(VITOF12)     X(VFTOI12)     X(VMULAbc)     X(VMULAi) \
    X(VADDAi)      X(VSUBAi)      X(VMULA)       X(VOPMULA)     X(NI)          X(VLQD)        X(VRSQRT)      X(VILWR) \
    X(VRINIT)      X(NI)          X(NI)          X(NI)          X(NI)          X(NI)          X(NI)          X(NI) \
    NI8(X)

#define COP2_T63_LIST(X, XN, XB, XBN) \
    X(VADDAbc)     X(VSUBAbc)     X(VMADDAbc)    X(VMSUBAbc)    X(VITOF15)     X(VFTOI15)     X(VMULAbc)     X(VCLIP) \
    X(VMADDAi)     X(VMSUBAi)     X(NI)          X(VNOP)        X(NI)          X(VSQD)        X(VWAITQ)      X(VISWR) \
    X(VRXOR)       X(NI)          X(NI)          X(NI)          X(NI)          X(NI)          X(NI)          X(NI) \
    NI8(X)

// clang-format on

ZV_DEFINE_OPCODE_TABLE(COP2_LIST, cop2_opc, debug_pcop2_opc, cop2_opc_branches, 32)
ZV_DEFINE_OPCODE_TABLE(COP2_V_LIST, cop2_V_opc, debug_pcop2_V_opc, cop2_V_opc_branches, 64)
ZV_DEFINE_OPCODE_TABLE(COP2_T60_LIST, cop2_V_t60_opc, debug_cop2_V_t60_opc, cop2_V_t60_opc_branches, 32)
ZV_DEFINE_OPCODE_TABLE(COP2_T61_LIST, cop2_V_t61_opc, debug_cop2_V_t61_opc, cop2_V_t61_opc_branches, 32)
ZV_DEFINE_OPCODE_TABLE(COP2_T62_LIST, cop2_V_t62_opc, debug_cop2_V_t62_opc, cop2_V_t62_opc_branches, 32)
ZV_DEFINE_OPCODE_TABLE(COP2_T63_LIST, cop2_V_t63_opc, debug_cop2_V_t63_opc, cop2_V_t63_opc_branches, 32)

void COP2() { cop2_opc[rs()](); }

// The arithmetic handlers decode from VUOpcode, which VU1 micro mode fills
// in the same way.
void cop2_Vopc() {
    // COP2 reaches this function for rs 16 to 31, since COP2_LIST's last two rows are all
    // cop2_Vopc. The copy must come first, because the handlers and subOperation decode from
    // VUOpcode. Without it they would decode whatever value VUOpcode last held.
    MipsCpu.VUOpcode = MipsCpu.Opcode;
    cop2_V_opc[MipsCpu.VUOpcode & 0x3F]();
}

namespace {
// Bits 6 to 10 give 0 to 31, matching the 32-entry sub-tables. For example, VUOpcode 0x13C has
// funct 0x3C and sub-operation 4, so Vopc_t60 calls cop2_V_t60_opc[4], VITOF0.
u32 subOperation() { return (MipsCpu.VUOpcode >> 6) & 0x1F; }
}  // namespace

// All four dispatchers read the same field; the funct slot that reached each one has already
// chosen the table.
void Vopc_t60() { cop2_V_t60_opc[subOperation()](); }
void Vopc_t61() { cop2_V_t61_opc[subOperation()](); }
void Vopc_t62() { cop2_V_t62_opc[subOperation()](); }
void Vopc_t63() { cop2_V_t63_opc[subOperation()](); }

