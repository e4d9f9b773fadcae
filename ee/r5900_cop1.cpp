// The FPU (COP1): decode tables, moves, loads and stores, condition branches.
#include "base/debug_switches.h"
#include "ee/r5900_cop1.h"
#include "ee/r5900_int_trace.h"
#include "ee/r5900_table_macros.h"
#include "ee/r5900_tables.h"
#include "memory/r5900_memory.h"

// clang-format off
#define COP1_LIST(X, XN, XB, XBN) \
    X(MFC1)    X(NI)      X(CFC1)    X(NI)      X(MTC1)    X(NI)      X(CTC1)    X(NI) \
    XB(BC1)    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(COP1_S)  X(NI)      X(NI)      X(NI)      X(COP1_W)  X(NI)      X(NI)      X(NI) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)

// The four branch forms are chosen by the word's branch-form field. BC1 is already marked in the
// branch column of COP1_LIST, so IsBranchWord stops there and never reaches these entries.
#define COP1_BC1_LIST(X, XN, XB, XBN) \
    XB(BC1F)   XB(BC1T)   XB(BC1FL)  XB(BC1TL)

// Indexed by funct through COP1_S; there are eight rows of eight, and any slot not listed goes to
// NI.
#define COP1_S_LIST(X, XN, XB, XBN) \
    X(ADD_S)   X(SUB_S)   X(MUL_S)   X(DIV_S)   X(SQRT_S)  X(ABS_S)   X(MOV_S)   X(NEG_S) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(RSQRT_S) X(NI) \
    X(ADDA_S)  X(SUBA_S)  X(MULA_S)  X(NI)      X(MADD_S)  X(MSUB_S)  X(MADDA_S) X(MSUBA_S) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(CVT_W_S) X(NI)      X(NI)      X(NI) \
    X(MAX_S)   X(MIN_S)   X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(C_F_S)   X(NI)      X(C_EQ_S)  X(NI)      X(C_OLT_S) X(NI)      X(C_OLE_S) X(NI) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)

// Only funct 0x20 (row four, first slot) converts a word to a single; every other funct is NI.
#define COP1_W_L_LIST(X, XN, XB, XBN) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    XN(CVTS_W, "CVT_S") X(NI)  X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI) \
    X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)      X(NI)
// clang-format on

ZV_DEFINE_OPCODE_TABLE(COP1_LIST, cop1_opc, debug_cop1_opc, cop1_opc_branches, 32)
ZV_DEFINE_OPCODE_TABLE(COP1_BC1_LIST, cop1_bc1_opc, debug_cop1_bc1_opc, cop1_bc1_opc_branches, 4)
ZV_DEFINE_OPCODE_TABLE(COP1_S_LIST, cop1_s_opc, debug_cop1_s_opc, cop1_s_opc_branches, 64)
ZV_DEFINE_OPCODE_TABLE(COP1_W_L_LIST, cop1_W_L_opc, debug_cop1_W_L_opc, cop1_W_L_opc_branches, 64)

void COP1() { cop1_opc[rs()](); }
// The table has four entries, one for each form the branch-form field can select.
void BC1() { cop1_bc1_opc[coprocessorBranchForm(MipsCpu.Opcode)](); }
void COP1_S() { cop1_s_opc[funct()](); }
void COP1_W() { cop1_W_L_opc[funct()](); }

void MFC1() {
    if (debug_op) FormatTrace("%8.8llx: mfc1 %s,%s", tracePc(), debug_r5900_reg[rt()], debug_r5900_cop1_reg[fpuFs()]);
    // The 32-bit register is sign-extended into the 64-bit GPR: 0x80000000 becomes
    // 0xFFFFFFFF80000000. It reads FPR directly, not through FPRPtr.
    setGpr(rt(), signExtend32(MipsCpu.FPR[fpuFs()]));
    MipsCpu.PC += 4;
}

