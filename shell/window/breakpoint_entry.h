// Reading the debug window's "Break at :" text.
#pragma once

#include "base/types.h"

enum class BreakpointEntry {
    Clear,    // empty text: no breakpoint
    Set,      // a word-aligned address of up to eight hexadecimal digits
    Invalid,  // anything else
};

// Accepts "1000f0", "0x001000F0" and surrounding blanks.
BreakpointEntry ParseBreakpointEntry(const char* text, u32* address);
