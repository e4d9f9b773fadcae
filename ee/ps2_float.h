// The console's single-precision number format and its rounding: shared by
// the FPU and the two vector units.
//
// The console's float unit has no infinities and no NaNs: an exponent of 255
// is an ordinary number, so the largest magnitude is 0x7FFFFFFF (just under
// 2^129). Denormal operands and results are zero (with their sign), and
// results are rounded toward zero. A result beyond the largest magnitude
// becomes it, with its sign.
//
// Every console single is exact in a host double, so an operation is done in
// double and rounded once, by truncating the double's fraction. Products of
// two singles are exact in double; sums are made exact with the rounding
// error of the double sum, which decides the one case truncation alone would
// get wrong (a sum that rounded up onto a boundary).
#pragma once

#include <bit>
#include <cmath>

#include "base/types.h"

// A rounded result and what the rounding did, for units that keep flags.
struct Ps2FloatResult {
    u32 bits;
    bool overflow;   // clamped to the largest magnitude
    bool underflow;  // a non-zero result flushed to zero
};

constexpr u32 PS2_FLOAT_SIGN = 0x80000000;
constexpr u32 PS2_FLOAT_MAGNITUDE = 0x7FFFFFFF;
// Smallest normal magnitude, 2^-126: exponent 1, fraction 0.
constexpr u32 PS2_FLOAT_SMALLEST = 0x00800000;

// The exact value of a console single; exponent 0 reads as zero.
inline double Ps2FloatToDouble(u32 bits) {
    const u64 sign = u64(bits & PS2_FLOAT_SIGN) << 32;
    // Exponent and fraction move up as one field; the bias difference is
    // added on top. Written without a branch: this runs for every operand.
    const u64 magnitude = (u64(bits & PS2_FLOAT_MAGNITUDE) << 29) + (u64(1023 - 127) << 52);
    const bool isZero = (bits & 0x7F800000) == 0;
    return std::bit_cast<double>(sign | (isZero ? 0 : magnitude));
}

// Rounds a double toward zero to a console single.
inline Ps2FloatResult Ps2FloatFromDouble(double value) {
    const u64 bits = std::bit_cast<u64>(value);
    const u32 sign = u32(bits >> 32) & PS2_FLOAT_SIGN;
    const s32 exponent = s32((bits >> 52) & 0x7FF) - 1023 + 127;
    if (u32(exponent - 1) < 255) [[likely]] {
        return {sign | (u32(exponent) << 23) | u32((bits >> 29) & 0x007FFFFF), false, false};
    }
    if (exponent >= 256) return {sign | PS2_FLOAT_MAGNITUDE, true, false};
    return {sign, false, (bits << 1) != 0};
}

// Rounds the exact value sum + error (|error| below half an ulp of the double
// sum) toward zero. Truncating the sum is right unless the sum sits exactly on
// a single and the error points toward zero: then the result is one step
// below it.
inline Ps2FloatResult Ps2FloatFromExactSum(double sum, double error) {
    Ps2FloatResult result = Ps2FloatFromDouble(sum);
    if (error == 0) [[likely]] return result;
    const bool onASingle = (std::bit_cast<u64>(sum) & 0x1FFFFFFF) == 0;
    const bool towardZero = std::signbit(error) != std::signbit(sum);
    if (towardZero && onASingle && !result.overflow && (result.bits & PS2_FLOAT_MAGNITUDE) != 0) {
        if ((result.bits & PS2_FLOAT_MAGNITUDE) == PS2_FLOAT_SMALLEST) {
            result = {result.bits & PS2_FLOAT_SIGN, false, true};
        } else {
            --result.bits;
        }
    }
    return result;
}

// The exact value of a + b as the double sum and its rounding error.
struct Ps2ExactSum {
    double sum;
    double error;
};

inline Ps2ExactSum Ps2FloatExactSum(double a, double b) {
    const double sum = a + b;
    const double bPart = sum - a;
    return {sum, (a - (sum - bPart)) + (b - bPart)};
}

// a + b of two doubles, rounded once toward zero.
inline Ps2FloatResult Ps2FloatSumOf(double a, double b) {
    const Ps2ExactSum exact = Ps2FloatExactSum(a, b);
    return Ps2FloatFromExactSum(exact.sum, exact.error);
}

inline Ps2FloatResult Ps2FloatAdd(u32 a, u32 b) { return Ps2FloatSumOf(Ps2FloatToDouble(a), Ps2FloatToDouble(b)); }
inline Ps2FloatResult Ps2FloatSub(u32 a, u32 b) { return Ps2FloatSumOf(Ps2FloatToDouble(a), -Ps2FloatToDouble(b)); }
// The FPU's multiplier: fs x ft as its partial-product array sums it, before
// truncation. ft is recoded in radix-4 digits (-2..2), each selecting a
// multiple of fs's 24-bit significand, a negative one as its ones' complement
// plus one in the row's lowest column. The lowest column of the array is not
// summed: row 0's bit 0 and the one that completes its negation are lost, so
// the sum falls short of the exact product by up to two units of 2^-46 of the
// product's significand, and an exact product then truncates one place lower.
// The console: 1 x (2 - 2^-23) is 2 - 2^-22, but (2 - 2^-23) x 1 is exact, and
// the multiply-adds add the short product. The pairs seen on the console fit
// any dropped width from one to twenty-two columns (more than eighteen would
// also shorten products like 1.1 x 1.1); one is the narrowest and disturbs
// the fewest products.
inline double Ps2FloatMultiplierProduct(u32 fs, u32 ft) {
    const double exact = Ps2FloatToDouble(fs) * Ps2FloatToDouble(ft);
    if (exact == 0) return exact;
    const u32 fsOdd = fs & 1;
    // Row 0's digit: -2 x bit 1 + bit 0 (the bit below bit 0 is zero).
    const s32 rowZeroDigit = (ft & 1) - 2 * s32((ft >> 1) & 1);
    u32 lost = 0;
    if (rowZeroDigit == 1) lost = fsOdd;
    if (rowZeroDigit == -1) lost = 2 - fsOdd;
    if (rowZeroDigit == -2) lost = 2;
    if (lost == 0) return exact;
    // Column 0 weighs the product of the two significands' last places.
    const s32 exponents = s32((fs >> 23) & 0xFF) + s32((ft >> 23) & 0xFF);
    const double column0 = std::ldexp(1.0, exponents - 2 * (127 + 23));
    return exact - std::copysign(lost * column0, exact);
}

