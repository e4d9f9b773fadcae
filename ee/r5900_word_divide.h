// The 32-bit division of both multiply/divide pipelines and the parallel
// divides: one rule for a zero divisor and for the one quotient that does not
// fit, shared by DIV, DIVU, DIV1, DIVU1, PDIVW, PDIVUW and PDIVBW.
#pragma once

#include "base/types.h"

struct WordDivision {
    u32 quotient;   // goes to LO
    u32 remainder;  // goes to HI
};

// A zero divisor does not trap: the console leaves the dividend as the
// remainder and -1 as the quotient for a dividend >= 0, +1 for a negative one.
// 0x80000000 / -1 (whose quotient 2^31 would fault on the host) wraps to
// 0x80000000 with remainder 0.
inline WordDivision SignedWordDivide(s32 dividend, s32 divisor) {
    if (divisor == 0) return {dividend < 0 ? 1u : 0xFFFFFFFFu, u32(dividend)};
    return {u32(s64(dividend) / divisor), u32(s64(dividend) % divisor)};
}

// The unsigned forms see every dividend as >= 0: -1 and the dividend.
inline WordDivision UnsignedWordDivide(u32 dividend, u32 divisor) {
    if (divisor == 0) return {0xFFFFFFFFu, dividend};
    return {dividend / divisor, dividend % divisor};
}
