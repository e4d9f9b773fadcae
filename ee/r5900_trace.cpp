// The trace buffer, the register names, and the report that names an
// instruction the interpreter does not emulate.
#include <cstdarg>
#include <cstdio>

#include "base/print.h"
#include "ee/r5900_int_trace.h"
#include "ee/r5900_tables.h"

// FormatTrace writes each trace line here, so every call replaces the text of the one before.
char debugTempText[DEBUG_TEXT_SIZE];

// clang-format off
const char* const debug_r5900_reg[34] = {
    "r0", "at", "v0", "v1", "a0", "a1", "a2", "a3",
    "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7",
    "s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7",
    "t8", "t9", "k0", "k1", "gp", "sp", "s8", "ra",
    "hi", "lo",
};

// Indexed by COP0 register number; the slots that hold a single space have no name.
const char* const debug_r5900_cop0_reg[32] = {
    "Index",          "Random",   "EntryLo0",     "EntryLo1",     "Context",  "PageMask", "Wired",    " ",
    "BadWAddr",       "Count",    "EntryHi",      "Compare",      "Status",   "Cause",    "EPC",      "PRiD",
    "Config/Config1", " ",        "WatchLo",      "WatchHi",      "XContext", " ",        " ",        "Debug",
    "DEPC",           "PerfCnt",  "ErrCtl",       "CacheErr",     "TagLo/DataLo", "TagHi/DataHi", "ErrorEPC", "DESAVE",
};

const char* const debug_r5900_cop1_reg[32] = {
    "fp0",  "fp1",  "fp2",  "fp3",  "fp4",  "fp5",  "fp6",  "fp7",
    "fp8",  "fp9",  "fp10", "fp11", "fp12", "fp13", "fp14", "fp15",
    "fp16", "fp17", "fp18", "fp19", "fp20", "fp21", "fp22", "fp23",
    "fp24", "fp25", "fp26", "fp27", "fp28", "fp29", "fp30", "fp31",
};
// clang-format on

void FormatTrace(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // vsnprintf stops at the buffer size and still ends the text with a terminator, so a long
    // trace is cut short rather than written past debugTempText.
    std::vsnprintf(debugTempText, sizeof debugTempText, format, args);
    va_end(args);
}

