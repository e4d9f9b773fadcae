/* The console's float model against the compiler: GCC for this processor
 * folds float constants with the console's rules (rounding toward zero, no
 * infinities or NaNs, exponent 255 an ordinary number, clamping at the
 * largest magnitude), so every expression is computed twice, folded at
 * compile time and run on the FPU from volatile operands, and the bits must
 * agree. The compiler keeps denormals where the console flushes them to zero;
 * those cases carry the console's answer explicitly.
 * ZORVAN_GUEST_FLOAT single
 * ZORVAN_EXPECT_OUTPUT oracle checked
 */
#include "zorvan_guest.h"

/* The value through memory the compiler cannot see into: the operation that
 * follows runs on the FPU. */
static float v(float value)
{
    volatile float cell = value;
    return cell;
}

/* fs x ft in this order, which the compiler may swap in an expression. */
static float mul_s(float fs, float ft)
{
    float fd;
    __asm__ volatile("mul.s %0, %1, %2" : "=f"(fd) : "f"(fs), "f"(ft));
    return fd;
}

static int vi(int value)
{
    volatile int cell = value;
    return cell;
}

static int cases;

#define SAME(name, x, op, y)                                                     \
    do {                                                                         \
        zcheck_eq(zfloat_bits(v(x) op v(y)), zfloat_bits((x) op (y)), name ": " #x " " #op " " #y); \
        ++cases;                                                                 \
    } while (0)

#define SAME_COMPARE(x, op, y)                                                   \
    do {                                                                         \
        zcheck_eq(v(x) op v(y), (x) op (y), "compare " #x " " #op " " #y);       \
        ++cases;                                                                 \
    } while (0)

/* Largest magnitude (0x7fffffff), 2^128 and 1.5 x 2^128: exponent 255. */
#define LARGEST 6.80564693277057719623408366969033851e+38F
#define TWO_128 3.40282366920938463463374607431768211e+38F
#define TWO_128_AND_HALF 5.10423550381407695195061911147652317e+38F

int main(void)
{
    /* Rounding toward zero in the four operations. */
    SAME("div", 1.0f, /, 3.0f);
    SAME("div", -1.0f, /, 3.0f);
    SAME("div", 2.0f, /, 7.0f);
    SAME("div", 1.0e10f, /, 3.0f);
    SAME("div", 123456.789f, /, -0.001f);
    SAME("mul", 1.1f, *, 1.1f);
    SAME("mul", 0.1f, *, 0.3f);
    SAME("mul", -3.3f, *, 7.77f);
    SAME("mul", 16777215.0f, *, 16777215.0f);
    SAME("add", 1.0f, +, 1.0e-10f);
    SAME("add", 0.1f, +, 0.2f);
    SAME("add", 16777216.0f, +, 3.0f);
    SAME("add", -16777216.0f, +, -3.0f);
    SAME("sub", -1.0f, -, 1.0e-10f);
    SAME("sub", 0.3f, -, 0.1f);
    SAME("sub", 2.0f, -, 2.0f);
    SAME("add", -2.0f, +, 2.0f);

    /* Near and beyond the largest magnitude; exponent 255. */
    SAME("mul", 3.0e38f, *, 10.0f);
    SAME("mul", -3.0e38f, *, 10.0f);
    SAME("add", LARGEST, +, LARGEST);
    SAME("sub", -LARGEST, -, LARGEST);
    SAME("div", LARGEST, /, 0.5f);
    SAME("div", LARGEST, /, 3.0f);
    /* The multiplier recodes ft: a significand of all ones in ft times a
     * power of two in fs comes out one place short, where the compiler folds
     * the exact product truncated (0x7effffff); the other order is exact. */
    zcheck_eq(zfloat_bits(mul_s(v(0.5f), v(TWO_128))), 0x7efffffe, "mul: 0.5 x TWO_128 one place short");
    zcheck_eq(zfloat_bits(mul_s(v(TWO_128), v(0.5f))), 0x7effffff, "mul: TWO_128 x 0.5 exact");
    cases += 2;
    SAME("add", TWO_128, +, TWO_128);
    SAME("sub", TWO_128_AND_HALF, -, TWO_128_AND_HALF);
    SAME("mul", 2.0e19f, *, 2.0e19f);
    SAME("mul", 2.6e19f, *, 2.6e19f);
    SAME("div", 1.0e38f, /, 1.0e-2f);

    /* Small numbers that stay normal. */
    SAME("mul", 1.0e-20f, *, 1.0e-17f);
    SAME("div", 1.5e-37f, /, 3.0f);

    /* Conversions: integers to floats round toward zero; floats to integers
     * truncate. */
    zcheck_eq(zfloat_bits((float)vi(16777217)), zfloat_bits((float)16777217), "int 16777217");
    zcheck_eq(zfloat_bits((float)vi(0x7fffffbf)), zfloat_bits((float)0x7fffffbf), "int 0x7fffffbf");
    zcheck_eq(zfloat_bits((float)vi(-0x7fffffbf)), zfloat_bits((float)-0x7fffffbf), "int -0x7fffffbf");
    zcheck_eq(zfloat_bits((float)vi(123456789)), zfloat_bits((float)123456789), "int 123456789");
    zcheck_eq((u32)(int)v(-2.75f), (u32)(int)-2.75f, "to int -2.75");
    zcheck_eq((u32)(int)v(2147483520.0f), (u32)(int)2147483520.0f, "to int 2147483520");
    cases += 6;

    /* Compares order every value, exponent 255 included. */
    SAME_COMPARE(TWO_128, >, 3.0e38f);
    SAME_COMPARE(TWO_128_AND_HALF, >, TWO_128);
    SAME_COMPARE(LARGEST, ==, LARGEST);
    SAME_COMPARE(-LARGEST, <, -TWO_128);
    SAME_COMPARE(-TWO_128, <=, 1.0f);
    SAME_COMPARE(0.0f, ==, -0.0f);
    SAME_COMPARE(1.0f, <, 1.0000001f);

    /* Differences: the console's adder shifts the smaller operand to the
     * larger one's exponent and drops the bits shifted out, where the compiler
     * truncates the exact difference (0x3f7fffff and 0x7f7fffff). The
     * compiler's TWO_128 is 0x7f7fffff, one exponent below LARGEST. */
    zcheck_eq(zfloat_bits(v(1.0f) - v(1.0e-10f)), zfloat_bits(1.0f), "1 - 1e-10 is 1");
    zcheck_eq(zfloat_bits(v(1.0f) - v(1.0e-30f)), zfloat_bits(1.0f), "1 - 1e-30 is 1");
    zcheck_eq(zfloat_bits(v(LARGEST) - v(TWO_128)), 0x7f800000, "largest - 2^128 loses one bit");
    cases += 3;

    /* Denormals: the compiler keeps them, the console reads and writes zero. */
    zcheck_eq(zfloat_bits(v(1.0e-38f) * v(0.5f)), 0, "denormal operand is zero");
    zcheck_eq(zfloat_bits(v(1.2e-38f) * v(0.5f)), 0, "denormal result flushes");
    zcheck_eq(zfloat_bits(v(-1.2e-38f) * v(0.5f)), 0x80000000, "flushes to -0");
    zcheck_eq(zfloat_bits(v(1.0e-40f) + v(1.0f)), zfloat_bits(1.0f), "denormal plus one");
    zcheck(v(1.0e-40f) == v(0.0f), "denormal equals zero");
    zcheck(!(v(-1.0e-40f) < v(0.0f)), "negative denormal not below zero");
    cases += 6;

    zprintf("oracle checked %d cases\n", cases);
    return zdone();
}
