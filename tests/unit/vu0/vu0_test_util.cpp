#include "unit/vu0/vu0_test_util.h"

#include <cstring>

#include "ee/r5900_cpu.h"
#include "ee/r5900_tables.h"
#include "support/test_support.h"

namespace vu0_test {

void ResetVu0() {
    zorvan_test::ResetMachine();
    std::memset(VectorUnit0.CCR, 0, sizeof VectorUnit0.CCR);
}

void RunWord(u32 word) {
    MipsCpu.Opcode = word;
    MipsCpu.PC = TEST_PC;
    normal_opc[word >> 26]();
}

}  // namespace vu0_test
