// BREAK, SYNC, PREF and the traps. No instruction raises a console exception:
// BREAK and SYNC just move on, TEQ names itself on the output pane and moves
// on, and the other traps are not emulated. SYSCALL belongs to the kernel.
#include "ee/r5900_int_trace.h"

void BREAK() { MipsCpu.PC += 4; }

void SYNC() {
    if (debug_op) FormatTrace("%8.8llx: SYNC", tracePc());
    MipsCpu.PC += 4;
}

void TEQ() {
    PrintDebugOpcode();
    MipsCpu.PC += 4;
}

void PREF() { NotImplemented(); }

void TGE() { NotImplemented(); }
void TGEU() { NotImplemented(); }
void TLT() { NotImplemented(); }
void TLTU() { NotImplemented(); }
void TNE() { NotImplemented(); }
void TGEI() { NotImplemented(); }
void TGEIU() { NotImplemented(); }
void TLTI() { NotImplemented(); }
void TLTIU() { NotImplemented(); }
void TEQI() { NotImplemented(); }
void TNEI() { NotImplemented(); }
