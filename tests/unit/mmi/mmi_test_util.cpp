/*
 * Runs one instruction word at the test PC through the top-level opcode table.
 */
#include "unit/mmi/mmi_test_util.h"

#include "ee/r5900_cpu.h"
#include "ee/r5900_tables.h"

namespace mmi_test {

void RunWord(u32 word) {
    MipsCpu.Opcode = word;
    MipsCpu.PC = TEST_PC;
    normal_opc[word >> 26]();
}

}  // namespace mmi_test
