/* Conversions between 64-bit integers and floats, which compiled C calls
 * out of line.
 * ZORVAN_GUEST_FLOAT single */
#include "zorvan_guest.h"

static volatile s64 big_values[] = {0, 1, -1, 16777217LL, -16777219LL, 0x123456789ABLL, -0x40000000000LL};
static volatile float float_values[] = {0.0f, 1.5f, -2.75f, 1e10f, -9.5e12f, 3e19f, -3e19f};

int main(void)
{
    /* Exact where 24 bits suffice, rounded to nearest even beyond. */
    const u32 expected_floats[] = {0x00000000, 0x3F800000, 0xBF800000, 0x4B800000, 0xCB800002, 0x5391A2B4, 0xD4800000};
    for (int i = 0; i < 7; ++i) zcheck_eq(zfloat_bits((float)big_values[i]), expected_floats[i], "s64 to float");

    /* Truncated toward zero, saturated beyond 64 bits. */
    const s64 expected_ints[] = {0, 1, -2, 10000000000LL, -9499999993856LL, 0x7FFFFFFFFFFFFFFFLL,
                                 (s64)0x8000000000000000ULL};
    for (int i = 0; i < 7; ++i) zcheck_eq((u64)(s64)float_values[i], (u64)expected_ints[i], "float to s64");

    volatile u64 large = 0xF000000000000000ULL;
    zcheck_eq(zfloat_bits((float)large), 0x5F700000, "u64 to float");
    zcheck_eq((u64)float_values[3], 10000000000ULL, "float to u64");
    return zdone();
}