void MTC1() {
    if (debug_op) FormatTrace("%8.8llx: mtc1 %s,%s", tracePc(), debug_r5900_reg[rt()], debug_r5900_cop1_reg[fpuFs()]);
    // Only the low 32 bits of the GPR are kept; the upper half is dropped.
    MipsCpu.FPR[fpuFs()] = u32(gpr(rt()));
    MipsCpu.PC += 4;
}

void CTC1() {
    // Any of the 32 control registers can be written, but CFC1 reads back only index 31. Writing
    // index 31 replaces the condition bit that BC1 tests.
    MipsCpu.FCR[fpuFs()] = u32(gpr(rt()));
    MipsCpu.PC += 4;
}

// FCR31 holds the condition and whatever CTC1 stored; every other control
// register reads the FPU's implementation and revision number, as FCR0 does
// on the console. The word is written sign-extended, as MFC1 does.
void CFC1() {
    if (debug_op) FormatTrace("%8.8llx: cfc1 %s,%lx", tracePc(), debug_r5900_reg[rt()], traceHexLong(fpuFs()));
    const u32 value = fpuFs() == 31 ? u32(MipsCpu.FCR[31]) : FCR0_REVISION;
    setGpr(rt(), signExtend32(value));
    MipsCpu.PC += 4;
}

void LWC1() {
    if (debug_op)
        FormatTrace("%8.8llx: lwc1 %s,%4llx(%s)", tracePc(), debug_r5900_cop1_reg[rt()], traceHex(imm()),
                    debug_r5900_reg[rs()]);
    // The zeroed Reg128 receives the loaded word in UW[0] from address gpr(rs) plus the
    // sign-extended offset.
    Reg128 word{};
    MipsMemoryRead(&word, DataType::W, gpr(rs()), s32(simm()));
    MipsCpu.FPR[rt()] = word.UW[0];
    MipsCpu.PC += 4;
}

// Deliberate: the trace names the register by number ("fp%ld"), unlike LWC1.
void SWC1() {
    if (debug_op)
        FormatTrace("%8.8llx: swc1 fp%ld,%4llx(%s)", tracePc(), long(rt()), traceHex(imm()), debug_r5900_reg[rs()]);
    Reg128 word{};
    word.UW[0] = MipsCpu.FPR[rt()];
    MipsMemoryWrite(word, DataType::W, gpr(rs()), s32(simm()));
    MipsCpu.PC += 4;
}

namespace {

// Every compare writes this one bit. The branch's cc field appears only in the trace, so all cc
// values test the same condition.
bool fpuCondition() { return (MipsCpu.FCR[31] & FCR31_CONDITION) != 0; }

// The four BC1 forms differ only in the condition they branch on and in
// whether a branch not taken skips its delay slot.
void branchOnCondition(const char* mnemonic, bool branchIfSet, bool likely) {
    // The offset counts words from the delay slot: with PC 0x1000 and simm -1, the target is
    // 0x1000 + 4 - 4 = 0x1000, a branch to itself.
    const u64 target = MipsCpu.PC + 4 + (simm() << 2);
    if (debug_op)
        FormatTrace("%8.8llx: %s %lx,%4llx", tracePc(), mnemonic, traceHexLong(branchCc(MipsCpu.Opcode)),
                    traceHex(target));
    BranchIf(fpuCondition() == branchIfSet, target, likely);
}

}  // namespace

void BC1F() { branchOnCondition("bc1f", false, false); }
void BC1T() { branchOnCondition("bc1t", true, false); }
void BC1FL() { branchOnCondition("bc1fl", false, true); }
void BC1TL() { branchOnCondition("bc1tl", true, true); }

void FPUReset() {
    // The arithmetic handlers reach the registers and the accumulator only through FPRPtr and
    // ACCPtr, so these views must be set before any of those handlers runs. The moves, loads and
    // stores use FPR directly.
    for (int i = 0; i < 32; ++i) {
        MipsCpu.FPRPtr[i] = &MipsCpu.FPR[i];
        MipsCpu.FPR[i] = 0;
    }
    MipsCpu.ACCPtr = &MipsCpu.ACC;
    MipsCpu.ACC = 0;
}
