// Reading the debug window's "Break at :" text.
#include "shell/window/breakpoint_entry.h"

#include <cctype>

namespace {

constexpr int kMaxHexDigits = 8;
constexpr u32 kInstructionAlignment = 4;

const char* skipBlanks(const char* text) {
    while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// *address is written only on Set. Null or blank text means Clear. One "0x" or "0X" prefix is
// skipped, and blanks are allowed on both sides.
BreakpointEntry ParseBreakpointEntry(const char* text, u32* address) {
    if (!text) return BreakpointEntry::Clear;
    text = skipBlanks(text);
    if (*text == '\0') return BreakpointEntry::Clear;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    u32 value = 0;
    int digits = 0;
    for (; hexValue(*text) >= 0; ++text, ++digits) {
        // A ninth digit returns Invalid before the shift, so the value never overflows 32 bits.
        if (digits == kMaxHexDigits) return BreakpointEntry::Invalid;
        value = (value << 4) | u32(hexValue(*text));
    }
    if (digits == 0 || *skipBlanks(text) != '\0') return BreakpointEntry::Invalid;
    // Only word-aligned addresses are accepted. "0x1000F2" leaves 0x1000F2 % 4 = 2 and is Invalid,
    // while "1000f0" leaves 0 and is Set.
    if (value % kInstructionAlignment != 0) return BreakpointEntry::Invalid;
    *address = value;
    return BreakpointEntry::Set;
}
