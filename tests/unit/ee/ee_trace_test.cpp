// Trace lines of the handlers, the unimplemented-instruction report, and the
// name tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/debug_switches.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_tables.h"
#include "ee_test_util.h"

using namespace ee_test;
using zorvan_test::Captured;

namespace {

// A PC apart from START_PC, so the traced address is visibly the one the test chose. It prints as
// "00400010".
constexpr u32 TRACE_PC = 0x00400010;

// One traced step: the word, the registers it needs beforehand, and the first line the opcode pane
// must show.
struct TraceCase {
    u32 word;
    std::vector<RegValue> before;
    const char* line;
};

// Builds a COP0 word: primary opcode 16 in the top six bits, rs as the COP0 sub-op, rt as the GPR
// and rd as the COP0 register. funct stays 0, so a select can be ORed in, as the "| 5" row does.
u32 Cop0Move(u32 rs, u32 rt, u32 rd) { return (OP_COP0 << 26) | zorvan_test::EncodeR(rs, rt, rd, 0, 0); }

// v0 and v1 differ, so the conditional branches here are not taken.
const std::vector<RegValue> kDiffer = {{V0, 1}, {V1, 2}};

// Branch offset 4 targets 0x00400014 + 4*4 = 0x00400024, and offset 0xFFFF is -1, giving
// 0x00400014 - 4 = 0x00400010. A J index of 0x100040 shifted left 2 gives 0x400100. Shift amounts
// print in decimal for sll, srl, sra and dsra, but as padded hex for dsll, dsrl and the 32 forms:
// 12 prints as "   c" and 31 as "  1f". The lw row with fffc also appends the signed offset, -4.
// The expected strings hold every space and tab as the handlers print them.
const std::vector<TraceCase> kTraceCases = {
    {Nop(), {}, "00400010: nop"},
    {Special(F_ADDU, A0, V0, V1), {}, "00400010: addu a0,v1,v0"},
    {Special(F_ADD, A0, V0, V1), {}, "00400010: add\ta0,v1,v0"},
    {Special(F_SUB, A0, V0, V1), {}, "00400010: sub\ta0,v0,v1"},
    {Special(F_SUBU, A0, V0, V1), {}, "00400010: subu a0,v0,v1"},
    {Special(F_DADDU, A0, V0, V1), {}, "00400010: daddu a0,v0,v1"},
    {Special(F_DSUBU, A0, V0, V1), {}, "00400010: dsubu a0,v0,v1"},
    {Special(F_DADD, A0, V0, V1), {}, "00400010: dadd a0,v0,v1"},
    {Special(F_AND, A0, V0, V1), {}, "00400010: and\ta0,v0,v1"},
    {Special(F_OR, A0, V0, V1), {}, "00400010: or a0,v0,v1"},
    {Special(F_XOR, A0, V0, V1), {}, "00400010: xor a0,v0,v1"},
    {Special(F_NOR, A0, V0, V1), {}, "00400010: nor a0,v0,v1"},
    {Special(F_SLT, A0, V0, V1), {}, "00400010: slt a0,v0,v1"},
    {Special(F_SLTU, A0, V0, V1), {}, "00400010: sltu a0,v0,v1"},
    {Special(F_MOVZ, A0, V0, V1), {}, "00400010: movz a0,v0,v1"},
    {Special(F_MOVN, A0, V0, V1), {}, "00400010: movn a0,v0,v1 "},
    {Special(F_MULT, A0, V0, V1), {}, "00400010: mult a0,v0,v1"},
    {Special(F_MULTU, R0, V0, V1), {}, "00400010: multu r0,v0,v1"},
    {Special(F_SLLV, A0, V0, V1), {}, "00400010: sllv a0,v1,v0"},
    {Special(F_SRLV, A0, V0, V1), {}, "00400010: srlv a0,v1,v0"},
    {Special(F_SRAV, A0, V0, V1), {}, "00400010: srav a0,v1,v0"},
    {Special(F_DSLLV, A0, V0, V1), {}, "00400010: dsllv a0,v1,v0"},
    {Special(F_DSRLV, A0, V0, V1), {}, "00400010: dsrlv a0,v1,v0"},
    {Special(F_DSRAV, A0, V0, V1), {}, "00400010: dsrav a0,v1,v0"},
    {Special(F_SLL, A0, R0, V1, 3), {}, "00400010: sll a0,v1,3"},
    {Special(F_SRL, A0, R0, V1, 31), {}, "00400010: srl a0,v1,31"},
    {Special(F_SRA, A0, R0, V1, 7), {}, "00400010: sra a0,v1,7"},
    {Special(F_DSRA, A0, R0, V1, 12), {}, "00400010: dsra a0,v1,12"},
    {Special(F_DSLL, A0, R0, V1, 12), {}, "00400010: dsll a0,v1,   c"},
    {Special(F_DSRL, A0, R0, V1, 1), {}, "00400010: dsrl a0,v1,   1"},
    {Special(F_DSLL32, A0, R0, V1, 31), {}, "00400010: dsll32 a0,v1,  1f"},
    {Special(F_DSRL32, A0, R0, V1, 0), {}, "00400010: dsrl32 a0,v1,   0"},
    {Special(F_DSRA32, A0, R0, V1, 16), {}, "00400010: dsra32 a0,v1,  10"},
    {Imm(OP_ADDI, A0, V0, 0xFFFF), {}, "00400010: addi a0,v0,ffff"},
    {Imm(OP_ADDIU, A0, V0, 5), {}, "00400010: addiu a0,v0,   5"},
    {Imm(OP_ANDI, A0, V0, 0xFF), {}, "00400010: andi a0,v0,  ff"},
    {Imm(OP_XORI, A0, V0, 0x1234), {}, "00400010: xori a0,v0,1234"},
    {Imm(OP_SLTI, A0, V0, 0x8000), {}, "00400010: slti a0,v0,8000"},
    {Imm(OP_DADDIU, SP, SP, 0xFFF0), {}, "00400010: daddiu sp,sp,fff0"},
    {Imm(OP_ORI, A0, V0, 0xFF), {}, "00400010: ori\ta0,v0,  ff"},
    {Imm(OP_SLTIU, A0, V0, 0xFFFF), {}, "00400010: sltiu a0,v0,    ffff"},
    {Imm(OP_LUI, A0, R0, 0x1234), {}, "00400010: lui a0,1234"},
    {Imm(OP_LW, A0, SP, 0xFFFC), {{SP, 0x1000}}, "00400010: lw a0,fffc(sp) ( off = -4 )"},
    {Imm(OP_LB, A0, SP, 0x10), {{SP, 0x1000}}, "00400010: lb a0,  10(sp)"},
    {Imm(OP_LBU, A0, SP, 0x10), {{SP, 0x1000}}, "00400010: lbu a0,  10(sp)"},
    {Imm(OP_LH, A0, SP, 0x10), {{SP, 0x1000}}, "00400010: lh a0,  10(sp)"},
    {Imm(OP_LHU, A0, SP, 0x10), {{SP, 0x1000}}, "00400010: lhu a0,  10(sp)"},
    {Imm(OP_LWU, A0, SP, 0x10), {{SP, 0x1000}}, "00400010: lwu a0,  10(sp)"},
    {Imm(OP_LD, A0, SP, 0x10), {{SP, 0x1000}}, "00400010: ld a0,  10(sp)"},
    {Imm(OP_SB, A0, SP, 0x10), {{SP, 0x1000}}, "00400010: sb a0,  10(sp)"},
    {Imm(OP_SH, A0, SP, 0x10), {{SP, 0x1000}}, "00400010: sh a0,  10(sp)"},
    {Imm(OP_SW, A0, SP, 0x10), {{SP, 0x1000}}, "00400010: sw a0,  10(sp)"},
    {Imm(OP_SD, A0, SP, 0x10), {{SP, 0x1000}}, "00400010: sd a0,  10(sp)"},
    {Special(F_DIV, R0, V0, V1), {}, "00400010: div v0,v1"},
    {Special(F_DIVU, R0, V0, V1), {}, "00400010: divu v0,v1"},
    {Special(F_MFHI, A0, R0, R0), {}, "00400010: mhi a0"},
    {Special(F_MFLO, A0, R0, R0), {}, "00400010: mflo a0"},
    {Special(F_MTHI, R0, V0, R0), {}, "00400010: mthi v0"},
    {Special(F_MTLO, R0, V0, R0), {}, "00400010: mtlo v0"},
    {Imm(OP_BEQ, V1, V0, 4), kDiffer, "00400010: beq v0,v1,400024"},
    {Imm(OP_BNE, V1, V0, 4), {}, "00400010: bne v0, v1, 400024"},
    {Imm(OP_BEQL, V1, V0, 4), kDiffer, "00400010: beql v0,v1,400024"},
    {Imm(OP_BNEL, V1, V0, 0xFFFF), {}, "00400010: bnel v0,v1,400010"},
    {Regimm(RT_BGEZ, V0, 4), {{V0, u64(-1)}}, "00400010: bgez v0,400024"},
    {Regimm(RT_BGEZL, V0, 4), {{V0, u64(-1)}}, "00400010: bgezl v0,400024"},
    {Regimm(RT_BLTZ, V0, 4), {}, "00400010: bltz v0,400024"},
    {Regimm(RT_BLTZL, V0, 4), {}, "00400010: bltzl v0,400024"},
    {Imm(OP_BGTZ, R0, V0, 4), {}, "00400010: bgtz v0,400024"},
    {Imm(OP_BGTZL, R0, V0, 4), {}, "00400010: bgtzl v0,400024"},
    {Imm(OP_BLEZ, R0, V0, 4), {{V0, 1}}, "00400010: blez v0,400024"},
    {Imm(OP_BLEZL, R0, V0, 4), {{V0, 1}}, "00400010: blezl v0,400024"},
    // Taken jumps: the pane's first line is the jump's own.
    {zorvan_test::EncodeJ(OP_J, 0x100040), {}, "00400010: j   400100"},
    {zorvan_test::EncodeJ(OP_JAL, 0x100040), {}, "00400010: jal   400100"},
    {Special(F_JR, R0, RA, R0), {{RA, 0x400100}}, "00400010: jr ra with ra=  400100"},
    {Special(F_JALR, RA, 25, R0), {{25, 0x400100}}, "00400010: jalr ra,t9 with t9=  400100"},
    {Special(F_SYNC, 0, 0, 0), {}, "00400010: SYNC"},
    {Cop0Move(0, A0, COP0_STATUS), {}, "00400010: mfc0 a0,Status,0"},
    {Cop0Move(0, A0, 7) | 5, {}, "00400010: mfc0 a0, ,5"},
    {zorvan_test::EncodeI(OP_CACHE, A0, 0x10, 0x40), {}, "00400010: CACHE 0x10,  40(a0)"},
};

// Places the words at the low 32 bits of pc but sets PC to the full 64-bit value, then turns trace
// mode on for the next step. Every caller clears debug_op again right after stepping, so later
// tests run untraced.
void startTraced(const std::vector<RegValue>& before, u64 pc, const std::vector<u32>& words) {
    Prepare(before, {});
    MipsCpu.PC = pc;
    zorvan_test::PutInstructions(u32(pc), words);
    debug_op = 1;
}

}  // namespace

