/* A first console program: greets on the serial line, counts a little, exits. */
#include "zorvan_guest.h"

static u32 collatz_steps(u32 n)
{
    u32 steps = 0;
    while (n != 1) {
        n = (n & 1) ? 3 * n + 1 : n / 2;
        ++steps;
    }
    return steps;
}

int main(void)
{
    zputs("Hello from the Emotion Engine!\n");
    u32 longest = 0, start = 0;
    for (u32 n = 1; n < 10000; ++n) {
        u32 steps = collatz_steps(n);
        if (steps > longest) {
            longest = steps;
            start = n;
        }
    }
    zprintf("Longest Collatz chain below 10000 starts at %u (%u steps)\n", start, longest);
    return 0;
}
