/* Conversions between 64-bit integers and single floats, which the compiler
 * calls out of line. Built from the IEEE bit patterns with integer operations
 * only, so they work with hardware or software floats alike. */
#include "zorvan_guest.h"

static float float_from_bits(u32 bits)
{
    union { u32 bits; float value; } u = {bits};
    return u.value;
}

static u32 bits_from_float(float value)
{
    union { float value; u32 bits; } u = {value};
    return u.bits;
}

/* The magnitude rounded to nearest even, with the sign bit given. */
static float float_from_magnitude(u64 magnitude, u32 sign)
{
    if (magnitude == 0) return float_from_bits(sign);
    int top = 63;
    while (!(magnitude >> top)) --top;
    u32 exponent = (u32)top + 127;
    u64 mantissa;
    if (top <= 23) {
        mantissa = magnitude << (23 - top);
    } else {
        int drop = top - 23;
        mantissa = magnitude >> drop;
        u64 rest = magnitude & ((1ULL << drop) - 1);
        u64 half = 1ULL << (drop - 1);
        if (rest > half || (rest == half && (mantissa & 1))) {
            ++mantissa;
            if (mantissa >> 24) {  /* rounding carried into a new top bit */
                mantissa >>= 1;
                ++exponent;
            }
        }
    }
    return float_from_bits(sign | (exponent << 23) | ((u32)mantissa & 0x7FFFFF));
}

float __floatdisf(s64 value)
{
    return value < 0 ? float_from_magnitude(-(u64)value, 0x80000000u) : float_from_magnitude((u64)value, 0);
}

float __floatundisf(u64 value) { return float_from_magnitude(value, 0); }

/* The magnitude truncated toward zero; limit is returned when it does not fit
 * (and for NaN), as the saturating conversion of the FPU does. */
static u64 magnitude_from_float(u32 bits, u64 limit)
{
    int exponent = (int)((bits >> 23) & 0xFF) - 127;
    if (exponent < 0) return 0;
    if (exponent >= 64 || (bits & 0x7FFFFFFF) > 0x7F800000) return limit;
    u64 mantissa = (bits & 0x7FFFFF) | 0x800000;
    u64 magnitude = exponent >= 23 ? mantissa << (exponent - 23) : mantissa >> (23 - exponent);
    return magnitude > limit ? limit : magnitude;
}

s64 __fixsfdi(float value)
{
    u32 bits = bits_from_float(value);
    if (bits >> 31) {
        u64 magnitude = magnitude_from_float(bits, 0x8000000000000000ULL);
        return (s64)(0 - magnitude);
    }
    return (s64)magnitude_from_float(bits, 0x7FFFFFFFFFFFFFFFULL);
}

u64 __fixunssfdi(float value)
{
    u32 bits = bits_from_float(value);
    return (bits >> 31) ? 0 : magnitude_from_float(bits, ~0ULL);
}
