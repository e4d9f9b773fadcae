// The EE core's state record, the interpreter step, the delay-slot rules and
// the primary, SPECIAL and REGIMM dispatch tables.
#include <bit>
#include <cstring>

#include "base/print.h"
#include "ee/r5900_int_trace.h"
#include "ee/r5900_table_macros.h"
#include "ee/r5900_tables.h"
#include "memory/r5900_memory.h"

// The fetch copies the guest's little-endian word straight from the store.
static_assert(std::endian::native == std::endian::little);

MipsCpuState MipsCpu;

// clang-format off
#define NORMAL_OPCODES(OP, OPT, BR, BRT) \
    OP(SPECIAL) OP(REGIMM) BR(J)      BR(JAL)      BR(BEQ)      BR(BNE)    BR(BLEZ)   BR(BGTZ)  \
    OP(ADDI)    OP(ADDIU)  OP(SLTI)   OP(SLTIU)    OP(ANDI)     OP(ORI)    OP(XORI)   OP(LUI)   \
    OP(COP0)    OP(COP1)   OP(COP2)   OP(NI)       BR(BEQL)     BR(BNEL)   BR(BLEZL)  BR(BGTZL) \
    OP(DADDI)   OP(DADDIU) OP(LDL)    OP(LDR)      OP(SPECIAL2) OP(NI)     OP(LQ)     OP(SQ)    \
    OP(LB)      OP(LH)     OP(LWL)    OP(LW)       OP(LBU)      OP(LHU)    OP(LWR)    OP(LWU)   \
    OP(SB)      OP(SH)     OP(SWL)    OP(SW)       OP(SDL)      OP(SDR)    OP(SWR)    OP(CACHE) \
    OP(NI)      OP(LWC1)   OP(NI)     OP(PREF)     OP(NI)       OP(NI)     OP(LQC2)   OP(LD)    \
    OP(NI)      OP(SWC1)   OP(NI)     OP(NI)       OP(NI)       OP(NI)     OP(SQC2)   OP(SD)

#define SPECIAL_OPCODES(OP, OPT, BR, BRT) \
    OP(SLL)     OP(NI)     OP(SRL)    OP(SRA)      OP(SLLV)     OP(NI)     OP(SRLV)   OP(SRAV)   \
    BR(JR)      BRT(JALR, "JALR ")    OP(MOVZ)     OP(MOVN)     OP(SYSCALL) OP(BREAK) OP(NI)     OP(SYNC) \
    OP(MFHI)    OP(MTHI)   OP(MFLO)   OP(MTLO)     OP(DSLLV)    OP(NI)     OP(DSRLV)  OP(DSRAV)  \
    OP(MULT)    OP(MULTU)  OP(DIV)    OP(DIVU)     OP(NI)       OP(NI)     OP(NI)     OP(NI)     \
    OP(ADD)     OP(ADDU)   OP(SUB)    OP(SUBU)     OP(AND)      OP(OR)     OP(XOR)    OP(NOR)    \
    OP(MFSA)    OP(MTSA)   OP(SLT)    OP(SLTU)     OP(DADD)     OP(DADDU)  OP(DSUB)   OP(DSUBU)  \
    OP(TGE)     OP(TGEU)   OP(TLT)    OP(TLTU)     OP(TEQ)      OP(NI)     OP(TNE)    OP(NI)     \
    OP(DSLL)    OP(NI)     OP(DSRL)   OP(DSRA)     OP(DSLL32)   OP(NI)     OP(DSRL32) OP(DSRA32)

#define REGIMM_OPCODES(OP, OPT, BR, BRT) \
    BR(BLTZ)    BR(BGEZ)   BR(BLTZL)  BR(BGEZL)    OP(NI)       OP(NI)     OP(NI)     OP(NI)     \
    OP(TGEI)    OP(TGEIU)  OP(TLTI)   OP(TLTIU)    OP(TEQI)     OP(NI)     OP(TNEI)   OP(NI)     \
    BR(BLTZAL)  BR(BGEZAL) BR(BLTZALL) BR(BGEZALL) OP(NI)       OP(NI)     OP(NI)     OP(NI)     \
    OP(MTSAB)   OP(MTSAH)  OP(NI)     OP(NI)       OP(NI)       OP(NI)     OP(NI)     OP(NI)
// clang-format on

