/* sqrtf of the runtime with software floats: the same answers as the console's SQRT.S.
 * ZORVAN_GUEST_FLOAT soft
 */
#include "zorvan_guest.h"
#include "sqrt_cases.inc"

int main(void)
{
    check_sqrt_cases();
    return zdone();
}