namespace {

// Primary opcode values that PrintDebugOpcode handles through their own second-level tables.
constexpr u32 OP_SPECIAL = 0;
constexpr u32 OP_REGIMM = 1;
constexpr u32 OP_COP0 = 16;
constexpr u32 OP_COP1 = 17;
constexpr u32 OP_COP2 = 18;
constexpr u32 OP_SPECIAL2 = 28;

// COP1 rs values that select the branch, single and word name tables; any other rs is named from
// debug_cop1_opc.
constexpr u32 COP1_RS_BC1 = 8;
constexpr u32 COP1_RS_S = 16;
constexpr u32 COP1_RS_W = 20;
// rs values from 16 up hold vector operations, and funct 60-63 select one of four further tables
// indexed by sa.
constexpr u32 COP2_RS_FIRST_VOPC = 16;
constexpr u32 COP2_FUNCT_T60 = 60;

constexpr u32 SPECIAL2_FUNCT_MMI0 = 8;
constexpr u32 SPECIAL2_FUNCT_MMI2 = 9;
constexpr u32 SPECIAL2_FUNCT_MMI1 = 40;
constexpr u32 SPECIAL2_FUNCT_MMI3 = 41;

void reportCop1Name(u32 word) {
    switch (rs(word)) {
    case COP1_RS_BC1: PrintfToEmuOutput("r5900:debug_cop1_BC1_opc: %s \n", debug_cop1_bc1_opc[coprocessorBranchForm(word)]); break;
    case COP1_RS_S: PrintfToEmuOutput("r5900:debug_cop1_S_opc: %s \n", debug_cop1_s_opc[funct(word)]); break;
    case COP1_RS_W: PrintfToEmuOutput("r5900:debug_cop1_W_opc: %s \n", debug_cop1_W_L_opc[funct(word)]); break;
    default: PrintfToEmuOutput("r5900:dbg_opcode_cop1: %s \n", debug_cop1_opc[rs(word)]); break;
    }
}

// vopcTables follows the funct order, so funct - 60 picks the table.
void reportCop2Name(u32 word) {
    static const char* const* const vopcTables[4] = {debug_cop2_V_t60_opc, debug_cop2_V_t61_opc,
                                                     debug_cop2_V_t62_opc, debug_cop2_V_t63_opc};
    if (rs(word) < COP2_RS_FIRST_VOPC) {
        PrintfToEmuOutput("r5900:debug_pcop2_opc: %s \n", debug_pcop2_opc[rs(word)]);
    } else if (funct(word) >= COP2_FUNCT_T60) {
        // Example: funct 61 gives table 1, the label debug_cop2_V_t61_opc, and the name at index
        // sa(word).
        u32 table = funct(word) - COP2_FUNCT_T60;
        PrintfToEmuOutput("r5900:debug_cop2_V_t6%u_opc: %s \n", table, vopcTables[table][sa(word)]);
    } else {
        PrintfToEmuOutput("r5900:debug_pcop2_Vopc: %s \n", debug_pcop2_V_opc[funct(word)]);
    }
}

void reportSpecial2Name(u32 word) {
    // Only the four MMI cases use the sa index; the default case names by funct.
    const u32 index = sa(word);
    switch (funct(word)) {
    case SPECIAL2_FUNCT_MMI0:
        PrintfToEmuOutput("r5900:dbg_opcode_special2MMI0: %s \n", debug_Special2_MMI0[index]);
        break;
    case SPECIAL2_FUNCT_MMI1:
        PrintfToEmuOutput("r5900:dbg_opcode_special2MMI1: %s \n", debug_Special2_MMI1[index]);
        break;
    case SPECIAL2_FUNCT_MMI2:
        PrintfToEmuOutput("r5900:dbg_opcode_special2MMI2: %s \n", debug_Special2_MMI2[index]);
        break;
    case SPECIAL2_FUNCT_MMI3:
        PrintfToEmuOutput("r5900:dbg_opcode_special2MMI3: %s \n", debug_Special2_MMI3[index]);
        break;
    default: PrintfToEmuOutput("r5900:dbg_opcode_special2: %s \n", debug_special2_opc[funct(word)]); break;
    }
}

}  // namespace

// Prints the current word's PC, its raw value and the name from the table its fields select, going
// one or two levels deep.
void PrintDebugOpcode() {
    const u32 word = MipsCpu.Opcode;
    // The all-zero word is NOP and prints nothing.
    if (word == 0) return;
    PrintfToEmuOutput("%8.8lx:(opcode:%8.8lx):", tracePcLong(), static_cast<unsigned long>(word));
    switch (op(word)) {
    case OP_SPECIAL: PrintfToEmuOutput("r5900:dbg_opcode_special: %s \n", debug_special_opc[funct(word)]); break;
    case OP_REGIMM: PrintfToEmuOutput("r5900:dbg_opcode_regimm: %s \n", debug_regimm_opc[rt(word)]); break;
    case OP_COP0:
        // COP0 prints two lines, the rs-table name and then the funct-table name, whichever of the
        // two applies.
        PrintfToEmuOutput("r5900:dbg_opcode_cop0: %s \n", debug_cop0_opc[rs(word)]);
        PrintfToEmuOutput("r5900:dbg_opcode_cop0c0: %s \n", debug_cop0c0_opc[funct(word)]);
        break;
    case OP_COP1: reportCop1Name(word); break;
    case OP_COP2: reportCop2Name(word); break;
    case OP_SPECIAL2: reportSpecial2Name(word); break;
    // Every other primary opcode is named straight from debug_normal_opc.
    default: PrintfToEmuOutput("r5900:dbg_opcode: %s \n", debug_normal_opc[op(word)]); break;
    }
}
