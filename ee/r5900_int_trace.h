// Trace-line helpers of the interpreter's handlers: the line goes into
// debugTempText, formatted only in trace mode.
#pragma once

#include "base/debug_switches.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"

// printf into debugTempText; cut at its size. Cold: only trace mode gets here.
void FormatTrace(const char* format, ...) __attribute__((format(printf, 1, 2), cold));

// Trace lines print the low 32 bits of PC and of every hexadecimal value; the
// two forms match the "%llx" and "%lx" conversions of the lines.
inline unsigned long long traceHex(u64 value) { return u32(value); }
inline unsigned long traceHexLong(u64 value) { return u32(value); }
inline unsigned long long tracePc() { return traceHex(MipsCpu.PC); }
inline unsigned long tracePcLong() { return traceHexLong(MipsCpu.PC); }

inline const char* regName(u32 index) { return debug_r5900_reg[index]; }
