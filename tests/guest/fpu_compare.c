/* Float compares and the branches on their condition: sorting, selecting,
 * and the console's order of every value: a host's NaN pattern is an ordinary
 * number of exponent 255 here. The compiler takes this processor's floats to
 * have no NaN and folds such compares away, so those go through the
 * instructions themselves.
 * ZORVAN_GUEST_FLOAT single
 * ZORVAN_EXPECT_OUTPUT sorted -7.5 -1 0 0.25 3 42
 */
#include "zorvan_guest.h"

static volatile u32 huge_bits = 0x7fc00000;

/* 1 when the compare sets the FPU condition, read back through bc1t. */
#define COMPARE_WITH(function, instruction)                                                  \
    static int function(float a, float b)                                                   \
    {                                                                                        \
        int result;                                                                          \
        __asm__ volatile(".set push\n\t.set noreorder\n\t" instruction " %1, %2\n\t"       \
                         "nop\n\tbc1t 1f\n\tli %0, 1\n\tli %0, 0\n1:\n\t.set pop"                  \
                         : "=&r"(result)                                                     \
                         : "f"(a), "f"(b));                                                  \
        return result;                                                                       \
    }
COMPARE_WITH(c_lt_asm, "c.lt.s")
COMPARE_WITH(c_le_asm, "c.le.s")
COMPARE_WITH(c_eq_asm, "c.eq.s")

static void sort(float *values, int count)
{
    for (int pass = 0; pass < count; ++pass) {
        for (int i = 0; i + 1 < count - pass; ++i) {
            if (values[i + 1] < values[i]) {
                float swap = values[i];
                values[i] = values[i + 1];
                values[i + 1] = swap;
            }
        }
    }
}

static float largest(const float *values, int count)
{
    float best = values[0];
    for (int i = 1; i < count; ++i) best = values[i] > best ? values[i] : best;
    return best;
}

static float smallest(const float *values, int count)
{
    float best = values[0];
    for (int i = 1; i < count; ++i) best = values[i] <= best ? values[i] : best;
    return best;
}

/* Counts the steps of a bisection for the root of x*x - 2 on [0, 2]. */
static int bisect_steps(float tolerance)
{
    float low = 0.0f, high = 2.0f;
    int steps = 0;
    while (high - low > tolerance) {
        float middle = (low + high) * 0.5f;
        if (middle * middle < 2.0f) low = middle;
        else high = middle;
        ++steps;
    }
    return steps;
}

static int lt(float a, float b) { return a < b; }
static int le(float a, float b) { return a <= b; }
static int gt(float a, float b) { return a > b; }
static int ge(float a, float b) { return a >= b; }
static int eq(float a, float b) { return a == b; }
static int ne(float a, float b) { return a != b; }

int main(void)
{
    float values[] = {3.0f, -1.0f, 42.0f, 0.25f, -7.5f, 0.0f};
    const int count = sizeof values / sizeof values[0];

    zcheck(largest(values, count) == 42.0f, "largest");
    zcheck(smallest(values, count) == -7.5f, "smallest");
    sort(values, count);
    int ordered = 1;
    for (int i = 0; i + 1 < count; ++i) ordered &= values[i] <= values[i + 1];
    zcheck(ordered, "sorted order");
    zprintf("sorted");
    for (int i = 0; i < count; ++i) {
        float v = values[i];
        int whole = (int)v;
        int frac = (int)((v - (float)whole) * 100.0f);
        if (frac < 0) frac = -frac;
        if (frac == 0) zprintf(" %d", whole);
        else if (frac % 10 == 0) zprintf(" %s%d.%d", v < 0.0f && whole == 0 ? "-" : "", whole, frac / 10);
        else zprintf(" %s%d.%02d", v < 0.0f && whole == 0 ? "-" : "", whole, frac);
    }
    zprintf("\n");

    zcheck_eq((u64)bisect_steps(0.001f), 11, "bisection steps");

    /* Ordinary answers. */
    zcheck(lt(1.0f, 2.0f) && !lt(2.0f, 2.0f) && le(2.0f, 2.0f) && !le(3.0f, 2.0f), "lt and le");
    zcheck(gt(3.0f, 2.0f) && ge(2.0f, 2.0f) && !gt(2.0f, 2.0f), "gt and ge");
    zcheck(eq(0.0f, -0.0f) && !ne(0.0f, -0.0f), "zeros are equal");

    /* 0x7fc00000 is 1.5 x 2^128, larger than every ordinary float. */
    union {
        u32 u;
        float f;
    } cell;
    cell.u = huge_bits;
    const float huge = cell.f;
    zcheck(c_lt_asm(1.0f, 2.0f) && c_le_asm(2.0f, 2.0f) && c_eq_asm(0.0f, -0.0f), "compares set C");
    zcheck(!c_lt_asm(huge, 1.0f) && c_lt_asm(1.0f, huge), "exponent 255 is ordered");
    zcheck(c_le_asm(huge, huge) && c_le_asm(1.0f, huge) && !c_le_asm(huge, 1.0f), "exponent 255 less or equal");
    zcheck(c_eq_asm(huge, huge), "exponent 255 equals itself");
    return zdone();
}
