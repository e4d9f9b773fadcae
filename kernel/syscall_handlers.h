// Declarations of every kernel-call handler of the call table, and the shared
// behaviours the handlers end with.
#pragma once

#include "base/types.h"
#include "ee/r5900_cpu.h"
#include "kernel/syscall_list.h"

#define ZORVAN_DECLARE_KERNEL_CALL(number, handler, behaviour) void handler();
#define ZORVAN_DECLARE_KERNEL_CALL_LABELLED(number, handler, behaviour, label) void handler();
ZORVAN_KERNEL_CALLS(ZORVAN_DECLARE_KERNEL_CALL, ZORVAN_DECLARE_KERNEL_CALL_LABELLED)
#undef ZORVAN_DECLARE_KERNEL_CALL
#undef ZORVAN_DECLARE_KERNEL_CALL_LABELLED

// Numbers 128 and above: pause, with the trace line always written.
void SYSCALL_NI();
// Only advances PC (installed by SetSyscall for address 0, 1 and the two
// library placeholders).
void SYSCALL_NULL();
// Runs the guest code that SetSyscall installed for the calling number.
void SYCALL_ExecUserDef();

// The call number of the SYSCALL being served: low byte of v1 as a signed
// byte, negated when negative (0..128).
u32 KernelCallNumber();
// "%8.8llx:<label>\n" to the BIOS pane when kernel-call tracing is on.
void TraceKernelCall();
// A call that is not emulated: trace, pause, PC stays on the SYSCALL.
void PauseUnsupportedCall();
// A call answered by doing nothing: trace, PC += 4, v0 untouched.
void IgnoreCall();
// Moves PC past the SYSCALL instruction (64-bit add).
inline void AdvancePastSyscall() { MipsCpu.PC += 4; }

// Result helpers: every handler writes the low 64 bits of v0 only.
inline void SetResult(u64 value) { MipsCpu.GPR[REG_V0].UD[0] = value; }
inline void SetResultZeroExtended(u32 value) { SetResult(value); }
inline void SetResultSignExtended(u32 value) { SetResult(signExtend32(value)); }

// Arguments: the low 64 bits of a0..a3, and their low 32 bits.
inline u64 Arg64(int index) { return MipsCpu.GPR[REG_A0 + index].UD[0]; }
inline u32 Arg32(int index) { return MipsCpu.GPR[REG_A0 + index].UW[0]; }

// Process-wide kernel-call state (a program restart keeps it).
extern u8 CanSetSyscall;  // 1: SetSyscall installs calls
extern u8 AlreadyPrint;   // the Exit message was written once
extern u64 NbFlushCache;  // FlushCache calls so far

// Trace lines of the kernel objects: "(thread)..." lines to the emulator
// pane when debug_thread is on, "|..." detail lines to the BIOS pane when
// kernel-call tracing is on.
void TraceThreadActivity(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TraceCallDetail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// DECI2 channel state for the process (guest addresses).
extern u32 BiosDeci2;        // block given at open
extern u32 BiosDeci2Data;    // data block that block names
extern u32 BiosDeciBuffer;   // text of the last send
extern bool BiosDeci2Opened;
