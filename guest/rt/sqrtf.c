/* sqrtf for console programs: the console's SQRT.S with hardware floats, the same answer in integers otherwise. */
#include "zorvan_guest.h"

#ifdef __mips_hard_float

/* Spelled as the word the console decodes (operand in the ft field), so it
 * does not depend on how the assembler encodes "sqrt.s". */
float sqrtf(float x)
{
    register float operand __asm__("$f12") = x;
    register float root __asm__("$f0");
    __asm__(".word 0x460c0004  # sqrt.s $f0,$f12 with $f12 in ft" : "=f"(root) : "f"(operand));
    return root;
}

#else

/* Square root of the magnitude, as the console's SQRT.S answers it: a
 * negative number gives the root of its absolute value. Rounded to nearest
 * from the integer root of the mantissa with one extra bit (a square root
 * never falls exactly half-way, so that bit decides). */
float sqrtf(float x)
{
    union { float value; u32 bits; } u = {x};
    u32 magnitude = u.bits & 0x7FFFFFFF;
    if (magnitude == 0 || magnitude >= 0x7F800000) {
        u.bits = magnitude; /* zero, infinity and NaN answer themselves */
        return u.value;
    }
    s32 exponent = (s32)(magnitude >> 23);
    u32 mantissa = magnitude & 0x7FFFFF;
    if (exponent == 0) { /* subnormal: normalise */
        exponent = 1;
        while (!(mantissa & 0x800000)) {
            mantissa <<= 1;
            --exponent;
        }
    } else {
        mantissa |= 0x800000;
    }
    exponent -= 127;
    if (exponent & 1) { /* an even exponent halves exactly */
        mantissa <<= 1;
        --exponent;
    }
    /* mantissa * 2^25 lies in [2^48, 2^50): its root has 25 bits. */
    u64 radicand = (u64)mantissa << 25;
    u64 root = 0;
    for (u64 bit = 1ULL << 48; bit != 0; bit >>= 2) {
        if (radicand >= root + bit) {
            radicand -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
    u32 result = (u32)(root >> 1) + (u32)(root & 1);
    /* A rounding carry to 2^24 moves into the exponent by the addition. */
    u.bits = ((u32)(exponent / 2 + 127) << 23) + (result - 0x800000);
    return u.value;
}

#endif
