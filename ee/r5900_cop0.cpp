// System control coprocessor (COP0): a register file that programs read back,
// the interrupt-enable bit mirrored into the kernel, and the cache tag write.
// There is no exception entry: the kernel delivers interrupts itself.
#include "base/print.h"
#include "ee/r5900_int_trace.h"
#include "ee/r5900_table_macros.h"
#include "ee/r5900_tables.h"
#include "memory/r5900_memory.h"

// clang-format off
#define COP0_OPCODES(OP, OPT, BR, BRT) \
    OP(MF0)  OP(NI)   OP(NI)   OP(NI)   OP(MT0)  OP(NI)   OP(NI)   OP(NI)   \
    BR(BC0)  OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   \
    OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)   OP(C0)

#define COP0_C0_OPCODES(OP, OPT, BR, BRT) \
    OP(NI)   OP(TLBR) OP(TLBWI) OP(NI)  OP(NI)   OP(NI)   OP(TLBWR) OP(NI)  \
    OP(TLBP) OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(ERET) OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   \
    OP(EI)   OP(DI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)   OP(NI)

#define COP0_BC0_OPCODES(OP, OPT, BR, BRT) \
    BR(BC0F) BR(BC0T) BR(BC0FL) BRT(BC0TL, "BCOT4")
// clang-format on

ZV_DEFINE_OPCODE_TABLE(COP0_OPCODES, cop0_opc, debug_cop0_opc, cop0_opc_branches, 32)
ZV_DEFINE_OPCODE_TABLE(COP0_C0_OPCODES, cop0c0_opc, debug_cop0c0_opc, cop0c0_opc_branches, 64)
ZV_DEFINE_OPCODE_TABLE(COP0_BC0_OPCODES, cop0c0_bc0_opc, debug_cop0c0_bc0_opc, cop0c0_bc0_opc_branches, 4)

namespace {

constexpr u64 STATUS_EIE = 0x10000;             // interrupt enable
constexpr u32 CACHE_OP_INDEX_STORE_TAG = 0x10;  // the one cache operation with a visible effect
constexpr u64 TAGLO_KEPT_BITS = 0xFFFF;
constexpr u64 TAGLO_VALID = 0x1000;

void next() { MipsCpu.PC += 4; }

}  // namespace

void COP0() { cop0_opc[rs()](); }

void BC0() { cop0c0_bc0_opc[coprocessorBranchForm(MipsCpu.Opcode)](); }

void C0() { cop0c0_opc[funct()](); }

void MF0() {
    if (debug_op) {
        FormatTrace("%8.8llx: mfc0 %s,%s,%ld", tracePc(), regName(rt()), debug_r5900_cop0_reg[rd()],
                    long(cop0Select(MipsCpu.Opcode)));
    }
    setGpr(rt(), MipsCpu.COP0[rd()]);
    next();
}

void MT0() {
    MipsCpu.COP0[rd()] = u32(gpr(rt()));
    next();
}

// Programs only read Status back; the kernel and the vertical blank test the
// kernel's mirror.
void EI() {
    MipsCpu.COP0[COP0_STATUS] |= STATUS_EIE;
    KernelInterruptsEnabled(1);
    if (debug_print_syscall) PrintToBIOSOutput("Interrupts Enabled\n");
    next();
}

void DI() {
    MipsCpu.COP0[COP0_STATUS] = u32(MipsCpu.COP0[COP0_STATUS] & ~STATUS_EIE);
    KernelInterruptsEnabled(0);
    if (debug_print_syscall) PrintToBIOSOutput("Interrupts Diasbled\n");
    next();
}

namespace {

// The DMA controller's D_STAT and D_PCR, as their register images hold them.
constexpr u32 DMAC_STAT_IMAGE_OFFSET = 0xE010;
constexpr u32 DMAC_PCR_IMAGE_OFFSET = 0xE020;
constexpr u32 DMA_CHANNEL_BITS = 0x3FF;  // channels 0-9

// CPCOND0: every channel D_PCR selects has ended its transfer (its D_STAT bit
// is set). With no channel selected it is true.
bool cop0Condition() {
    const u32 selected = SpecialAreaReadW(DMAC_PCR_IMAGE_OFFSET) & DMA_CHANNEL_BITS;
    const u32 ended = SpecialAreaReadW(DMAC_STAT_IMAGE_OFFSET) & DMA_CHANNEL_BITS;
    return (selected & ~ended) == 0;
}

void branchOnCondition(const char* mnemonic, bool branchIfSet, bool likely) {
    const u64 target = MipsCpu.PC + 4 + (simm() << 2);
    if (debug_op) FormatTrace("%8.8llx: %s %4llx", tracePc(), mnemonic, traceHex(target));
    BranchIf(cop0Condition() == branchIfSet, target, likely);
}

}  // namespace

void BC0F() { branchOnCondition("bc0f", false, false); }
void BC0T() { branchOnCondition("bc0t", true, false); }
void BC0FL() { branchOnCondition("bc0fl", false, true); }
void BC0TL() { branchOnCondition("bc0tl", true, true); }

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
