// Branches and jumps. Each evaluates its condition and target from the
// registers as they are before the delay slot, then leaves the slot to
// BranchIf / TakeBranch. All comparisons are on the full 64 bits.
#include "ee/r5900_int_trace.h"

namespace {

constexpr bool ORDINARY = false;
constexpr bool LIKELY = true;

s64 rsSigned() { return s64(gpr(rs())); }

// Relative to the delay slot's address.
u64 branchTarget() { return MipsCpu.PC + 4 + (simm() << 2); }

// The 256 MiB region of the delay slot, with the 26-bit index as a word offset.
u64 jumpTarget() { return u32((MipsCpu.PC + 4) & 0xF0000000) | (target() << 2); }

u64 linkAddress() { return MipsCpu.PC + 8; }

void traceRs(const char* mnemonic, u64 destination) {
    FormatTrace("%8.8llx: %s %s,%4llx", tracePc(), mnemonic, regName(rs()), traceHex(destination));
}

}  // namespace

void BEQ() {
    u64 destination = branchTarget();
    if (debug_op) {
        FormatTrace("%8.8lx: beq %s,%s,%4llx", tracePcLong(), regName(rs()), regName(rt()), traceHex(destination));
    }
    BranchIf(gpr(rs()) == gpr(rt()), destination, ORDINARY);
}

void BNE() {
    u64 destination = branchTarget();
    if (debug_op) {
        FormatTrace("%8.8lx: bne %s, %s, %4llx", tracePcLong(), regName(rs()), regName(rt()), traceHex(destination));
    }
    BranchIf(gpr(rs()) != gpr(rt()), destination, ORDINARY);
}

void BEQL() {
    u64 destination = branchTarget();
    if (debug_op) {
        FormatTrace("%8.8llx: beql %s,%s,%4llx", tracePc(), regName(rs()), regName(rt()), traceHex(destination));
    }
    BranchIf(gpr(rs()) == gpr(rt()), destination, LIKELY);
}

void BNEL() {
    u64 destination = branchTarget();
    if (debug_op) {
        FormatTrace("%8.8llx: bnel %s,%s,%4llx", tracePc(), regName(rs()), regName(rt()), traceHex(destination));
    }
    BranchIf(gpr(rs()) != gpr(rt()), destination, LIKELY);
}

void BLEZ() {
    u64 destination = branchTarget();
    if (debug_op) traceRs("blez", destination);
    BranchIf(rsSigned() <= 0, destination, ORDINARY);
}

void BLEZL() {
    u64 destination = branchTarget();
    if (debug_op) traceRs("blezl", destination);
    BranchIf(rsSigned() <= 0, destination, LIKELY);
}

void BGTZ() {
    u64 destination = branchTarget();
    if (debug_op) traceRs("bgtz", destination);
    BranchIf(rsSigned() > 0, destination, ORDINARY);
}

void BGTZL() {
    u64 destination = branchTarget();
    if (debug_op) traceRs("bgtzl", destination);
    BranchIf(rsSigned() > 0, destination, LIKELY);
}

void BLTZ() {
    u64 destination = branchTarget();
    if (debug_op) traceRs("bltz", destination);
    BranchIf(rsSigned() < 0, destination, ORDINARY);
}

void BLTZL() {
    u64 destination = branchTarget();
    if (debug_op) traceRs("bltzl", destination);
    BranchIf(rsSigned() < 0, destination, LIKELY);
}

void BGEZ() {
    u64 destination = branchTarget();
    if (debug_op) traceRs("bgez", destination);
    BranchIf(rsSigned() >= 0, destination, ORDINARY);
}

void BGEZL() {
    u64 destination = branchTarget();
    if (debug_op) traceRs("bgezl", destination);
    BranchIf(rsSigned() >= 0, destination, LIKELY);
}

// The branch-and-link family writes ra = PC + 8 whether or not it branches,
// before the delay slot; the likely forms skip the slot when not taken.
namespace {

void branchAndLink(const char* mnemonic, bool taken, bool likely) {
    const u64 destination = branchTarget();
    if (debug_op) traceRs(mnemonic, destination);
    setGpr(REG_RA, linkAddress());
    BranchIf(taken, destination, likely);
}

}  // namespace

void BLTZAL() { branchAndLink("bltzal", rsSigned() < 0, ORDINARY); }
void BGEZAL() { branchAndLink("bgezal", rsSigned() >= 0, ORDINARY); }
void BLTZALL() { branchAndLink("bltzall", rsSigned() < 0, LIKELY); }
void BGEZALL() { branchAndLink("bgezall", rsSigned() >= 0, LIKELY); }

void J() {
    u64 destination = jumpTarget();
    if (debug_op) FormatTrace("%8.8llx: j %8llx", tracePc(), traceHex(destination));
    TakeBranch(destination);
}

void JAL() {
    u64 destination = jumpTarget();
    if (debug_op) FormatTrace("%8.8llx: jal %8llx", tracePc(), traceHex(destination));
    setGpr(REG_RA, linkAddress());
    TakeBranch(destination);
}

void JR() {
    u64 destination = gpr(rs());
    if (debug_op) {
        FormatTrace("%8.8llx: jr %s with %s=%8llx", tracePc(), regName(rs()), regName(rs()), traceHex(destination));
    }
    TakeBranch(destination);
}

// The target is read before the link is written: rd may be rs.
void JALR() {
    u64 destination = gpr(rs());
    if (debug_op) {
        FormatTrace("%8.8llx: jalr %s,%s with %s=%8llx", tracePc(), regName(rd()), regName(rs()), regName(rs()),
                    traceHex(destination));
    }
    setGpr(rd(), linkAddress());
    TakeBranch(destination);
}
