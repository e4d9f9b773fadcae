// Multimedia instructions: decode tables and the quadword loads and stores.
#include "base/debug_switches.h"
#include "ee/r5900_int_trace.h"
#include "ee/r5900_mmi.h"
#include "ee/r5900_table_macros.h"
#include "ee/r5900_tables.h"
#include "memory/r5900_memory.h"

// clang-format off
#define SPECIAL2_LIST(X, XN, XB, XBN) \
    X(MADD)    X(MADDU)   X(NI)      X(NI)      X(PLZCW)   X(NI)      X(NI)      X(NI) \
    X(MMI0)    X(MMI2)    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(MFHI1)   X(MTHI1)   X(MFLO1)   X(MTLO1)   X(NI)      X(NI)      X(NI)      X(NI) \
    X(MULT1)   X(MULTU1)  X(DIV1)    X(DIVU1)   X(NI)      X(NI)      X(NI)      X(NI) \
    X(MADD1)   X(MADDU1)  X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(MMI1)    X(MMI3)    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(PMFHL)   X(PMTHL)   X(NI)      X(NI)      X(PSLLH)   X(NI)      X(PSRLH)   X(PSRAH) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(PSLLW)   X(NI)      X(PSRLW)   X(PSRAW)

// Indexed by the sa field through MMI0 below, with eight codes to a row: PPACW sits in row 2, slot
// 3, so it is code 19. Each NI entry runs NotImplemented, which prints the opcode and pauses the
// machine instead of raising an exception.
#define MMI0_LIST(X, XN, XB, XBN) \
    X(PADDW)   X(PSUBW)   X(PCGTW)   X(PMAXW)   X(PADDH)   X(PSUBH)   X(PCGTH)   X(PMAXH) \
    X(PADDB)   X(PSUBB)   X(PCGTB)   X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(PADDSW)  X(PSUBSW)  X(PEXTLW)  X(PPACW)   X(PADDSH)  X(PSUBSH)  X(PEXTLH)  X(PPACH) \
    X(PADDSB)  X(PSUBSB)  X(PEXTLB)  X(PPACB)   X(NI)      X(NI)      X(PEXT5)   X(PPAC5)

// Codes 0, 8 and 9 and most of rows 1 to 3 are empty here; PABSW is code 1 and QFSRV is code 27.
#define MMI1_LIST(X, XN, XB, XBN) \
    X(NI)      X(PABSW)   X(PCEQW)   X(PMINW)   X(PADSBH)  X(PABSH)   X(PCEQH)   X(PMINH) \
    X(NI)      X(NI)      X(PCEQB)   X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(PADDUW)  X(PSUBUW)  X(PEXTUW)  X(NI)      X(PADDUH)  X(PSUBUH)  X(PEXTUH)  X(NI) \
    X(PADDUB)  X(PSUBUB)  X(PEXTUB)  X(QFSRV)   X(NI)      X(NI)      X(NI)      X(NI)

// Row 0 starts at code 0, so PDIVBW, in row 3 slot 5, is code 29.
#define MMI2_LIST(X, XN, XB, XBN) \
    X(PMADDW)  X(NI)      X(PSLLVW)  X(PSRLVW)  X(PMSUBW)  X(NI)      X(NI)      X(NI) \
    X(PMFHI)   X(PMFLO)   X(PINTH)   X(NI)      X(PMULTW)  X(PDIVW)   X(PCPYLD)  X(NI) \
    X(PMADDH)  X(PHMADH)  X(PAND)    X(PXOR)    X(PMSUBH)  X(PHMSBH)  X(NI)      X(NI) \
    X(NI)      X(NI)      X(PEXEH)   X(PREVH)   X(PMULTH)  X(PDIVBW)  X(PEXEW)   X(PROT3W)

// POR and PNOR, codes 18 and 19, are the only entries in row 2.
#define MMI3_LIST(X, XN, XB, XBN) \
    X(PMADDUW) X(NI)      X(NI)      X(PSRAVW)  X(NI)      X(NI)      X(NI)      X(NI) \
    X(PMTHI)   X(PMTLO)   X(PINTEH)  X(NI)      X(PMULTUW) X(PDIVUW)  X(PCPYUD)  X(NI) \
    X(NI)      X(NI)      X(POR)     X(PNOR)    X(NI)      X(NI)      X(NI)      X(NI) \
    X(NI)      X(NI)      X(PEXCH)   X(PCPYH)   X(NI)      X(NI)      X(PEXCW)   X(NI)

// clang-format on

ZV_DEFINE_OPCODE_TABLE(SPECIAL2_LIST, special2_opc, debug_special2_opc, special2_opc_branches, 64)
ZV_DEFINE_OPCODE_TABLE(MMI0_LIST, Special2_MMI0, debug_Special2_MMI0, Special2_MMI0_branches, 32)
ZV_DEFINE_OPCODE_TABLE(MMI1_LIST, Special2_MMI1, debug_Special2_MMI1, Special2_MMI1_branches, 32)
ZV_DEFINE_OPCODE_TABLE(MMI2_LIST, Special2_MMI2, debug_Special2_MMI2, Special2_MMI2_branches, 32)
ZV_DEFINE_OPCODE_TABLE(MMI3_LIST, Special2_MMI3, debug_Special2_MMI3, Special2_MMI3_branches, 32)

void SPECIAL2() { special2_opc[funct()](); }
// Second-level dispatch: SPECIAL2 functions 8, 40, 9 and 41 reach MMI0 to MMI3, and sa then picks
// one of that table's 32 handlers.
void MMI0() { Special2_MMI0[sa()](); }
void MMI1() { Special2_MMI1[sa()](); }
void MMI2() { Special2_MMI2[sa()](); }
void MMI3() { Special2_MMI3[sa()](); }

// The address is used as it is: the low four bits are not cleared.
void LQ() {
    if (debug_op)
        FormatTrace("%8.8llx: lq %s,%4llx(%s)", tracePc(), debug_r5900_reg[rt()], traceHex(imm()),
                    debug_r5900_reg[rs()]);
    // The quadword is read at gpr(rs) plus the sign-extended offset, and the offset is handed to
    // the reader separately from the base.
    Reg128 value{};
    MipsMemoryRead(&value, DataType::DQ, gpr(rs()), s32(simm()));
    // setGpr128 drops the write when rt is register 0, so memory is still read but the register
    // stays zero.
    setGpr128(rt(), value);
    MipsCpu.PC += 4;
}

void SQ() {
    if (debug_op)
        FormatTrace("%8.8llx: sq %s,%4llx(%s)", tracePc(), debug_r5900_reg[rt()], traceHex(imm()),
                    debug_r5900_reg[rs()]);
    // All 128 bits of rt are stored, taken straight from the register array rather than through
    // gpr().
    MipsMemoryWrite(MipsCpu.GPR[rt()], DataType::DQ, gpr(rs()), s32(simm()));
    MipsCpu.PC += 4;
}
