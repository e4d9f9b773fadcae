// The EE core's block recompiler: guest code translated a block at a time to
// host code, run by the run loop in place of the interpreter's batch.
#pragma once

#include "base/types.h"

// Whether untraced runs use the recompiler: [Core] Recompiler in zorvan.ini
// (on unless 0) and --interpreter on the command line, which wins. Tracing,
// single step and breakpoints never use it.
extern bool RecompilerEnabled;
extern bool InterpreterRequested;
inline bool RecompilerInUse() { return RecompilerEnabled && !InterpreterRequested; }

// Runs up to limit interpreter steps' worth of guest code (a taken branch and
// its delay slot count as one step, as in MipsRunBatch), stopping early when
// the run state leaves running. Returns the steps executed. Falls back to the
// interpreter in trace mode and wherever a block does not fit the budget.
int RecompilerRunBatch(int limit);

// Drops every translation (a new program, or tests).
void RecompilerReset();

// Figures for tests and benchmarks.
struct RecompilerCounters {
    u64 BlocksTranslated;
    u64 PagesInvalidated;
    u64 CacheFlushes;
};
extern RecompilerCounters RecompilerStats;
