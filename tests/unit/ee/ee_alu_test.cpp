// Integer arithmetic, logic, shifts, multiply/divide: one instruction per case
// on the bare records.
#include <gtest/gtest.h>

#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee_test_util.h"

using namespace ee_test;

namespace {

// Preset into a destination register to show that the instruction replaces all 64 bits.
constexpr u64 GARBAGE = 0xDEADBEEFCAFEF00D;

// Each case sets registers, runs one word and checks the registers after. The 32-bit operations
// sign-extend their word result and do not trap: ADD of 0x7FFFFFFF and 1 gives 0x80000000, stored
// as 0xFFFFFFFF80000000. DADDIU 0x8000 adds -0x8000, so 0x100000000 becomes 0xFFFF8000. SLTIU
// sign-extends 0xFFFF to all ones before an unsigned compare, so every value but all ones is below
// it. MOVZ and MOVN test all 64 bits of rt, and a write to register 0 leaves it 0.
const std::vector<InstructionCase> kArithmeticCases = {
    {"ADD wraps at 32 bits without trapping", Special(F_ADD, A0, A1, A2),
     {{A1, 0x7FFFFFFF}, {A2, 1}}, {{A0, 0xFFFFFFFF80000000}}},
    {"ADDU ignores the upper words", Special(F_ADDU, A0, A1, A2),
     {{A1, 0x1234567800000001}, {A2, 0xFFFFFFFF00000002}}, {{A0, 3}}},
    {"SUB sign-extends a negative difference", Special(F_SUB, A0, A1, A2),
     {{A1, 1}, {A2, 2}}, {{A0, 0xFFFFFFFFFFFFFFFF}}},
    {"SUBU wraps at 32 bits", Special(F_SUBU, A0, A1, A2),
     {{A1, 0x80000000}, {A2, 1}}, {{A0, 0x7FFFFFFF}}},
    {"ADDI wraps without trapping", Imm(OP_ADDI, A0, A1, 0x0001),
     {{A1, 0x7FFFFFFF}}, {{A0, 0xFFFFFFFF80000000}}},
    {"ADDIU adds a negative immediate", Imm(OP_ADDIU, A0, A1, 0xFFFF),
     {{A1, 0}}, {{A0, 0xFFFFFFFFFFFFFFFF}}},
    {"ADDIU into register 0 leaves it zero", Imm(OP_ADDIU, R0, A1, 0x0005),
     {{A1, 7}}, {{R0, 0}}},
    {"DADD wraps at 64 bits", Special(F_DADD, A0, A1, A2),
     {{A1, 0xFFFFFFFFFFFFFFFF}, {A2, 2}}, {{A0, 1}}},
    {"DADDU carries into the upper word", Special(F_DADDU, A0, A1, A2),
     {{A1, 0xFFFFFFFF}, {A2, 1}}, {{A0, 0x100000000}}},
    {"DSUB borrows across the words", Special(F_DSUB, A0, A1, A2),
     {{A1, 0x100000000}, {A2, 1}}, {{A0, 0xFFFFFFFF}}},
    {"DSUBU wraps below zero", Special(F_DSUBU, A0, A1, A2),
     {{A1, 0}, {A2, 1}}, {{A0, 0xFFFFFFFFFFFFFFFF}}},
    {"DADDIU sign-extends the immediate to 64 bits", Imm(OP_DADDIU, A0, A1, 0x8000),
     {{A1, 0x100000000}}, {{A0, 0xFFFF8000}}},
    {"AND on 64 bits", Special(F_AND, A0, A1, A2),
     {{A1, 0xFF00FF00FF00FF00}, {A2, 0x0FF00FF00FF00FF0}}, {{A0, 0x0F000F000F000F00}}},
    {"OR on 64 bits", Special(F_OR, A0, A1, A2),
     {{A1, 0xF000000000000000}, {A2, 1}}, {{A0, 0xF000000000000001}}},
    {"XOR on 64 bits", Special(F_XOR, A0, A1, A2),
     {{A1, 0xFFFF0000FFFF0000}, {A2, 0xFFFFFFFF00000000}}, {{A0, 0x0000FFFFFFFF0000}}},
    {"NOR on 64 bits", Special(F_NOR, A0, A1, A2),
     {{A1, 0xF0F0F0F000000000}, {A2, 0x0F0F0F0F00000000}}, {{A0, 0x00000000FFFFFFFF}}},
    {"ANDI clears the upper 48 bits", Imm(OP_ANDI, A0, A1, 0x8001),
     {{A1, 0xFFFFFFFFFFFFFFFF}}, {{A0, 0x8001}}},
    {"ORI keeps the upper bits and does not sign-extend", Imm(OP_ORI, A0, A1, 0x8001),
     {{A1, 0xFFFFFFFF00000000}}, {{A0, 0xFFFFFFFF00008001}}},
    {"XORI keeps the upper bits", Imm(OP_XORI, A0, A1, 0xFFFF),
     {{A1, 0x123400000000FF00}}, {{A0, 0x12340000000000FF}}},
    {"LUI sign-extends", Imm(OP_LUI, A0, R0, 0x8000),
     {{A0, GARBAGE}}, {{A0, 0xFFFFFFFF80000000}}},
    {"LUI of a positive half", Imm(OP_LUI, A0, R0, 0x1234),
     {{A0, GARBAGE}}, {{A0, 0x12340000}}},
    {"SLT compares signed 64-bit", Special(F_SLT, A0, A1, A2),
     {{A1, 0xFFFFFFFFFFFFFFFF}, {A2, 1}}, {{A0, 1}}},
    {"SLT uses the upper word", Special(F_SLT, A0, A1, A2),
     {{A1, 0x100000000}, {A2, 0xFFFFFFFF}}, {{A0, 0}}},
    {"SLTU compares unsigned 64-bit", Special(F_SLTU, A0, A1, A2),
     {{A1, 0xFFFFFFFFFFFFFFFF}, {A2, 1}}, {{A0, 0}}},
    {"SLTI against a negative immediate", Imm(OP_SLTI, A0, A1, 0xFFFF),
     {{A1, 0xFFFFFFFFFFFFFFFE}}, {{A0, 1}}},
    {"SLTI equal is not less", Imm(OP_SLTI, A0, A1, 0x0005),
     {{A1, 5}}, {{A0, 0}}},
    {"SLTIU 0xFFFF: zero is below", Imm(OP_SLTIU, A0, A1, 0xFFFF),
     {{A1, 0}}, {{A0, 1}}},
    {"SLTIU 0xFFFF: 0xFFFFFFFFFFFFFFFE is below", Imm(OP_SLTIU, A0, A1, 0xFFFF),
     {{A1, 0xFFFFFFFFFFFFFFFE}}, {{A0, 1}}},
    {"SLTIU 0xFFFF: 0xFFFFFFFF is below", Imm(OP_SLTIU, A0, A1, 0xFFFF),
     {{A1, 0xFFFFFFFF}}, {{A0, 1}}},
    {"SLTIU 0xFFFF: all ones is not below", Imm(OP_SLTIU, A0, A1, 0xFFFF),
     {{A1, 0xFFFFFFFFFFFFFFFF}}, {{A0, 0}}},
    {"MOVZ moves when rt is zero", Special(F_MOVZ, A0, A1, A2),
     {{A0, 1}, {A1, 0x123456789}, {A2, 0}}, {{A0, 0x123456789}}},
    {"MOVZ tests all 64 bits of rt", Special(F_MOVZ, A0, A1, A2),
     {{A0, 1}, {A1, 0x123456789}, {A2, 0x100000000}}, {{A0, 1}}},
    {"MOVN moves when rt is not zero", Special(F_MOVN, A0, A1, A2),
     {{A0, 1}, {A1, 0x123456789}, {A2, 0x100000000}}, {{A0, 0x123456789}}},
    {"MOVN keeps rd when rt is zero", Special(F_MOVN, A0, A1, A2),
     {{A0, 1}, {A1, 0x123456789}, {A2, 0}}, {{A0, 1}}},
};

// Word shifts use the low 32 bits of rt and sign-extend the 32-bit result, even for a shift of 0.
// Variable shifts take rs AND 31 for words and rs AND 63 for doublewords: SLLV by 36 shifts by 4,
// giving 16, and DSLLV by 104 shifts by 40, giving 0x10000000000. DSLL32 by 1 shifts by 33, so bit
// 0 of 0x80000001 reaches bit 33 and bit 31 falls off the top.
const std::vector<InstructionCase> kShiftCases = {
    {"SLL by 0 sign-extends bit 31", Special(F_SLL, A0, R0, A1, 0),
     {{A1, 0x0000000080000000}}, {{A0, 0xFFFFFFFF80000000}}},
    {"SLL by 4 of 0x10000000 drops the bit", Special(F_SLL, A0, R0, A1, 4),
     {{A1, 0x10000000}}, {{A0, 0}}},
    {"SLL ignores the upper word of rt", Special(F_SLL, A0, R0, A1, 1),
     {{A1, 0xFFFF000000000001}}, {{A0, 2}}},
    {"SRL by 0 sign-extends bit 31", Special(F_SRL, A0, R0, A1, 0),
     {{A1, 0x1234567880000000}}, {{A0, 0xFFFFFFFF80000000}}},
    {"SRL by 1 shifts in a zero", Special(F_SRL, A0, R0, A1, 1),
     {{A1, 0x0000000080000000}}, {{A0, 0x40000000}}},
    {"SRA by 4 copies the sign", Special(F_SRA, A0, R0, A1, 4),
     {{A1, 0x80000000}}, {{A0, 0xFFFFFFFFF8000000}}},
    {"SRA by 31 of a positive word", Special(F_SRA, A0, R0, A1, 31),
     {{A1, 0xFFFFFFFF7FFFFFFF}}, {{A0, 0}}},
    {"SLLV uses rs AND 31", Special(F_SLLV, A0, A2, A1),
     {{A1, 1}, {A2, 36}}, {{A0, 16}}},
    {"SRLV uses rs AND 31", Special(F_SRLV, A0, A2, A1),
     {{A1, 0x80000000}, {A2, 0x21}}, {{A0, 0x40000000}}},
    {"SRAV uses rs AND 31", Special(F_SRAV, A0, A2, A1),
     {{A1, 0x80000000}, {A2, 0x3F}}, {{A0, 0xFFFFFFFFFFFFFFFF}}},
    {"DSLL shifts 64 bits", Special(F_DSLL, A0, R0, A1, 4),
     {{A1, 0x0F00000000000001}}, {{A0, 0xF000000000000010}}},
    {"DSRL shifts in zeros", Special(F_DSRL, A0, R0, A1, 4),
     {{A1, 0x8000000000000000}}, {{A0, 0x0800000000000000}}},
    {"DSRA copies the sign", Special(F_DSRA, A0, R0, A1, 4),
     {{A1, 0x8000000000000000}}, {{A0, 0xF800000000000000}}},
    {"DSLL32 shifts by sa + 32", Special(F_DSLL32, A0, R0, A1, 1),
     {{A1, 0x80000001}}, {{A0, 0x0000000200000000}}},
    {"DSRL32 by 0 moves the upper word down", Special(F_DSRL32, A0, R0, A1, 0),
     {{A1, 0x8765432112345678}}, {{A0, 0x87654321}}},
    {"DSRA32 by 31 leaves the sign", Special(F_DSRA32, A0, R0, A1, 31),
     {{A1, 0x8000000000000000}}, {{A0, 0xFFFFFFFFFFFFFFFF}}},
    {"DSLLV uses rs AND 63", Special(F_DSLLV, A0, A2, A1),
     {{A1, 1}, {A2, 64 + 40}}, {{A0, 0x10000000000}}},
    {"DSRLV uses rs AND 63", Special(F_DSRLV, A0, A2, A1),
     {{A1, 0x8000000000000000}, {A2, 63}}, {{A0, 1}}},
    {"DSRAV uses rs AND 63", Special(F_DSRAV, A0, A2, A1),
     {{A1, 0x8000000000000000}, {A2, 0x7F}}, {{A0, 0xFFFFFFFFFFFFFFFF}}},
};

// MULT and MULTU put the sign-extended low word of the product in LO and the high word in HI, and
// a nonzero rd gets LO too. Unsigned 0xFFFFFFFF squared is 0xFFFFFFFE00000001, so LO = 1 and HI =
// 0xFFFFFFFFFFFFFFFE. DIV truncates toward zero: 7 / -2 is -3 remainder 1, and -7 / 2 is -3
// remainder -1. Division by zero does not trap: HI gets the dividend and LO gets -1, except that
// DIV of a negative dividend gives +1. The HI and LO presets show that both are written.
const std::vector<InstructionCase> kMultiplyDivideCases = {
    {"MULT three-operand 0x10000 squared", Special(F_MULT, A0, A1, A2),
     {{A0, GARBAGE}, {A1, 0x10000}, {A2, 0x10000}}, {{LO, 0}, {HI, 1}, {A0, 0}}},
    {"MULT of -1 and 1 sign-extends both halves", Special(F_MULT, A0, A1, A2),
     {{A1, 0xFFFFFFFF}, {A2, 1}}, {{LO, 0xFFFFFFFFFFFFFFFF}, {HI, 0xFFFFFFFFFFFFFFFF}, {A0, 0xFFFFFFFFFFFFFFFF}}},
    {"MULT two-operand form leaves register 0", Special(F_MULT, R0, A1, A2),
     {{A1, 3}, {A2, 5}}, {{LO, 15}, {HI, 0}, {R0, 0}}},
    {"MULT uses the low words only", Special(F_MULT, R0, A1, A2),
     {{A1, 0x1234567800000002}, {A2, 0xFFFFFFFF00000003}}, {{LO, 6}, {HI, 0}}},
    {"MULTU of all ones sign-extends its halves", Special(F_MULTU, A0, A1, A2),
     {{A1, 0xFFFFFFFF}, {A2, 0xFFFFFFFF}}, {{LO, 1}, {HI, 0xFFFFFFFFFFFFFFFE}, {A0, 1}}},
    {"DIV 7 by -2", Special(F_DIV, R0, A1, A2),
     {{A1, 7}, {A2, 0xFFFFFFFFFFFFFFFE}}, {{LO, 0xFFFFFFFFFFFFFFFD}, {HI, 1}}},
    {"DIV -7 by 2: remainder follows the dividend", Special(F_DIV, R0, A1, A2),
     {{A1, 0xFFFFFFF9}, {A2, 2}}, {{LO, 0xFFFFFFFFFFFFFFFD}, {HI, 0xFFFFFFFFFFFFFFFF}}},
    {"DIV 0x80000000 by -1 does not fault", Special(F_DIV, R0, A1, A2),
     {{A1, 0x80000000}, {A2, 0xFFFFFFFF}, {HI, 7}}, {{LO, 0xFFFFFFFF80000000}, {HI, 0}}},
    {"DIV 9 by zero (high word ignored): HI = dividend, LO = -1", Special(F_DIV, R0, A1, A2),
     {{A1, 9}, {A2, 0x100000000}, {HI, 0x1111}, {LO, 0x2222}}, {{HI, 9}, {LO, 0xFFFFFFFFFFFFFFFF}}},
    {"DIV 0 by zero: LO = -1", Special(F_DIV, R0, A1, A2),
     {{A1, 0}, {A2, 0}, {HI, 0x1111}, {LO, 0x2222}}, {{HI, 0}, {LO, 0xFFFFFFFFFFFFFFFF}}},
    {"DIV -53 by zero: LO = +1", Special(F_DIV, R0, A1, A2),
     {{A1, 0xFFFFFFCB}, {A2, 0}}, {{HI, 0xFFFFFFFFFFFFFFCB}, {LO, 1}}},
    {"DIV 0x80000000 by zero", Special(F_DIV, R0, A1, A2),
     {{A1, 0x80000000}, {A2, 0}}, {{HI, 0xFFFFFFFF80000000}, {LO, 1}}},
    {"DIVU 0xFFFFFFFF by 1 sign-extends the quotient", Special(F_DIVU, R0, A1, A2),
     {{A1, 0xFFFFFFFF}, {A2, 1}}, {{LO, 0xFFFFFFFFFFFFFFFF}, {HI, 0}}},
    {"DIVU 0xFFFFFFFF by 2", Special(F_DIVU, R0, A1, A2),
     {{A1, 0xFFFFFFFF}, {A2, 2}}, {{LO, 0x7FFFFFFF}, {HI, 1}}},
    {"DIVU 9 by zero: HI = dividend, LO = -1", Special(F_DIVU, R0, A1, A2),
     {{A1, 9}, {A2, 0}, {HI, 0x1111}, {LO, 0x2222}}, {{HI, 9}, {LO, 0xFFFFFFFFFFFFFFFF}}},
    {"DIVU 0xFFFFFFCB by zero: LO = -1 whatever the sign bit", Special(F_DIVU, R0, A1, A2),
     {{A1, 0xFFFFFFCB}, {A2, 0}}, {{HI, 0xFFFFFFFFFFFFFFCB}, {LO, 0xFFFFFFFFFFFFFFFF}}},
    {"MFHI copies 64 bits", Special(F_MFHI, A0, R0, R0),
     {{HI, 0x123456789ABCDEF0}}, {{A0, 0x123456789ABCDEF0}}},
    {"MFLO copies 64 bits", Special(F_MFLO, A0, R0, R0),
     {{LO, 0xFEDCBA9876543210}}, {{A0, 0xFEDCBA9876543210}}},
    {"MFHI into register 0 leaves it zero", Special(F_MFHI, R0, R0, R0),
     {{HI, 5}}, {{R0, 0}}},
    {"MTHI copies 64 bits", Special(F_MTHI, R0, A1, R0),
     {{A1, 0x123456789ABCDEF0}}, {{HI, 0x123456789ABCDEF0}}},
    {"MTLO copies 64 bits", Special(F_MTLO, R0, A1, R0),
     {{A1, 0xFEDCBA9876543210}}, {{LO, 0xFEDCBA9876543210}}},
};

// Runs each case of one table through RunInstructionCase, in table order.
void runAll(const std::vector<InstructionCase>& cases) {
    for (const InstructionCase& c : cases) RunInstructionCase(c);
}

}  // namespace

