// Shared fixtures of the EE interpreter tests: register states as tables,
// one-step runs, and the encodings the cases are written with.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"
#include "support/test_support.h"

namespace ee_test {

// Start of every case; the program start puts PC here.
constexpr u32 START_PC = 0x00100000;

// Register indices of a case: 0-31 the general registers (low 64 bits), then
// HI and LO as the trace names number them.
constexpr u32 HI = 32;
constexpr u32 LO = 33;

struct RegValue {
    u32 reg;
    u64 value;
};

// One instruction: registers before, the word, registers after.
struct InstructionCase {
    const char* name;
    u32 word;
    std::vector<RegValue> before;
    std::vector<RegValue> after;
};

void SetRegs(const std::vector<RegValue>& values);
u64 ReadReg(u32 reg);
std::string RegLabel(u32 reg);
std::string Hex(u64 value);

// Fresh machine, the registers set, the words placed from START_PC on.
void Prepare(const std::vector<RegValue>& before, const std::vector<u32>& words);
// Prepares, runs one step, and checks PC advanced by 4, the machine still runs,
// and every register of after; failures name the case.
void RunInstructionCase(const InstructionCase& c);

// General registers by their conventional names.
enum Reg : u32 {
    R0 = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, S0 = 16, S1 = 17, SP = 29, RA = 31,
};

// Primary opcodes.
enum Op : u32 {
    OP_SPECIAL = 0, OP_REGIMM = 1, OP_J = 2, OP_JAL = 3, OP_BEQ = 4, OP_BNE = 5, OP_BLEZ = 6, OP_BGTZ = 7,
    OP_ADDI = 8, OP_ADDIU = 9, OP_SLTI = 10, OP_SLTIU = 11, OP_ANDI = 12, OP_ORI = 13, OP_XORI = 14, OP_LUI = 15,
    OP_COP0 = 16, OP_COP1 = 17, OP_COP2 = 18, OP_UNASSIGNED_19 = 19,
    OP_BEQL = 20, OP_BNEL = 21, OP_BLEZL = 22, OP_BGTZL = 23,
    OP_DADDI = 24, OP_DADDIU = 25, OP_LDL = 26, OP_LDR = 27, OP_SPECIAL2 = 28,
    OP_LB = 32, OP_LH = 33, OP_LWL = 34, OP_LW = 35, OP_LBU = 36, OP_LHU = 37, OP_LWR = 38, OP_LWU = 39,
    OP_SB = 40, OP_SH = 41, OP_SWL = 42, OP_SW = 43, OP_SDL = 44, OP_SDR = 45, OP_SWR = 46, OP_CACHE = 47,
    OP_PREF = 51, OP_LD = 55, OP_SD = 63,
};

// SPECIAL functions.
enum Funct : u32 {
    F_SLL = 0, F_SRL = 2, F_SRA = 3, F_SLLV = 4, F_SRLV = 6, F_SRAV = 7,
    F_JR = 8, F_JALR = 9, F_MOVZ = 10, F_MOVN = 11, F_SYSCALL = 12, F_BREAK = 13, F_SYNC = 15,
    F_MFHI = 16, F_MTHI = 17, F_MFLO = 18, F_MTLO = 19, F_DSLLV = 20, F_DSRLV = 22, F_DSRAV = 23,
    F_MULT = 24, F_MULTU = 25, F_DIV = 26, F_DIVU = 27,
    F_ADD = 32, F_ADDU = 33, F_SUB = 34, F_SUBU = 35, F_AND = 36, F_OR = 37, F_XOR = 38, F_NOR = 39,
    F_SLT = 42, F_SLTU = 43, F_DADD = 44, F_DADDU = 45, F_DSUB = 46, F_DSUBU = 47,
    F_TGE = 48, F_TEQ = 52, F_TNE = 54,
    F_DSLL = 56, F_DSRL = 58, F_DSRA = 59, F_DSLL32 = 60, F_DSRL32 = 62, F_DSRA32 = 63,
};

// REGIMM selectors (rt field).
enum RegimmRt : u32 {
    RT_BLTZ = 0, RT_BGEZ = 1, RT_BLTZL = 2, RT_BGEZL = 3, RT_TGEI = 8, RT_TEQI = 12,
    RT_BLTZAL = 16, RT_BGEZAL = 17, RT_BLTZALL = 18, RT_BGEZALL = 19,
};

inline u32 Special(u32 funct, u32 rd, u32 rs, u32 rt, u32 sa = 0) {
    return zorvan_test::EncodeR(rs, rt, rd, sa, funct);
}
inline u32 Imm(u32 op, u32 rt, u32 rs, u32 imm16) { return zorvan_test::EncodeI(op, rs, rt, imm16); }
inline u32 Regimm(u32 selector, u32 rs, u32 imm16) { return zorvan_test::EncodeI(OP_REGIMM, rs, selector, imm16); }
inline u32 Nop() { return 0; }
// addiu rt, rs, imm: the delay-slot marker of the branch tests.
inline u32 Addiu(u32 rt, u32 rs, u32 imm16) { return Imm(OP_ADDIU, rt, rs, imm16); }

}  // namespace ee_test