// Only the front line is compared. For jumps the delay slot's line follows it in the pane, and
// that line is not checked.
TEST(EeTrace, HandlerLines) {
    for (const TraceCase& c : kTraceCases) {
        SCOPED_TRACE(c.line);
        startTraced(c.before, TRACE_PC, {c.word});
        MipsUpdateCpu();
        debug_op = 0;
        ASSERT_FALSE(Captured().opcode.empty());
        EXPECT_EQ(Captured().opcode.front(), c.line);
    }
}

// The words sit at u32(pc) = 0x80400010, while PC keeps the upper bits 0x12345678. Both traced
// steps print only the low 32 bits: 80400010, then 80400014 after the 4-byte advance.
TEST(EeTrace, PcPrintsItsLow32Bits) {
    startTraced({}, 0x1234567880400010, {Nop(), Special(F_ADDU, A0, V0, V1)});
    MipsUpdateCpu();
    MipsUpdateCpu();
    debug_op = 0;
    const std::vector<std::string> expected = {"80400010: nop", "80400014: addu a0,v1,v0"};
    EXPECT_EQ(Captured().opcode, expected);
}

// The unaligned family, the traps, BREAK, SYSCALL, MT0, EI and DI format no
// line: the pane repeats the previous one.
TEST(EeTrace, HandlersWithoutALineRepeatThePreviousOne) {
    // Each word follows an ADDU, so two traced steps leave two pane entries. The second entry must
    // be the ADDU's line again. SP = 0x1000 gives the LWL and SWR a base address. The last word
    // uses COP0 sub-op 4, which debug_cop0_opc names MT0.
    const u32 silent[] = {Imm(OP_LWL, A0, SP, 1), Imm(OP_SWR, A0, SP, 1), Special(F_BREAK, 0, 0, 0),
                          Special(F_DSUB, A0, V0, V1), Cop0Move(4, A0, 14)};
    for (u32 word : silent) {
        SCOPED_TRACE(Hex(word));
        startTraced({{SP, 0x1000}}, TRACE_PC, {Special(F_ADDU, A0, V0, V1), word});
        MipsUpdateCpu();
        MipsUpdateCpu();
        debug_op = 0;
        ASSERT_EQ(Captured().opcode.size(), 2u);
        EXPECT_EQ(Captured().opcode[1], "00400010: addu a0,v1,v0");
    }
}

