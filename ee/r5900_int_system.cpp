// BREAK, SYNC, PREF and the traps. No instruction raises a console exception:
// BREAK and SYNC just move on, PREF is a cache hint, and a trap whose
// condition holds reports itself and pauses on itself, which is what a user
// debugging the program needs. SYSCALL belongs to the kernel.
#include "base/print.h"
#include "ee/r5900_int_trace.h"

namespace {

s64 rsSigned() { return s64(gpr(rs())); }
s64 rtSigned() { return s64(gpr(rt())); }

// A trap that fires stops the machine with PC on the trap, so resuming runs
// it again; one that does not fire is a no-op.
void trapIf(bool condition) {
    if (condition) {
        PrintToEmuOutput("Emu:Trap");
        PrintDebugOpcode();
        MipsCpu.RunState = RUNSTATE_PAUSED;
        return;
    }
    MipsCpu.PC += 4;
}

void traceRegisterTrap(const char* mnemonic) {
    FormatTrace("%8.8llx: %s %s,%s", tracePc(), mnemonic, regName(rs()), regName(rt()));
}

void traceImmediateTrap(const char* mnemonic) {
    FormatTrace("%8.8llx: %s %s,%4llx", tracePc(), mnemonic, regName(rs()), traceHex(imm()));
}

}  // namespace

void BREAK() { MipsCpu.PC += 4; }

void SYNC() {
    if (debug_op) FormatTrace("%8.8llx: SYNC", tracePc());
    MipsCpu.PC += 4;
}

// The hint field sits where rt does.
void PREF() {
    if (debug_op)
        FormatTrace("%8.8llx: pref %lx,%4llx(%s)", tracePc(), traceHexLong(rt()), traceHex(imm()), regName(rs()));
    MipsCpu.PC += 4;
}

void TGE() {
    if (debug_op) traceRegisterTrap("tge");
    trapIf(rsSigned() >= rtSigned());
}

void TGEU() {
    if (debug_op) traceRegisterTrap("tgeu");
    trapIf(gpr(rs()) >= gpr(rt()));
}

void TLT() {
    if (debug_op) traceRegisterTrap("tlt");
    trapIf(rsSigned() < rtSigned());
}

void TLTU() {
    if (debug_op) traceRegisterTrap("tltu");
    trapIf(gpr(rs()) < gpr(rt()));
}

void TEQ() {
    if (debug_op) traceRegisterTrap("teq");
    trapIf(gpr(rs()) == gpr(rt()));
}

void TNE() {
    if (debug_op) traceRegisterTrap("tne");
    trapIf(gpr(rs()) != gpr(rt()));
}

// The immediate forms compare with the sign-extended immediate; the unsigned
// ones compare that same 64-bit value unsigned.
void TGEI() {
    if (debug_op) traceImmediateTrap("tgei");
    trapIf(rsSigned() >= s64(simm()));
}

void TGEIU() {
    if (debug_op) traceImmediateTrap("tgeiu");
    trapIf(gpr(rs()) >= simm());
}

void TLTI() {
    if (debug_op) traceImmediateTrap("tlti");
    trapIf(rsSigned() < s64(simm()));
}

void TLTIU() {
    if (debug_op) traceImmediateTrap("tltiu");
    trapIf(gpr(rs()) < simm());
}

void TEQI() {
    if (debug_op) traceImmediateTrap("teqi");
    trapIf(gpr(rs()) == simm());
}

void TNEI() {
    if (debug_op) traceImmediateTrap("tnei");
    trapIf(gpr(rs()) != simm());
}
