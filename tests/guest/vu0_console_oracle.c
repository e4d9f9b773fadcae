/* VU0's float arithmetic against the compiler: GCC for this processor folds
 * float constants with the console's rules, and VU0 keeps the same numbers as
 * the FPU (rounding toward zero, no infinities or NaNs, exponent 255 an
 * ordinary number, clamping at the largest magnitude). Each expression is
 * folded at compile time and computed by VU0 in macro mode from operands
 * loaded at run time, and the bits must agree. Denormals, which the compiler
 * keeps and the console reads and writes as zero, carry the console's answer.
 * ZORVAN_GUEST_FLOAT single
 * ZORVAN_EXPECT_OUTPUT vu0 oracle checked
 */
#include "zorvan_guest.h"

/* Lane x of fs and ft in, lane x of fd out. */
static struct {
    u32 fs[4];
    u32 ft[4];
    u32 fd[4];
} lanes __attribute__((aligned(16)));

/* One VU0 instruction on lane x of VF1 and VF2, the result in VF3. */
#define VU0_BINARY(name, instruction)                        \
    static u32 name(float x, float y)                        \
    {                                                        \
        lanes.fs[0] = zfloat_bits(x);                               \
        lanes.ft[0] = zfloat_bits(y);                               \
        __asm__ volatile("lqc2 $vf1, 0(%0)\n\t"              \
                         "lqc2 $vf2, 16(%0)\n\t"             \
                         instruction "\n\t"                  \
                         "sqc2 $vf3, 32(%0)"                 \
                         :                                   \
                         : "r"(&lanes)                       \
                         : "memory");                        \
        return lanes.fd[0];                                  \
    }

VU0_BINARY(vu0_add, "vadd.x $vf3, $vf1, $vf2")
VU0_BINARY(vu0_sub, "vsub.x $vf3, $vf1, $vf2")
VU0_BINARY(vu0_mul, "vmul.x $vf3, $vf1, $vf2")
VU0_BINARY(vu0_mulx, "vmulx.x $vf3, $vf1, $vf2x")
VU0_BINARY(vu0_itof0, "vitof0.x $vf3, $vf1")
VU0_BINARY(vu0_ftoi0, "vftoi0.x $vf3, $vf1")

/* Q = fs.x / ft.x, read back through control register 22. */
static u32 vu0_div(float x, float y)
{
    u32 q;
    lanes.fs[0] = zfloat_bits(x);
    lanes.ft[0] = zfloat_bits(y);
    __asm__ volatile("lqc2 $vf1, 0(%1)\n\t"
                     "lqc2 $vf2, 16(%1)\n\t"
                     "vdiv $Q, $vf1x, $vf2x\n\t"
                     "vwaitq\n\t"
                     "cfc2 %0, $vi22"
                     : "=r"(q)
                     : "r"(&lanes)
                     : "memory");
    return q;
}

static float int_bits(int value)
{
    union {
        int i;
        float f;
    } cell;
    cell.i = value;
    return cell.f;
}

/* The value through memory the compiler cannot see into. */
static float v(float value)
{
    volatile float cell = value;
    return cell;
}

static int cases;

