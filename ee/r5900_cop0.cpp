// System control coprocessor (COP0): a register file that programs read back,
// the interrupt-enable bit mirrored into the kernel, and the cache tag write.
// There is no exception entry: the kernel delivers interrupts itself.
#include "base/print.h"
#include "ee/r5900_int_trace.h"
#include "ee/r5900_table_macros.h"
#include "ee/r5900_tables.h"
#include "kernel/ps2bios.h"

// clang-format off
#define COP0_OPCODES(OP, OPT) \
    OP(MF0)  OP(NI)   OP(NI)   OP(NI)   OP(MT0)  OP(NI)   OP(NI)   OP(NI)   \
    OP(BC0)  OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   \
    OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)

#define COP0_C0_OPCODES(OP, OPT) \
    OP(NI)   OP(TLBR) OP(TLBWI) OP(NI)  OP(NI)   OP(NI)   OP(TLBWR) OP(NI)  \
    OP(TLBP) OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(ERET) OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(EI)   OP(DI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)

#define COP0_BC0_OPCODES(OP, OPT) \
    OP(BC0F) OP(BC0T) OP(BC0FL) OPT(BC0TL, "BCOT4")
// clang-format on

ZV_DEFINE_OPCODE_TABLE(COP0_OPCODES, cop0_opc, debug_cop0_opc, 32)
ZV_DEFINE_OPCODE_TABLE(COP0_C0_OPCODES, cop0c0_opc, debug_cop0c0_opc, 64)
ZV_DEFINE_OPCODE_TABLE(COP0_BC0_OPCODES, cop0c0_bc0_opc, debug_cop0c0_bc0_opc, 4)

namespace {

constexpr u64 STATUS_EIE = 0x10000;             // interrupt enable
constexpr u32 CACHE_OP_INDEX_STORE_TAG = 0x10;  // the one cache operation with a visible effect
constexpr u64 TAGLO_KEPT_BITS = 0xFFFF;
constexpr u64 TAGLO_VALID = 0x1000;

void next() { MipsCpu.PC += 4; }

}  // namespace

void COP0() { cop0_opc[rs()](); }

void BC0() { cop0c0_bc0_opc[rt() & 3](); }

void C0() { cop0c0_opc[funct()](); }

void MF0() {
    if (debug_op) {
        FormatTrace("%8.8llx: mfc0 %s,%s,%ld", tracePc(), regName(rt()), debug_r5900_cop0_reg[rd()],
                    long(MipsCpu.Opcode & 7));
    }
    setGpr(rt(), MipsCpu.COP0[rd()]);
    next();
}

void MT0() {
    MipsCpu.COP0[rd()] = u32(gpr(rt()));
    next();
}

// Programs only read Status back; the kernel and the vertical blank test the
// mirror in Ps2Bios.
void EI() {
    MipsCpu.COP0[COP0_STATUS] |= STATUS_EIE;
    Ps2Bios.IntEnabled = 1;
    if (debug_print_syscall) PrintToBIOSOutput("Interrupts Enabled\n");
    next();
}

void DI() {
    MipsCpu.COP0[COP0_STATUS] = u32(MipsCpu.COP0[COP0_STATUS] & ~STATUS_EIE);
    Ps2Bios.IntEnabled = 0;
    if (debug_print_syscall) PrintToBIOSOutput("Interrupts Diasbled\n");
    next();
}

// The condition input is never true: the branch falls into its delay slot.
void BC0F() { next(); }

void BC0T() { NotImplemented(); }
void BC0FL() { NotImplemented(); }
void BC0TL() { NotImplemented(); }

void TLBR() { NotImplemented(); }
void TLBWI() { NotImplemented(); }
void TLBWR() { NotImplemented(); }
void TLBP() { NotImplemented(); }
void ERET() { NotImplemented(); }

void CACHE() {
    if (debug_op) {
        FormatTrace("%8.8llx: CACHE 0x%x,%4llx(%s)", tracePc(), unsigned(rt()), traceHex(imm()), regName(rs()));
    }
    if (rt() == CACHE_OP_INDEX_STORE_TAG) {
        MipsCpu.COP0[COP0_TAGLO] = (MipsCpu.COP0[COP0_TAGLO] & TAGLO_KEPT_BITS) | TAGLO_VALID;
    }
    next();
}
