/* sqrtf and the compiler's square root on the FPU: the console's SQRT.S
 * reads its operand from the ft field, whatever register the last call left.
 * ZORVAN_GUEST_FLOAT single
 */
#include "zorvan_guest.h"
#define SQRT_ON_CONSOLE_FPU
#include "sqrt_cases.inc"

int main(void)
{
    check_sqrt_cases();
    return zdone();
}
