/* Two lines of text on the serial output register, each its own line.
 * ZORVAN_EXPECT_OUTPUT [STD_OUT] serial line one 1
 * ZORVAN_EXPECT_OUTPUT [STD_OUT] serial line two ab
 */
#include "zorvan_guest.h"

int main(void)
{
    zprintf("serial line one %d\n", 1);
    zprintf("serial line two %x\n", 0xab);
    return 0;
}
