/* The program the debugger tests drive: a call chain two deep, a local, a
 * global written in a loop for a watchpoint, and a known exit status. */
#include "zorvan_guest.h"

int counter;
int total = 5;

__attribute__((noinline)) static int add_twice(int value)
{
    int doubled = value * 2;
    counter = counter + doubled;
    return doubled;
}

__attribute__((noinline)) static int accumulate(int rounds)
{
    int sum = 0;
    for (int i = 0; i < rounds; ++i) sum += add_twice(i);
    return sum;
}

int main(void)
{
    total += accumulate(3);
    return total == 11 && counter == 6 ? 3 : 1;
}
