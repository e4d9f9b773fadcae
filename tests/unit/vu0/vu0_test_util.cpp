// The VU0 tests' fresh machine.
#include "unit/vu0/vu0_test_util.h"

#include "support/test_support.h"

namespace vu0_test {

void ResetVu0() {
    zorvan_test::ResetMachine();
    for (u32& reg : VectorUnit0.CCR) reg = 0;
}

void ResetVu0WithOperands() {
    ResetVu0();
    SetVf(1, 1, 2, 3, 4);
    SetVf(2, 5, 6, 7, 8);
    SetVf(3, 99, 99, 99, 99);
    SetAcc(10, 20, 30, 40);
    SetControlFloat(VU_Q, 2);
    SetControlFloat(VU_I, 3);
}

}  // namespace vu0_test
