/* A counting loop of some millions of instructions, then Exit(0): long for a
 * run that executes one instruction per turn, a moment for a whole batch per
 * turn. The window test of the debug window's Run runs it after a pause. */
#include "zorvan_guest.h"

#define PASSES 1000000u

int main(void)
{
    volatile u32 count = 0;
    u32 i;
    for (i = 0; i < PASSES; ++i) count = count + 1;
    zcheck_eq(count, PASSES, "every pass counted");
    return zdone();
}
