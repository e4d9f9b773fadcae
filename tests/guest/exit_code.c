/* The program's Exit code reaches the host: Exit(7) ends the run with 7.
 * ZORVAN_EXPECT_EXIT 7
 * ZORVAN_EXPECT_OUTPUT Interpreter Stop ( Syscall Exit )
 */
#include "zorvan_guest.h"

int main(void)
{
    zprintf("leaving with 7\n");
    Exit(7);
}
