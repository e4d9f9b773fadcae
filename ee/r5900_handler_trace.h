// Trace-line formatting shared by the instruction handlers.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"

// PC as trace lines print it: its low 32 bits.
inline unsigned long long HandlerTracePc() { return u32(MipsCpu.PC); }
// The raw 16-bit immediate, for the "%4llx" conversions.
inline unsigned long long HandlerTraceImm() { return imm(); }

// Formats a handler's trace line into the shared trace buffer.
__attribute__((format(printf, 1, 2))) inline void FormatHandlerTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(debugTempText, sizeof debugTempText, format, args);
    va_end(args);
}
