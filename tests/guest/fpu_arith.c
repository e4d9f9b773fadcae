/* Float arithmetic of C code on the FPU, checked bit for bit, and the
 * console's own answers to division by zero, roots of negatives and
 * conversions out of range.
 * ZORVAN_GUEST_FLOAT single
 * ZORVAN_EXPECT_OUTPUT fall 55.709
 */
#include "zorvan_guest.h"

static volatile float zero = 0.0f, one = 1.0f, minus_four = -4.0f;
static volatile float big = 3.0e9f, minus_big = -3.0e9f, minus_2_75 = -2.75f, near_limit = 2147483520.0f;
static volatile int thousand = 1000;

static float harmonic(int n)
{
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) sum += 1.0f / (float)i;
    return sum;
}

static float horner(const float *coefficients, int count, float x)
{
    float result = 0.0f;
    for (int i = 0; i < count; ++i) result = result * x + coefficients[i];
    return result;
}

static float newton_sqrt(float value)
{
    float guess = value * 0.5f;
    for (int i = 0; i < 20; ++i) guess = 0.5f * (guess + value / guess);
    return guess;
}

static float falling_body(int steps)
{
    float position = 100.0f, velocity = 0.0f;
    const float dt = 0.01f, g = -9.81f;
    for (int i = 0; i < steps; ++i) {
        velocity += g * dt;
        position += velocity * dt;
    }
    return position;
}

/* Prints a float with three decimals using only float arithmetic. */
static void print_float(const char *label, float value)
{
    int whole = (int)value;
    int thousandths = (int)((value - (float)whole) * 1000.0f);
    zprintf("%s %d.%03d\n", label, whole, thousandths);
}

int main(void)
{
    static const float poly[] = {2.0f, -3.5f, 0.25f, 7.0f};

    /* Expected bits of the console, which rounds every result toward zero
     * and whose adder drops the bits of the smaller operand that fall below
     * the larger one's last place (an IEEE single host gets 0x40a5ff00 and
     * 0x425ed4ce for the harmonic series and the falling body; the exact sums
     * truncated give 0x425ed3ef for the falling body, whose position shrinks
     * by a far smaller step at each turn). */
    zcheck_eq(zfloat_bits(harmonic(100)), 0x40a5fede, "harmonic series");
    zcheck_eq(zfloat_bits(horner(poly, 4, 1.75f)), 0x40ee0000, "horner");
    zcheck_eq(zfloat_bits(newton_sqrt(2.0f)), 0x3fb504f3, "newton root of 2");
    zcheck_eq(zfloat_bits(__builtin_sqrtf(one + one)), 0x3fb504f3, "sqrt.s of 2");
    zcheck_eq(zfloat_bits(falling_body(300)), 0x425ed629, "falling body");

    float sum = 0.0f;
    for (int i = 1; i <= thousand; ++i) sum += (float)i;
    zcheck_eq(zfloat_bits(sum), zfloat_bits(500500.0f), "int to float");
    zcheck_eq(zfloat_bits(__builtin_fabsf(minus_2_75)), zfloat_bits(2.75f), "abs");
    zcheck_eq(zfloat_bits(-minus_2_75), zfloat_bits(2.75f), "neg");

    /* The console divides by zero into its largest magnitude, signed as the
     * product of the operands. */
    zcheck_eq(zfloat_bits(one / zero), 0x7fffffff, "1/0");
    zcheck_eq(zfloat_bits(-one / zero), 0xffffffff, "-1/0");
    zcheck_eq(zfloat_bits(zero / zero), 0x7fffffff, "0/0");
    zcheck_eq(zfloat_bits(one / -zero), 0xffffffff, "1/-0");
    zcheck_eq(zfloat_bits(__builtin_sqrtf(minus_four)), zfloat_bits(2.0f), "root of a negative");

    /* Float to int truncates toward zero and saturates. */
    zcheck_eq((u32)(int)minus_2_75, (u32)-2, "truncate -2.75");
    zcheck_eq((u32)(int)near_limit, 2147483520u, "largest below 2^31");
    zcheck_eq((u32)(int)big, 0x7fffffff, "saturate up");
    zcheck_eq((u32)(int)minus_big, 0x80000000, "saturate down");

    print_float("fall", falling_body(300));
    return zdone();
}
