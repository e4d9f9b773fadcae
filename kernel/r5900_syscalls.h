// Kernel-call dispatch: the SYSCALL instruction, the call tables, guest-
// installed calls and running guest code from host code.
#pragma once

#include "base/types.h"

// Guest code run from the kernel returns to this address.
constexpr u32 HandlerReturnAddress = 0x80001000;

// The SYSCALL instruction: dispatches on the low byte of v1 (negated when
// negative) through the live table.
void SYSCALL();

extern const OpHandler syscall_fct[256];   // built-in table
extern OpHandler syscall_fct_ns[256];      // live table used by dispatch
extern const char* const debug_syscall[256];

// Copies the built-in table into the live one and forgets guest-installed
// calls (program start).
void ResetSyscallTables();

// Runs guest code at entry until it returns to HandlerReturnAddress, a pause is
// requested, or its instruction budget runs out (which pauses). PC and ra are
// restored afterwards; other registers keep what the guest code left.
void RunGuestCode(u32 entry);
void BIOS_ExecHandler(u32 entry);

// How the last program ended through the Exit call, for the headless runner.
struct GuestExitRecord {
    bool Called;
    u32 Code;  // a0 of the Exit call
};
extern GuestExitRecord GuestExit;