TEST(EeAlu, Arithmetic) { runAll(kArithmeticCases); }

TEST(EeAlu, Shifts) { runAll(kShiftCases); }

TEST(EeAlu, MultiplyDivide) { runAll(kMultiplyDivideCases); }

// The upper halves of the 128-bit registers (and HI1/LO1) belong to the
// multimedia instructions; integer instructions never touch them.
TEST(EeAlu, UpperHalvesUntouched) {
    // Covers an ALU operation, a three-operand multiply, a divide, LUI and a doubleword shift, so
    // both GPR writes and HI/LO writes are checked.
    const std::vector<u32> words = {Special(F_ADDU, A0, A1, A2), Special(F_MULT, A3, A1, A2),
                                    Special(F_DIV, R0, A1, A2), Imm(OP_LUI, T0, R0, 0x8000),
                                    Special(F_DSRA32, T1, R0, A1, 3)};
    for (u32 word : words) {
        SCOPED_TRACE(Hex(word));
        // Prepare runs before the upper halves are filled, so nothing Prepare does to them can
        // hide a write by the instruction.
        Prepare({{A1, 0x80000000}, {A2, 3}}, {word});
        for (Reg128& reg : MipsCpu.GPR) reg.UD[1] = GARBAGE;
        MipsCpu.HI.UD[1] = GARBAGE;
        MipsCpu.LO.UD[1] = GARBAGE;
        MipsUpdateCpu();
        // Every register's upper half is checked, not only the destination's, since a stray write
        // could hit any of them.
        for (int r = 0; r < 32; ++r) EXPECT_EQ(MipsCpu.GPR[r].UD[1], GARBAGE) << RegLabel(r);
        EXPECT_EQ(MipsCpu.HI.UD[1], GARBAGE);
        EXPECT_EQ(MipsCpu.LO.UD[1], GARBAGE);
    }
}