// debugTempText is the buffer a traced step formats its line into, as the trap tests read it.
// Seeding it and finding it unchanged shows that an untraced step formats no line at all.
TEST(EeTrace, NoTraceLineOutsideTraceMode) {
    Prepare({}, {Special(F_ADDU, A0, V0, V1)});
    std::strcpy(debugTempText, "untouched");
    MipsUpdateCpu();
    EXPECT_STREQ(debugTempText, "untouched");
}

namespace {

// Runs PrintDebugOpcode on a word at a PC and returns the lines it printed.
std::vector<std::string> reportOf(u32 word, u32 pc = TRACE_PC) {
    // Sets only PC and Opcode on a fresh machine and calls the report directly. No step runs, so
    // the report depends on just those two values.
    zorvan_test::ResetMachine();
    MipsCpu.PC = pc;
    MipsCpu.Opcode = word;
    PrintDebugOpcode();
    return Captured().emu;
}

// Builds one expected report line: the family prefix, the mnemonic, then a space and a newline, as
// the report prints them.
std::string line(const char* prefix, const char* name) { return std::string(prefix) + name + " \n"; }

}  // namespace

// Word 5 has primary opcode 0, so it is SPECIAL with funct 5, an NI slot. The header prints the
// given PC and the word as eight hex digits.
TEST(EeTrace, ReportOfAnUndefinedSpecialEncoding) {
    const std::vector<std::string> expected = {"00400020:(opcode:00000005):", "r5900:dbg_opcode_special: NI \n"};
    EXPECT_EQ(reportOf(5, 0x00400020), expected);
}

