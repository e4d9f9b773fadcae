/* C at -O2 using what compilers for this processor emit: prefetches in a
 * copy loop, division checks (TEQ) and other traps that do not fire, the
 * integer multiply-adds of both pipelines, and the float multiply-add family
 * with its accumulator. Results are checked against plain C arithmetic.
 * ZORVAN_GUEST_FLOAT single
 * ZORVAN_EXPECT_OUTPUT compiled ops checked
 */
#include "zorvan_guest.h"

static u32 source[256], copy[256];
static volatile int divisors[4] = {3, -7, 1, 100};

/* A copy loop with prefetches ahead of the reads, as memcpy does. */
static void copy_words(u32 *to, const u32 *from, int count)
{
    for (int i = 0; i < count; ++i) {
        __builtin_prefetch(from + i + 16);
        __builtin_prefetch(to + i + 16, 1);
        to[i] = from[i];
    }
}

/* The division check a compiler puts after DIV, spelled out: TEQ traps only
 * for a zero divisor. */
static int checked_divide(int dividend, int divisor)
{
    int quotient;
    __asm__ volatile("div $0, %1, %2\n\tteq %2, $0, 7\n\tmflo %0" : "=r"(quotient) : "r"(dividend), "r"(divisor)
                     : "hi", "lo");
    return quotient;
}

/* Array bounds checks in trap form: none fires for an index in range. */
static int bounded_read(const u32 *array, u32 index, u32 count)
{
    __asm__ volatile("tgeu %0, %1\n\ttlt %0, $0\n\ttlti %1, 1\n\tteqi %1, 0" : : "r"(index), "r"(count) : "memory");
    return (int)array[index];
}

/* HI:LO accumulations of signed and unsigned products on both pipelines. */
static s64 madd_dot(const s32 *a, const s32 *b, int count)
{
    u32 hi, lo;
    __asm__ volatile("mthi $0\n\tmtlo $0" ::: "hi", "lo");
    for (int i = 0; i < count; ++i) __asm__ volatile("madd %0, %1" : : "r"(a[i]), "r"(b[i]) : "hi", "lo");
    __asm__ volatile("mfhi %0\n\tmflo %1" : "=r"(hi), "=r"(lo));
    return (s64)(((u64)hi << 32) | lo);
}

static u64 maddu1_dot(const u32 *a, const u32 *b, int count)
{
    u32 hi, lo;
    __asm__ volatile("mthi1 $0\n\tmtlo1 $0" ::: "memory");
    for (int i = 0; i < count; ++i) __asm__ volatile("maddu1 %0, %1" : : "r"(a[i]), "r"(b[i]) : "memory");
    __asm__ volatile("mfhi1 %0\n\tmflo1 %1" : "=r"(hi), "=r"(lo));
    return ((u64)hi << 32) | lo;
}

/* ACC = a0 x b0, then ACC += ai x bi; the last one lands in a register. */
static float madd_s_dot(const float *a, const float *b, int count)
{
    float result;
    __asm__ volatile("mula.s %0, %1" : : "f"(a[0]), "f"(b[0]));
    for (int i = 1; i < count - 1; ++i) __asm__ volatile("madda.s %0, %1" : : "f"(a[i]), "f"(b[i]));
    __asm__ volatile("madd.s %0, %1, %2" : "=f"(result) : "f"(a[count - 1]), "f"(b[count - 1]));
    return result;
}

int main(void)
{
    for (int i = 0; i < 256; ++i) source[i] = (u32)i * 2654435761u;
    copy_words(copy, source, 256);
    int same = 1;
    for (int i = 0; i < 256; ++i) same &= copy[i] == source[i];
    zcheck(same, "prefetching copy");

    int sum = 0;
    for (int i = 0; i < 4; ++i) sum += checked_divide(1000, divisors[i]);
    zcheck_eq((u64)(s64)sum, (u64)(s64)(333 - 142 + 1000 + 10), "checked divisions");
    zcheck_eq((u64)bounded_read(source, 5, 256), source[5], "bounded read");

    const s32 sa[5] = {100000, -200000, 300000, 0x7fffffff, -0x80000000};
    const s32 sb[5] = {300000, 400000, -500000, 0x7fffffff, 0x7fffffff};
    s64 expected = 0;
    for (int i = 0; i < 5; ++i) expected += (s64)sa[i] * sb[i];
    zcheck_eq((u64)madd_dot(sa, sb, 5), (u64)expected, "madd dot product");

    const u32 ua[3] = {0xffffffffu, 0x80000000u, 12345u};
    const u32 ub[3] = {0xffffffffu, 2u, 67890u};
    u64 uexpected = 0;
    for (int i = 0; i < 3; ++i) uexpected += (u64)ua[i] * ub[i];
    zcheck_eq(maddu1_dot(ua, ub, 3), uexpected, "maddu1 dot product");

    /* Products and sums of small integers are exact in any rounding. */
    const float fa[4] = {1.5f, -2.0f, 4.0f, 0.25f};
    const float fb[4] = {2.0f, 3.0f, 0.5f, 8.0f};
    zcheck_eq(zfloat_bits(madd_s_dot(fa, fb, 4)), zfloat_bits(3.0f - 6.0f + 2.0f + 2.0f), "madd.s dot product");

    zprintf("compiled ops checked\n");
    return zdone();
}
