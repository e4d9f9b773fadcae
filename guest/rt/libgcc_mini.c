/* The 64-bit multiply and divide helpers the compiler calls. The R5900 has no
 * 64-bit multiply or divide instructions, so these use shifts and adds only. */
#include "zorvan_guest.h"

u64 __umoddi3(u64 n, u64 d);

u64 __muldi3(u64 a, u64 b)
{
    u64 result = 0;
    while (b) {
        if (b & 1) result += a;
        a <<= 1;
        b >>= 1;
    }
    return result;
}

/* Quotient of n by d; the remainder goes to *rem. Division by zero gives 0. */
static u64 udivmod(u64 n, u64 d, u64 *rem)
{
    u64 quotient = 0, remainder = 0;
    if (d == 0) {
        *rem = n;
        return 0;
    }
    for (int bit = 63; bit >= 0; --bit) {
        remainder = (remainder << 1) | ((n >> bit) & 1);
        if (remainder >= d) {
            remainder -= d;
            quotient |= 1ULL << bit;
        }
    }
    *rem = remainder;
    return quotient;
}

u64 __udivdi3(u64 n, u64 d)
{
    u64 rem;
    return udivmod(n, d, &rem);
}

u64 __umoddi3(u64 n, u64 d)
{
    u64 rem;
    udivmod(n, d, &rem);
    return rem;
}

s64 __divdi3(s64 n, s64 d)
{
    int negative = (n < 0) != (d < 0);
    u64 rem;
    u64 q = udivmod(n < 0 ? -(u64)n : (u64)n, d < 0 ? -(u64)d : (u64)d, &rem);
    return negative ? -(s64)q : (s64)q;
}

s64 __moddi3(s64 n, s64 d)
{
    u64 rem;
    udivmod(n < 0 ? -(u64)n : (u64)n, d < 0 ? -(u64)d : (u64)d, &rem);
    return n < 0 ? -(s64)rem : (s64)rem;
}
