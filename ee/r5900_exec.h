// The interpreter step and the rules every handler shares: delay slots,
// unimplemented encodings and the trace buffer.
#pragma once

#include "base/types.h"

// Executes one instruction: count, fetch from main RAM, dispatch, trace.
void MipsUpdateCpu();

// Runs up to limit steps without tracing, stopping early as soon as the run
// state leaves running; the run loop's batch. Returns the steps executed.
// In trace mode it executes exactly one step, with its trace.
int MipsRunBatch(int limit);

// The all-zero word.
void NOP();
// Every unassigned table slot.
void NI();
// Reports the current word as unimplemented, pauses, leaves PC on it. Every
// handler of an instruction that is not emulated ends here.
void NotImplemented();
// Names the instruction in Opcode on the output pane (no pause by itself).
void PrintDebugOpcode();

// Taken branch or jump: prints the branch's own trace line (trace mode), runs
// the delay-slot instruction as a full step, then lands on target whatever the
// slot left in PC.
void TakeBranch(u64 target);
// Branch not taken: the ordinary form falls into its delay slot (PC += 4);
// the likely form skips it (PC += 8).
void SkipBranch(bool likely);
// A conditional branch: TakeBranch when taken, else SkipBranch.
void BranchIf(bool taken, u64 target, bool likely);

// Shared trace buffer: each handler formats its line here in trace mode.
constexpr int DEBUG_TEXT_SIZE = 112;
extern char debugTempText[DEBUG_TEXT_SIZE];

// Register names for traces and the debug window.
extern const char* const debug_r5900_reg[34];       // r0 .. ra, hi, lo
extern const char* const debug_r5900_cop0_reg[32];
extern const char* const debug_r5900_cop1_reg[32];