ZV_DEFINE_OPCODE_TABLE(NORMAL_OPCODES, normal_opc, debug_normal_opc, normal_opc_branches, 64)
ZV_DEFINE_OPCODE_TABLE(SPECIAL_OPCODES, special_opc, debug_special_opc, special_opc_branches, 64)
ZV_DEFINE_OPCODE_TABLE(REGIMM_OPCODES, regimm_opc, debug_regimm_opc, regimm_opc_branches, 32)

namespace {

// Every alias of main RAM executes from the store, so the fetch bypasses the
// address decoder. The mask also drops the two low bits: only a jump through a
// register can make PC misaligned, and the fetch must stay inside the store.
constexpr u32 FETCH_MASK = MAIN_RAM_MASK & ~3u;

// A branch taken in another branch's delay slot does not run its own slot:
// the console runs the first branch's target instruction as its slot and then
// goes to its target. Such a branch records its target here for the outer
// branch to follow.
bool inDelaySlot = false;
bool slotBranchTaken = false;
u64 slotBranchTarget = 0;

// A chain of branches, each taken in the slot of the one before (a branch
// whose target is another taken branch), runs as one step; a chain this long
// would never give the run loop back, so it pauses the machine instead.
constexpr int MAX_DELAY_SLOT_CHAIN = 64;

// An empty line was printed already: a taken branch prints its own line and
// its delay slot's before its step ends.
__attribute__((cold, noinline)) void refreshDebugWindow() {
    if (debugTempText[0] != '\0') PrintToOpcodeOutput(debugTempText);
    PrintToRegistersOutput();
    PrintToCOP1RegistersOutput();
    PrintExtraStuff();
}

__attribute__((cold, noinline)) void stopDelaySlotChain() {
    PrintfToEmuOutput("Emu:Branch nested in %d delay slots", MAX_DELAY_SLOT_CHAIN);
    NotImplemented();
}

}  // namespace

namespace {

// Count, fetch and dispatch one instruction: the body of every step.
inline void executeOneInstruction() {
    ++MipsCpu.InstrNumber;
    u32 word;
    std::memcpy(&word, MipsMemory + (u32(MipsCpu.PC) & FETCH_MASK), sizeof word);
    MipsCpu.Opcode = word;
    StepHandlerOf(word)();
}

}  // namespace

void MipsUpdateCpu() {
    executeOneInstruction();
    if (debug_op) refreshDebugWindow();
}

int MipsRunBatch(int limit) {
    if (debug_op) {
        MipsUpdateCpu();
        return 1;
    }
    int executed = 0;
    while (executed < limit) {
        executeOneInstruction();
        ++executed;
        if (MipsCpu.RunState != RUNSTATE_RUNNING) break;
    }
    return executed;
}

void NOP() {
    if (debug_op) FormatTrace("%8.8lx: nop", tracePcLong());
    MipsCpu.PC += 4;
}

void NI() { NotImplemented(); }

void NotImplemented() {
    PrintDebugOpcode();
    MipsCpu.RunState = RUNSTATE_PAUSED;
}

void TakeBranch(u64 target) {
    if (inDelaySlot) {
        slotBranchTaken = true;
        slotBranchTarget = target;
        return;
    }
    // The branch's own line first, or the delay slot's trace would hide it.
    if (debug_op) PrintToOpcodeOutput(debugTempText);
    MipsCpu.PC += 4;
    for (int chain = 0;; ++chain) {
        inDelaySlot = true;
        MipsUpdateCpu();
        inDelaySlot = false;
        if (!slotBranchTaken) break;
        // The slot branched: the instruction at our target is its slot.
        slotBranchTaken = false;
        if (chain + 1 >= MAX_DELAY_SLOT_CHAIN) {
            stopDelaySlotChain();
            return;
        }
        MipsCpu.PC = target;
        target = slotBranchTarget;
    }
    // The slot's step printed its line: the branch's step must not repeat it.
    debugTempText[0] = '\0';
    MipsCpu.PC = target;
}

void SkipBranch(bool likely) { MipsCpu.PC += likely ? 8 : 4; }

void BranchIf(bool taken, u64 target, bool likely) {
    if (taken) {
        TakeBranch(target);
    } else {
        SkipBranch(likely);
    }
}

void SPECIAL() { special_opc[funct()](); }

void REGIMM() { regimm_opc[rt()](); }
