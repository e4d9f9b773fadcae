/* Integer arithmetic of C code on 32- and 64-bit values, checked in place. */
#include "zorvan_guest.h"

/* Runs 32- and 64-bit add, multiply, divide, remainder and shift on volatile operands, so each is
   computed at run time, and compares each result with the compiler's constant; it then checks a
   recursive Fibonacci and prints formatted numbers. */
static volatile s64 big_a = 0x123456789LL;
static volatile s64 big_b = -77;
static volatile s32 small_a = 1000003;
static volatile s32 small_b = -17;

static u32 fib(u32 n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

int main(void)
{
    zcheck_eq((u64)(small_a + small_b), 999986, "add32");
    zcheck_eq((u64)(s64)(small_a * small_b), (u64)(s64)-17000051, "mul32");
    /* Division truncates toward zero: 1000003 / -17 is -58823, and 1000003 - 58823 * 17 leaves 12. */
    zcheck_eq((u64)(s64)(small_a / small_b), (u64)(s64)-58823, "div32");
    zcheck_eq((u64)(s64)(small_a % small_b), 12, "rem32");
    zcheck_eq((u64)(big_a * big_b), (u64)(0x123456789LL * -77), "mul64");
    zcheck_eq((u64)(big_a / big_b), (u64)(0x123456789LL / -77), "div64");
    zcheck_eq((u64)(big_a % big_b), (u64)(0x123456789LL % -77), "rem64");
    zcheck_eq((u64)(big_a >> 7), (u64)(0x123456789LL >> 7), "shift64");
    zcheck_eq(fib(20), 6765, "fib");
    zprintf("sum %d %x\n", -42, 0xbeef);
    return zdone();
}