#define SAME(name, x, op, y)                                                        \
    do {                                                                            \
        zcheck_eq(name(v(x), v(y)), zfloat_bits((x) op (y)), #name ": " #x " " #op " " #y); \
        ++cases;                                                                    \
    } while (0)

#define CONSOLE(value, expected, text)     \
    do {                                   \
        zcheck_eq(value, expected, text);  \
        ++cases;                           \
    } while (0)

/* Largest magnitude (0x7fffffff), 2^128 and 1.5 x 2^128: exponent 255. */
#define LARGEST 6.80564693277057719623408366969033851e+38F
#define TWO_128 3.40282366920938463463374607431768211e+38F
#define TWO_128_AND_HALF 5.10423550381407695195061911147652317e+38F

int main(void)
{
    /* Rounding toward zero. */
    SAME(vu0_div, 1.0f, /, 3.0f);
    SAME(vu0_div, -1.0f, /, 3.0f);
    SAME(vu0_div, 2.0f, /, 7.0f);
    SAME(vu0_div, 123456.789f, /, -0.001f);
    SAME(vu0_mul, 1.1f, *, 1.1f);
    SAME(vu0_mul, 0.1f, *, 0.3f);
    SAME(vu0_mul, -3.3f, *, 7.77f);
    SAME(vu0_mulx, 16777215.0f, *, 16777215.0f);
    SAME(vu0_add, 1.0f, +, 1.0e-10f);
    SAME(vu0_add, 0.1f, +, 0.2f);
    SAME(vu0_add, 16777216.0f, +, 3.0f);
    SAME(vu0_add, -16777216.0f, +, -3.0f);
    SAME(vu0_sub, 1.0f, -, 1.0e-10f);
    SAME(vu0_sub, -1.0f, -, 1.0e-10f);
    SAME(vu0_sub, 1.0f, -, 1.0e-30f);
    SAME(vu0_sub, 0.3f, -, 0.1f);
    SAME(vu0_sub, 2.0f, -, 2.0f);
    SAME(vu0_add, -2.0f, +, 2.0f);

    /* Near and beyond the largest magnitude; exponent 255. */
    SAME(vu0_mul, 3.0e38f, *, 10.0f);
    SAME(vu0_mul, -3.0e38f, *, 10.0f);
    SAME(vu0_add, LARGEST, +, LARGEST);
    SAME(vu0_sub, -LARGEST, -, LARGEST);
    SAME(vu0_div, LARGEST, /, 0.5f);
    SAME(vu0_div, LARGEST, /, 3.0f);
    SAME(vu0_mul, TWO_128, *, 0.5f);
    SAME(vu0_add, TWO_128, +, TWO_128);
    SAME(vu0_sub, LARGEST, -, TWO_128);
    SAME(vu0_sub, TWO_128_AND_HALF, -, TWO_128_AND_HALF);
    SAME(vu0_mul, 2.6e19f, *, 2.6e19f);
    SAME(vu0_div, 1.0e38f, /, 1.0e-2f);

    /* Small numbers that stay normal. */
    SAME(vu0_mul, 1.0e-20f, *, 1.0e-17f);
    SAME(vu0_div, 1.5e-37f, /, 3.0f);

    /* Conversions: words to floats round toward zero; floats to words
     * truncate. */
    CONSOLE(vu0_itof0(int_bits(16777217), 0), zfloat_bits((float)16777217), "vitof0 16777217");
    CONSOLE(vu0_itof0(int_bits(0x7fffffbf), 0), zfloat_bits((float)0x7fffffbf), "vitof0 0x7fffffbf");
    CONSOLE(vu0_itof0(int_bits(-123456789), 0), zfloat_bits((float)-123456789), "vitof0 -123456789");
    CONSOLE(vu0_ftoi0(v(-2.75f), 0), (u32)(int)-2.75f, "vftoi0 -2.75");
    CONSOLE(vu0_ftoi0(v(2147483520.0f), 0), (u32)(int)2147483520.0f, "vftoi0 2147483520");

    /* Denormals: the compiler keeps them, the console reads and writes zero. */
    CONSOLE(vu0_mul(v(1.0e-38f), v(0.5f)), 0, "denormal operand is zero");
    CONSOLE(vu0_mul(v(1.2e-38f), v(0.5f)), 0, "denormal result flushes");
    CONSOLE(vu0_mul(v(-1.2e-38f), v(0.5f)), 0x80000000, "flushes to -0");
    CONSOLE(vu0_add(v(1.0e-40f), v(1.0f)), zfloat_bits(1.0f), "denormal plus one");

    zprintf("vu0 oracle checked %d cases\n", cases);
    return zdone();
}