// A zero word yields no output, not even the header that every other word here gets.
TEST(EeTrace, ReportOfAZeroWordPrintsNothing) { EXPECT_TRUE(reportOf(0).empty()); }

// Each primary opcode family names the word from its own table and index.
TEST(EeTrace, ReportPicksTheTableOfTheWordsFamily) {
    // Builds a coprocessor or MMI word from the primary opcode, rs, rt, sa and funct, with rd
    // fixed at 0. Each family reads its sub-table index from a different one of these fields.
    auto cop = [](u32 op, u32 rs, u32 rt, u32 sa, u32 funct) {
        return (op << 26) | zorvan_test::EncodeR(rs, rt, 0, sa, funct);
    };
    struct Case {
        const char* name;
        u32 word;
        std::vector<std::string> lines;
    };
    // REGIMM indexes by rt (25). COP0 with rs 16 prints two lines: "C0" from the rs table, then
    // "DI" from the C0 table at funct 57. COP1 picks its family by rs (8 BC1, 16 S, 20 W, anything
    // else the COP1 table at rs), and BC1 with rt 7 reads entry 3. COP2 with rs 17 and funct 60 to
    // 63 picks a t60 to t63 table indexed by sa, rs 16 indexes the V table by funct, and rs 6 uses
    // the move table. SPECIAL2 funct 8, 40, 9 and 41 select MMI0 to MMI3 indexed by sa, and any
    // other funct reads the SPECIAL2 table.
    const std::vector<Case> cases = {
        {"REGIMM", cop(OP_REGIMM, 0, 25, 0, 0), {line("r5900:dbg_opcode_regimm: ", debug_regimm_opc[25])}},
        {"COP0", cop(OP_COP0, 16, 0, 0, 57),
         {line("r5900:dbg_opcode_cop0: ", "C0"), line("r5900:dbg_opcode_cop0c0: ", "DI")}},
        {"COP1 BC1", cop(OP_COP1, 8, 7, 0, 0), {line("r5900:debug_cop1_BC1_opc: ", debug_cop1_bc1_opc[3])}},
        {"COP1 S", cop(OP_COP1, 16, 0, 0, 41), {line("r5900:debug_cop1_S_opc: ", debug_cop1_s_opc[41])}},
        {"COP1 W", cop(OP_COP1, 20, 0, 0, 32), {line("r5900:debug_cop1_W_opc: ", debug_cop1_W_L_opc[32])}},
        {"COP1 other", cop(OP_COP1, 2, 0, 0, 0), {line("r5900:dbg_opcode_cop1: ", debug_cop1_opc[2])}},
        {"COP2 move", cop(OP_COP2, 6, 0, 0, 0), {line("r5900:debug_pcop2_opc: ", debug_pcop2_opc[6])}},
        {"COP2 t60", cop(OP_COP2, 17, 0, 9, 60), {line("r5900:debug_cop2_V_t60_opc: ", debug_cop2_V_t60_opc[9])}},
        {"COP2 t61", cop(OP_COP2, 17, 0, 9, 61), {line("r5900:debug_cop2_V_t61_opc: ", debug_cop2_V_t61_opc[9])}},
        {"COP2 t62", cop(OP_COP2, 17, 0, 9, 62), {line("r5900:debug_cop2_V_t62_opc: ", debug_cop2_V_t62_opc[9])}},
        {"COP2 t63", cop(OP_COP2, 31, 0, 31, 63),
         {line("r5900:debug_cop2_V_t63_opc: ", debug_cop2_V_t63_opc[31])}},
        {"COP2 V", cop(OP_COP2, 16, 0, 0, 44), {line("r5900:debug_pcop2_Vopc: ", debug_pcop2_V_opc[44])}},
        {"MMI0", cop(OP_SPECIAL2, 0, 0, 3, 8), {line("r5900:dbg_opcode_special2MMI0: ", debug_Special2_MMI0[3])}},
        {"MMI1", cop(OP_SPECIAL2, 0, 0, 4, 40), {line("r5900:dbg_opcode_special2MMI1: ", debug_Special2_MMI1[4])}},
        {"MMI2", cop(OP_SPECIAL2, 0, 0, 5, 9), {line("r5900:dbg_opcode_special2MMI2: ", debug_Special2_MMI2[5])}},
        {"MMI3", cop(OP_SPECIAL2, 0, 0, 6, 41), {line("r5900:dbg_opcode_special2MMI3: ", debug_Special2_MMI3[6])}},
        {"SPECIAL2", cop(OP_SPECIAL2, 0, 0, 0, 26), {line("r5900:dbg_opcode_special2: ", debug_special2_opc[26])}},
        {"primary", Imm(OP_LWL, A0, A1, 0), {line("r5900:dbg_opcode: ", "LWL")}},
    };
    // Each report is one header plus the family lines. The header is rebuilt from the word with
    // %8.8x, so it matches however the case built its word.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = reportOf(c.word);
        ASSERT_EQ(lines.size(), c.lines.size() + 1);
        char header[40];
        std::snprintf(header, sizeof header, "00400010:(opcode:%8.8x):", c.word);
        EXPECT_EQ(lines.front(), header);
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lines[i + 1], c.lines[i]);
    }
}

