// Helpers shared by the unit tests: dispatch-table checks and instructions run
// in place with their trace lines and not-emulated reports.
#include "support/test_support.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_tables.h"

namespace zorvan_test {

void ExpectTableSlots(const std::vector<TableSlot>& slots) {
    for (const TableSlot& slot : slots) {
        SCOPED_TRACE(std::string(slot.name) + " at " + std::to_string(slot.index));
        EXPECT_STREQ(slot.names[slot.index], slot.name);
        EXPECT_EQ(slot.table[slot.index] == NI, std::string(slot.name) == "NI");
    }
}

void RunWord(u32 word) {
    MipsCpu.Opcode = word;
    MipsCpu.PC = TEST_PC;
    normal_opc[word >> 26]();
}

void ExpectTraceLines(const std::vector<TraceCase>& cases, void (*prepare)()) {
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.text);
        prepare();
        debug_op = 1;
        std::memset(debugTempText, 0, sizeof debugTempText);
        RunWord(c.word);
        debug_op = 0;
        EXPECT_STREQ(debugTempText, c.text);
    }
}

void ExpectPausedOn(const char* report) {
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, TEST_PC);
    EXPECT_TRUE(EmuOutputContains(std::string(": ") + report + " ")) << "no report naming " << report;
}

}  // namespace zorvan_test
