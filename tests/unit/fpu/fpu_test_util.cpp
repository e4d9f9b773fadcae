/*
 * Runs one instruction word at TEST_PC through the primary opcode table.
 */
#include "unit/fpu/fpu_test_util.h"

#include "ee/r5900_tables.h"

namespace fpu_test {

void RunCop1(u32 word) {
    MipsCpu.Opcode = word;
    MipsCpu.PC = TEST_PC;
    normal_opc[word >> 26]();
}

}  // namespace fpu_test
