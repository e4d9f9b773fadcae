/*
 * Sets up and reads back the EE interpreter state for single-instruction tests. Prepare resets the
 * machine, puts PC at START_PC, writes the requested registers through SetRegs and places the
 * instruction words. RunInstructionCase builds on Prepare: it runs one step and compares each
 * listed register as fixed-width hex, using ReadReg and Hex.
 */
#include "ee_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"

namespace ee_test {

// Indices 32 and 33 go to HI and LO, and any other index writes the low 64 bits of that GPR.
// Values are applied in order, so a register listed twice keeps its last value.
void SetRegs(const std::vector<RegValue>& values) {
    for (const RegValue& v : values) {
        if (v.reg == HI) {
            MipsCpu.HI.UD[0] = v.value;
        } else if (v.reg == LO) {
            MipsCpu.LO.UD[0] = v.value;
        } else {
            MipsCpu.GPR[v.reg].UD[0] = v.value;
        }
    }
}

u64 ReadReg(u32 reg) {
    if (reg == HI) return MipsCpu.HI.UD[0];
    if (reg == LO) return MipsCpu.LO.UD[0];
    return MipsCpu.GPR[reg].UD[0];
}

// debug_r5900_reg also covers indices 32 and 33, as hi and lo, so HI and LO get labels too.
std::string RegLabel(u32 reg) { return debug_r5900_reg[reg]; }

// Always prints 0x and 16 zero-padded digits, 18 characters plus the terminator within 24. Failure
// messages therefore show both values at full width.
std::string Hex(u64 value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The reset must come first. Otherwise it would wipe the PC, registers and words set after it.
void Prepare(const std::vector<RegValue>& before, const std::vector<u32>& words) {
    zorvan_test::ResetMachine();
    MipsCpu.PC = START_PC;
    SetRegs(before);
    zorvan_test::PutInstructions(START_PC, words);
}

// Every case must leave PC at START_PC + 4 with the machine still running. This fits only
// instructions that neither branch nor pause.
void RunInstructionCase(const InstructionCase& c) {
    SCOPED_TRACE(c.name);
    Prepare(c.before, {c.word});
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.PC, START_PC + 4u) << c.name;
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING) << c.name;
    for (const RegValue& expected : c.after) {
        EXPECT_EQ(Hex(ReadReg(expected.reg)), Hex(expected.value)) << c.name << ": " << RegLabel(expected.reg);
    }
}

}  // namespace ee_test
