// The VU0 tests' fresh machine.
#include "unit/vu0/vu0_test_util.h"

#include "support/test_support.h"

namespace vu0_test {

void ResetVu0() {
    zorvan_test::ResetMachine();
    for (u32& reg : VectorUnit0.CCR) reg = 0;
}

}  // namespace vu0_test