// The GPR table runs to index 33, with hi and lo matching the HI and LO indices of the helpers.
// Unnamed COP0 slots hold a single space, which is why the "mfc0 a0, ,5" trace row shows an empty
// name between commas.
TEST(EeTrace, RegisterNames) {
    EXPECT_STREQ(debug_r5900_reg[0], "r0");
    EXPECT_STREQ(debug_r5900_reg[25], "t9");
    EXPECT_STREQ(debug_r5900_reg[30], "s8");
    EXPECT_STREQ(debug_r5900_reg[31], "ra");
    EXPECT_STREQ(debug_r5900_reg[32], "hi");
    EXPECT_STREQ(debug_r5900_reg[33], "lo");
    EXPECT_STREQ(debug_r5900_cop0_reg[7], " ");
    EXPECT_STREQ(debug_r5900_cop0_reg[15], "PRiD");
    EXPECT_STREQ(debug_r5900_cop0_reg[16], "Config/Config1");
    EXPECT_STREQ(debug_r5900_cop0_reg[17], " ");
    EXPECT_STREQ(debug_r5900_cop0_reg[21], " ");
    EXPECT_STREQ(debug_r5900_cop0_reg[22], " ");
    EXPECT_STREQ(debug_r5900_cop0_reg[23], "Debug");
    EXPECT_STREQ(debug_r5900_cop0_reg[28], "TagLo/DataLo");
    EXPECT_STREQ(debug_r5900_cop0_reg[31], "DESAVE");
    EXPECT_STREQ(debug_r5900_cop1_reg[0], "fp0");
    EXPECT_STREQ(debug_r5900_cop1_reg[31], "fp31");
}

