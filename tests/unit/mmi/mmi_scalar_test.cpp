// The second multiply/divide pipeline, MADD, quadword loads and stores, the
// SA move, not-emulated encodings, trace lines and decode tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/debug_switches.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_tables.h"
#include "memory/r5900_memory.h"
#include "support/test_support.h"
#include "unit/mmi/mmi_test_util.h"

using namespace mmi_test;
using zorvan_test::EncodeI;

namespace {

// SPECIAL2 function values for MADD and for the pipeline-1 moves, multiply and divides.
constexpr u32 MADD = 0x00, MFHI1 = 0x10, MTHI1 = 0x11, MFLO1 = 0x12, MTLO1 = 0x13;
constexpr u32 MULT1 = 0x18, DIV1 = 0x1A, DIVU1 = 0x1B;
// Primary opcodes of LQ and SQ, encoded through EncodeI.
constexpr u32 OP_LQ = 0x1E, OP_SQ = 0x1F;
// Fills the half of HI and LO owned by the pipeline a case does not use; it must read the same
// afterwards.
constexpr u64 UNTOUCHED = 0x5555555555555555;

class MmiScalar : public ::testing::Test {
protected:
    void SetUp() override { zorvan_test::ResetMachine(); }
};

// rs = register 1, rt = register 2, rd = register 3. HI and LO are given as
// (low 64 bits, HI1 or LO1); UNTOUCHED marks a half that must not change.
struct PipelineCase {
    const char* name;
    // MADD selects pipeline 0; every other value in this table is a pipeline-1 instruction.
    u32 funct;
    // Loaded into the low dwords of GPR 1 and 2.
    u64 rs, rt;
    u64 hi, lo;    // low halves before
    u64 hi1, lo1;  // upper halves before
    // Expected halves for the pipeline under test; the other pipeline is checked only against
    // UNTOUCHED.
    u64 hiAfter, loAfter, hi1After, lo1After;
    // Expected low dword of GPR 3. Divides encode rd as register 0, so for them it is GPR 3 as the
    // reset left it, listed as 0.
    u64 rdAfter;
};

// Traced: mult1 of 0x40000000 and 2 gives 0x80000000, so LO1 is that word sign-extended,
// 0xFFFFFFFF80000000, and HI1 is 0. div1 of -53 by zero gives HI1 = -53 and LO1 = +1, because the
// dividend is negative. divu1 of 0x80000005 by 0x80000000 divides unsigned: quotient 1, remainder
// 5.
TEST_F(MmiScalar, MultiplyDivideAndMultiplyAddSignRules) {
    const PipelineCase cases[] = {
        {"mult1 -1 x 1: LO1 and HI1 sign-extended", MULT1, u64(-1), 1, 0, 0, 0, 0, 0, 0,
         0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
        {"mult1 0x40000000 x 2: LO1 sign-extended alone", MULT1, 0x40000000, 2, 0, 0, 0, 0, 0, 0,
         0, 0xFFFFFFFF80000000, 0xFFFFFFFF80000000},
        {"mult1 carries into HI1", MULT1, 0x10000, 0x10000, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {"mult1 reads word lane 0 only", MULT1, 0xFFFFFFFF00000003, 0x7FFFFFFF00000005, 0, 0, 0, 0, 0, 0, 0, 15, 15},
        {"div1 -7 / 2", DIV1, u64(-7), 2, 0, 0, 0, 0, 0, 0, u64(-1), u64(-3), 0},
        {"div1 0x80000000 / -1 computes without a fault", DIV1, 0xFFFFFFFF80000000, u64(-1), 0, 0, 0, 0, 0, 0, 0,
         0xFFFFFFFF80000000, 0},
        {"div1 7 by zero: HI1 = dividend, LO1 = -1", DIV1, 7, 0, 0, 0, 11, 22, 0, 0, 7, u64(-1), 0},
        {"div1 -53 by zero: LO1 = +1", DIV1, u64(-53), 0, 0, 0, 11, 22, 0, 0, u64(-53), 1, 0},
        {"divu1 0xFFFFFFFF / 2", DIVU1, 0xFFFFFFFF, 2, 0, 0, 0, 0, 0, 0, 1, 0x7FFFFFFF, 0},
        {"divu1 sign-extends", DIVU1, 0xFFFFFFFF, 1, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFFFFFFFFF, 0},
        {"divu1 0x80000005 by 0x80000000: remainder 5", DIVU1, 0x80000005, 0x80000000, 0, 0, 0, 0, 0, 0, 5, 1, 0},
        {"divu1 0xFFFFFFCB by zero: LO1 = -1, HI1 = dividend", DIVU1, 0xFFFFFFCB, 0, 0, 0, 11, 22, 0, 0,
         0xFFFFFFFFFFFFFFCB, u64(-1), 0},
        {"madd adds to HI:LO", MADD, 1, 1, 0, 0xFFFFFFFF80000000, 0, 0, 0, 0xFFFFFFFF80000001, 0, 0,
         0xFFFFFFFF80000001},
        {"madd carries into HI", MADD, 0x10000, 0x10000, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {"madd negative product", MADD, u64(-2), 3, 0, 0, 0, 0, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFA, 0, 0,
         0xFFFFFFFFFFFFFFFA},
    };
    for (const PipelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        zorvan_test::ResetMachine();
        // Only MADD uses the first pipeline; this choice decides which halves are loaded and
        // checked.
        const bool firstPipeline = c.funct == MADD;
        MipsCpu.GPR[1].UD[0] = c.rs;
        MipsCpu.GPR[2].UD[0] = c.rt;
        // The pipeline under test gets its inputs and the other half gets UNTOUCHED. MADD reads hi
        // and lo; the others read hi1 and lo1.
        MipsCpu.HI = Dwords(firstPipeline ? c.hi : UNTOUCHED, firstPipeline ? UNTOUCHED : c.hi1);
        MipsCpu.LO = Dwords(firstPipeline ? c.lo : UNTOUCHED, firstPipeline ? UNTOUCHED : c.lo1);
        // Divides have no destination, so they are encoded with rd 0.
        const u32 rd = c.funct == DIV1 || c.funct == DIVU1 ? 0 : 3;
        RunWord(Special2(c.funct, 1, 2, rd));
        if (firstPipeline) {
            EXPECT_EQ(MipsCpu.HI.UD[0], c.hiAfter);
            EXPECT_EQ(MipsCpu.LO.UD[0], c.loAfter);
            EXPECT_EQ(MipsCpu.HI.UD[1], UNTOUCHED);
            EXPECT_EQ(MipsCpu.LO.UD[1], UNTOUCHED);
        } else {
            EXPECT_EQ(MipsCpu.HI.UD[1], c.hi1After);
            EXPECT_EQ(MipsCpu.LO.UD[1], c.lo1After);
            EXPECT_EQ(MipsCpu.HI.UD[0], UNTOUCHED);
            EXPECT_EQ(MipsCpu.LO.UD[0], UNTOUCHED);
        }
        // rd gets the new LO for MADD and the new LO1 for MULT1. In 'madd adds to HI:LO', 1 x 1 +
        // 0xFFFFFFFF80000000 gives 0xFFFFFFFF80000001 in both LO and rd.
        EXPECT_EQ(MipsCpu.GPR[3].UD[0], c.rdAfter);
        EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
    }
}

// A register-0 destination discards the copy of LO, but HI and LO are still written.
TEST_F(MmiScalar, ProductsIntoRegisterZeroAreDiscarded) {
    MipsCpu.GPR[1].UD[0] = u64(-1);
    MipsCpu.GPR[2].UD[0] = 1;
    // -1 x 1 in pipeline 1.
    RunWord(Special2(MULT1, 1, 2, 0));
    RunWord(Special2(MADD, 1, 2, 0));
    EXPECT_EQ(MipsCpu.GPR[0].UD[0], 0u);
    // LO1 holds the product -1, sign-extended, even though the rd copy was discarded.
    EXPECT_EQ(MipsCpu.LO.UD[1], 0xFFFFFFFFFFFFFFFFu);
}

TEST_F(MmiScalar, MovesOfTheUpperHalves) {
    // The upper dwords 0x9999 show that the moves take only the low dword of rs.
    MipsCpu.GPR[1] = Dwords(0x1111, 0x9999);
    MipsCpu.GPR[2] = Dwords(0x2222, 0x9999);
    RunWord(Special2(MTHI1, 1, 0, 0));
    RunWord(Special2(MTLO1, 2, 0, 0));
    EXPECT_EQ(MipsCpu.HI.UD[1], 0x1111u);
    EXPECT_EQ(MipsCpu.LO.UD[1], 0x2222u);
    // The lower half of HI stays 0, because MTHI1 writes only HI1.
    EXPECT_EQ(MipsCpu.HI.UD[0], 0u);

    // The upper dword of rd is marked to show that MFHI1 writes only the low dword.
    MipsCpu.GPR[3] = Dwords(0, 0x7777);
    RunWord(Special2(MFHI1, 0, 0, 3));
    EXPECT_EQ(MipsCpu.GPR[3].UD[0], 0x1111u);
    EXPECT_EQ(MipsCpu.GPR[3].UD[1], 0x7777u);
    RunWord(Special2(MFLO1, 0, 0, 3));
    EXPECT_EQ(MipsCpu.GPR[3].UD[0], 0x2222u);
    // MFLO1 into register 0 leaves it zero.
    RunWord(Special2(MFLO1, 0, 0, 0));
    EXPECT_EQ(MipsCpu.GPR[0].UD[0], 0u);
}

// The quadword moves use their address as it is, low four bits included.
TEST_F(MmiScalar, QuadwordLoadAndStoreAtUnalignedAddresses) {
    // Bytes 0x2000 to 0x201F hold their own offsets 0 to 31, so each loaded byte shows the address
    // it came from.
    for (u32 i = 0; i < 32; ++i) MipsMemoryWriteB(MipsMemory, u8(i), 0x2000 + i);
    MipsCpu.GPR[1].UD[0] = 0x2009;
    // 0x2009 - 1 = 0x2008, and bytes 8 to 23 arrive in order, so the address is not rounded down
    // to 0x2000.
    RunWord(EncodeI(OP_LQ, 1, 3, 0xFFFF));  // lq v1, -1(at) reads from 0x2008
    for (int i = 0; i < 16; ++i) EXPECT_EQ(MipsCpu.GPR[3].UB[i], 8 + i) << "byte " << i;

    // LQ into register 0 must leave both dwords zero.
    RunWord(EncodeI(OP_LQ, 1, 0, 0));
    EXPECT_EQ(MipsCpu.GPR[0].UD[0] | MipsCpu.GPR[0].UD[1], 0u);

    // Store data 0xA0 to 0xAF, with 0xA0 + k in byte k.
    for (int i = 0; i < 16; ++i) MipsCpu.GPR[4].UB[i] = u8(0xA0 + i);
    MipsCpu.GPR[1].UD[0] = 0x3000;
    // Base 0x3000 plus 4: bytes 0x3004 to 0x3013 get the data, and the four bytes on each side
    // keep their zero.
    RunWord(EncodeI(OP_SQ, 1, 4, 4));  // sq a0, 4(at)
    for (u32 i = 0; i < 24; ++i) {
        const u8 expected = (i >= 4 && i < 20) ? u8(0xA0 + i - 4) : 0;
        EXPECT_EQ(MipsMemory[0x3000 + i], expected) << "byte " << i;
    }
}

// SA counts bytes, so the halfword index is doubled for QFSRV.
TEST_F(MmiScalar, ShiftAmountFromHalfwordIndex) {
    // SA's upper bits are preset so the test shows MTSAH replaces all of SA.
    MipsCpu.SA = 0xFFFFFFFF00000000;
    MipsCpu.GPR[1].UD[0] = 0xFFFFFFF5;  // low three bits 101
    // rs = 1 and immediate 3: 0xFFFFFFF5 ^ 3 = 0xFFFFFFF6, whose low three bits are 6, doubled to
    // 12 bytes.
    MipsCpu.Opcode = EncodeI(0x01, 1, 0x19, 0x0003);  // mtsah at, 3
    MipsCpu.PC = TEST_PC;
    // Called directly: the handler reads its instruction from MipsCpu.Opcode and advances PC
    // itself.
    MTSAH();
    EXPECT_EQ(MipsCpu.SA, 12u);
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
}

// Covers unassigned SPECIAL2 slots, unassigned MMI sub-functions and unassigned PMFHL/PMTHL
// formats; the name is what the pause is expected to report.
TEST_F(MmiScalar, UnassignedEncodingsPauseOnThemselves) {
    struct Case {
        const char* name;
        u32 word;
    };
    const Case cases[] = {
        {"NI", Special2(0x02, 1, 2, 3)},           {"NI", Special2(0x3D, 1, 2, 3)},
        {"NI", Special2(MMI0, 1, 2, 3, 0x0B)},     {"NI", Special2(MMI1, 1, 2, 3, 0x00)},
        {"NI", Special2(MMI2, 1, 2, 3, 0x01)},     {"NI", Special2(MMI3, 1, 2, 3, 0x1F)},
        // Formats of PMFHL past SH and of PMTHL past LW are not assigned.
        {"PMFHL", Special2(0x30, 0, 0, 3, 5)},     {"PMFHL", Special2(0x30, 0, 0, 3, 31)},
        {"PMTHL", Special2(0x31, 1, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zorvan_test::ResetMachine();
        // rd is preset to show that the paused instruction wrote nothing.
        MipsCpu.GPR[3].UD[0] = 0x1234;
        RunWord(c.word);
        zorvan_test::ExpectPausedOn(c.name);
        EXPECT_EQ(MipsCpu.GPR[3].UD[0], 0x1234u);
    }
}

// Trace text for the scalar and quadword forms. Immediates print as four-wide hex, so -8 shows as
// fff8 and 16 as '  10'.
TEST_F(MmiScalar, TraceLines) {
    zorvan_test::ExpectTraceLines({
        {Special2(MMI0, 1, 2, 3, 0x09), "00100000: psubb v1,at,v0,"},
        {Special2(MMI1, 1, 2, 3, 0x18), "00100000: paddub v1,at,v0,"},
        {Special2(MMI0, 1, 2, 3, 0x12), "00100000: pextlw v1,at,v0,"},
        {Special2(MMI3, 1, 2, 3, 0x12), "00100000: por v1,at,v0"},
        {Special2(MMI2, 1, 2, 3, 0x0E), "00100000: pcpyld v1,at,v0"},
        {Special2(MMI3, 0, 2, 3, 0x1B), "00100000: pcpyh v1,v0"},
        {Special2(MADD, 1, 2, 3), "00100000: madd v1,at,v0"},
        {Special2(MULT1, 1, 2, 3), "00100000: mult1 v1,at,v0"},
        {Special2(DIV1, 1, 2, 0), "00100000: div1 at,v0"},
        {Special2(DIVU1, 1, 2, 0), "00100000: divu1 at,v0"},
        {Special2(MFHI1, 0, 0, 3), "00100000: mfhi1 v1"},
        {Special2(MTLO1, 1, 0, 0), "00100000: mtlo1 at"},
        {EncodeI(OP_LQ, 29, 3, 0xFFF8), "00100000: lq v1,fff8(sp)"},
        {EncodeI(OP_SQ, 29, 3, 0x0010), "00100000: sq v1,  10(sp)"},
    }, [] {
        // The setup callback resets the machine and gives sp the base 0x4000 used by the LQ and SQ
        // lines.
        zorvan_test::ResetMachine();
        MipsCpu.GPR[29].UD[0] = 0x4000;
    });
}

// Each entry names an execution table, its trace-name twin, a slot index and the name expected
// there, so the two tables must agree slot by slot. SPECIAL2 slots 8 and 9 lead to MMI0 and MMI2,
// and slots 40 and 41 to MMI1 and MMI3.
TEST_F(MmiScalar, TablesAndTheirMnemonicTwins) {
    zorvan_test::ExpectTableSlots({
        {special2_opc, debug_special2_opc, 8, "MMI0"},    {special2_opc, debug_special2_opc, 9, "MMI2"},
        {special2_opc, debug_special2_opc, 40, "MMI1"},   {special2_opc, debug_special2_opc, 41, "MMI3"},
        {special2_opc, debug_special2_opc, 4, "PLZCW"},   {special2_opc, debug_special2_opc, 61, "NI"},
        {Special2_MMI0, debug_Special2_MMI0, 31, "PPAC5"}, {Special2_MMI0, debug_Special2_MMI0, 28, "NI"},
        {Special2_MMI1, debug_Special2_MMI1, 27, "QFSRV"}, {Special2_MMI1, debug_Special2_MMI1, 19, "NI"},
        {Special2_MMI2, debug_Special2_MMI2, 31, "PROT3W"}, {Special2_MMI2, debug_Special2_MMI2, 24, "NI"},
        {Special2_MMI3, debug_Special2_MMI3, 27, "PCPYH"}, {Special2_MMI3, debug_Special2_MMI3, 16, "NI"},
    });
}

}  // namespace