inline Ps2FloatResult Ps2FloatMul(u32 a, u32 b) { return Ps2FloatFromDouble(Ps2FloatMultiplierProduct(a, b)); }
// acc + a x b with the product unrounded.
inline Ps2FloatResult Ps2FloatMulAdd(u32 acc, u32 a, u32 b) {
    return Ps2FloatSumOf(Ps2FloatToDouble(acc), Ps2FloatToDouble(a) * Ps2FloatToDouble(b));
}
// acc - a x b with the product unrounded.
inline Ps2FloatResult Ps2FloatMulSub(u32 acc, u32 a, u32 b) {
    return Ps2FloatSumOf(Ps2FloatToDouble(acc), -(Ps2FloatToDouble(a) * Ps2FloatToDouble(b)));
}

// The FPU's adder: the operand with the smaller exponent is shifted to the
// larger one's and the bits shifted out are dropped before the two are added;
// the sum is then truncated. Sums of operands of one sign come out as the
// exact sum truncated, but a difference can be one unit in the last place
// above it: 1 - 2^-30 is 1. Operands are doubles holding at most 24
// significant bits (a single, or a product already truncated to 24 bits,
// whose exponent may lie beyond a single's range).
inline double Ps2FloatAlignedTo(double smaller, double larger) {
    const u64 smallBits = std::bit_cast<u64>(smaller);
    const s32 shift = s32((std::bit_cast<u64>(larger) >> 52) & 0x7FF) - s32((smallBits >> 52) & 0x7FF);
    // A double's fraction has 29 bits more than a single's; a shift of 24 or
    // more moves even the hidden bit out.
    if (shift <= 0) return smaller;
    if (shift >= 24) return std::copysign(0.0, smaller);
    return std::bit_cast<double>(smallBits & ~((u64(1) << (29 + shift)) - 1));
}

// Both operands are whole multiples of the larger one's last place and differ
// by at most 2^25 of them, so the double sum is exact and truncation rounds it.
inline Ps2FloatResult Ps2FloatAlignedSumOf(double a, double b) {
    if (std::fabs(a) >= std::fabs(b)) return Ps2FloatFromDouble(a + Ps2FloatAlignedTo(b, a));
    return Ps2FloatFromDouble(Ps2FloatAlignedTo(a, b) + b);
}

// A product truncated to 24 significant bits with its exponent unbounded: the
// multiply-adds add it to the accumulator as it comes out of the multiplier,
// so a product beyond the largest magnitude still outweighs any accumulator.
inline double Ps2FloatTruncatedProduct(u32 a, u32 b) {
    const double product = Ps2FloatMultiplierProduct(a, b);
    return std::bit_cast<double>(std::bit_cast<u64>(product) & ~((u64(1) << 29) - 1));
}

inline Ps2FloatResult Ps2FloatAlignedAdd(u32 a, u32 b) {
    return Ps2FloatAlignedSumOf(Ps2FloatToDouble(a), Ps2FloatToDouble(b));
}
inline Ps2FloatResult Ps2FloatAlignedSub(u32 a, u32 b) {
    return Ps2FloatAlignedSumOf(Ps2FloatToDouble(a), -Ps2FloatToDouble(b));
}
inline Ps2FloatResult Ps2FloatAlignedMulAdd(u32 acc, u32 a, u32 b) {
    return Ps2FloatAlignedSumOf(Ps2FloatToDouble(acc), Ps2FloatTruncatedProduct(a, b));
}
inline Ps2FloatResult Ps2FloatAlignedMulSub(u32 acc, u32 a, u32 b) {
    return Ps2FloatAlignedSumOf(Ps2FloatToDouble(acc), -Ps2FloatTruncatedProduct(a, b));
}

// a / b for a non-zero b (callers apply their own division-by-zero rule). A
// quotient of two singles is never within a double's rounding of a single it
// is not equal to, so truncating the double quotient is exact.
Ps2FloatResult Ps2FloatDiv(u32 a, u32 b);
// Square root of the magnitude; the same argument as for the quotient holds.
Ps2FloatResult Ps2FloatSqrtOfMagnitude(u32 a);
// A signed 32-bit integer, rounded toward zero.
Ps2FloatResult Ps2FloatFromInt(s32 value);

// Compares order every value, exponent 255 included; zeros of either sign
// and denormals are equal.
inline bool Ps2FloatLess(u32 a, u32 b) { return Ps2FloatToDouble(a) < Ps2FloatToDouble(b); }
inline bool Ps2FloatEqual(u32 a, u32 b) { return Ps2FloatToDouble(a) == Ps2FloatToDouble(b); }