// Spot checks of slots across the mnemonic tables. The text must match exactly as stored,
// including the trailing space of "JALR ".
TEST(EeTrace, MnemonicTablesNameTheirSlots) {
    EXPECT_STREQ(debug_normal_opc[0], "SPECIAL");
    EXPECT_STREQ(debug_normal_opc[19], "NI");
    EXPECT_STREQ(debug_normal_opc[28], "SPECIAL2");
    EXPECT_STREQ(debug_normal_opc[47], "CACHE");
    EXPECT_STREQ(debug_normal_opc[63], "SD");
    EXPECT_STREQ(debug_special_opc[9], "JALR ");
    EXPECT_STREQ(debug_special_opc[12], "SYSCALL");
    EXPECT_STREQ(debug_special_opc[40], "MFSA");
    EXPECT_STREQ(debug_special_opc[63], "DSRA32");
    EXPECT_STREQ(debug_regimm_opc[24], "MTSAB");
    EXPECT_STREQ(debug_regimm_opc[25], "MTSAH");
    EXPECT_STREQ(debug_cop0_opc[4], "MT0");
    EXPECT_STREQ(debug_cop0_opc[31], "C0");
    EXPECT_STREQ(debug_cop0c0_opc[24], "ERET");
    EXPECT_STREQ(debug_cop0c0_bc0_opc[1], "BC0T");
    EXPECT_STREQ(debug_cop0c0_bc0_opc[3], "BCOT4");
}

// A slot holds NI exactly when its twin reads "NI"; no slot is empty.
TEST(EeTrace, HandlerTablesAndTheirTwinsAgree) {
    // Pairs each handler table with its name table and size: 64 for the primary, SPECIAL and C0
    // function fields, 32 for the REGIMM and COP0 rs fields, and 4 for BC0.
    struct Table {
        const char* name;
        const OpHandler* handlers;
        const char* const* texts;
        int size;
    };
    const Table tables[] = {
        {"normal_opc", normal_opc, debug_normal_opc, 64},
        {"special_opc", special_opc, debug_special_opc, 64},
        {"regimm_opc", regimm_opc, debug_regimm_opc, 32},
        {"cop0_opc", cop0_opc, debug_cop0_opc, 32},
        {"cop0c0_opc", cop0c0_opc, debug_cop0c0_opc, 64},
        {"cop0c0_bc0_opc", cop0c0_bc0_opc, debug_cop0c0_bc0_opc, 4},
    };
    for (const Table& t : tables) {
        for (int i = 0; i < t.size; ++i) {
            SCOPED_TRACE(std::string(t.name) + "[" + std::to_string(i) + "]");
            // The null checks are ASSERTs, so a missing entry ends the test before strcmp reads
            // it.
            ASSERT_NE(t.handlers[i], nullptr);
            ASSERT_NE(t.texts[i], nullptr);
            // NI is compared by function address. A slot counts as unimplemented only when it
            // holds NI itself, and its name must then be exactly "NI".
            EXPECT_EQ(t.handlers[i] == NI, std::strcmp(t.texts[i], "NI") == 0) << t.texts[i];
        }
    }
}
