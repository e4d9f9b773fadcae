// Moves between the EE and VU0, VSQI into data memory, VF0, the encodings
// that are not emulated, trace lines, tables and the reset state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/debug_switches.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_tables.h"
#include "kernel/kernel_reset.h"
#include "memory/r5900_memory.h"
#include "support/test_support.h"
#include "unit/vu0/vu0_test_util.h"

using namespace vu0_test;
using zorvan_test::EncodeI;

namespace {

// Tests run single EE words through RunWord after a fresh VU0 reset and check the EE registers, EE
// memory, VU0 registers and VU0 data memory they change. They cover quadword and control moves
// between GPRs and VU0, LQC2 and SQC2, the wrapping index of VSQI, writes to VF0, encodings that
// pause as NI without changing VF3, trace lines, dispatch tables and the state VU0Reset and
// VU1Reset leave behind. Pattern and Same build and compare 16-byte register images. Several tests
// loop over local case lists under SCOPED_TRACE and reset VU0 for each case. The constants here
// are rs values passed to Cop2Move.
[[maybe_unused]] constexpr u32 QMFC2 = 1, CFC2 = 2, QMTC2 = 5, CTC2 = 6, BC2 = 8;
// Major opcodes of LQC2 and SQC2, encoded with EncodeI.
constexpr u32 OP_LQC2 = 0x36, OP_SQC2 = 0x3E;
// Function code of the group that holds VLQI at sub-select 0 and VSQI at sub-select 1.
constexpr u32 SQI = 0x0D;
// GPR 4, which the trace lines show as a0.
constexpr u32 A0 = 4;

class Vu0Moves : public ::testing::Test {
protected:
    void SetUp() override { ResetVu0(); }
};

// Bytes are first, first+1 and so on, wrapping past 0xFF, so all 16 bytes differ and a shifted or
// partial copy shows up.
Reg128 Pattern(u8 first) {
    Reg128 r;
    for (int i = 0; i < 16; ++i) r.UB[i] = u8(first + i);
    return r;
}

// Compares all 16 bytes bit for bit rather than as floats or words.
bool Same(const Reg128& a, const Reg128& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(Vu0Moves, QuadwordMovesCopyAll128Bits) {
    VectorUnit0.VF[1] = Pattern(0x10);
    RunWord(Cop2Move(QMFC2, A0, 1));
    EXPECT_TRUE(Same(MipsCpu.GPR[A0], Pattern(0x10)));
    EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);

    RunWord(Cop2Move(QMFC2, 0, 1));
    // A move into GPR 0 leaves it all zero.
    EXPECT_TRUE(Same(MipsCpu.GPR[0], Reg128{}));

    MipsCpu.GPR[A0] = Pattern(0x40);
    RunWord(Cop2Move(QMTC2, A0, 6));
    EXPECT_TRUE(Same(VectorUnit0.VF[6], Pattern(0x40)));
}

TEST_F(Vu0Moves, ControlMovesAreZeroExtended) {
    VectorUnit0.CCR[VU_STATUS] = 0x80000003;
    MipsCpu.GPR[A0].UD[0] = 0xFFFFFFFFFFFFFFFF;
    MipsCpu.GPR[A0].UD[1] = 0x1234;
    // CFC2 zero-extends the 32-bit status into the low doubleword, so 0x80000003 gets no sign
    // fill, and it leaves the upper doubleword at 0x1234.
    RunWord(Cop2Move(CFC2, A0, VU_STATUS));
    EXPECT_EQ(MipsCpu.GPR[A0].UD[0], 0x0000000080000003u);
    EXPECT_EQ(MipsCpu.GPR[A0].UD[1], 0x1234u);

    RunWord(Cop2Move(CFC2, 0, VU_STATUS));
    EXPECT_EQ(MipsCpu.GPR[0].UD[0], 0u);

    MipsCpu.GPR[A0].UD[0] = 0xFFFFFFFF12345678;
    RunWord(Cop2Move(CTC2, A0, VU_FBRST));
    // CTC2 takes only the low 32 bits of the GPR.
    EXPECT_EQ(VectorUnit0.CCR[VU_FBRST], 0x12345678u);
}

// VI01-VI15 hold 16 bits; VI00 reads zero whatever is written to it.
TEST_F(Vu0Moves, IntegerRegistersTakeSixteenBitsAndVi00StaysZero) {
    const struct {
        u32 reg;
        u32 written;
        u32 readBack;
    } cases[] = {
        {3, 0x12345678, 0x5678}, {15, 0xFFFF, 0xFFFF}, {1, 0x10000, 0}, {0, 0xDEAD, 0}, {0, 0xFFFFFFFF, 0},
    };
    // Each case writes with CTC2 and reads back with CFC2: 0x12345678 keeps 0x5678, 0x10000 keeps
    // 0, and any write to register 0 reads back as zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reg);
        ResetVu0();
        MipsCpu.GPR[A0].UD[0] = c.written;
        RunWord(Cop2Move(CTC2, A0, c.reg));
        RunWord(Cop2Move(CFC2, A0, c.reg));
        EXPECT_EQ(MipsCpu.GPR[A0].UD[0], c.readBack);
    }
}

TEST_F(Vu0Moves, StoreWithIncrementLeavesVi00Zero) {
    VectorUnit0.VF[1] = Pattern(0x80);
    // With vi00 as the index, the store lands at address 0 and the post-increment is dropped.
    RunWord(VuSub(SQI, 1, XYZW, 0, 1));
    EXPECT_EQ(std::memcmp(VectorUnit0.DataMemory, &VectorUnit0.VF[1], 16), 0);
    EXPECT_EQ(VectorUnit0.CCR[0], 0u);
}

TEST_F(Vu0Moves, LoadAndStoreUseTheAddressAsItIs) {
    // Bytes 0x2000 to 0x201F hold 0 to 31, so the loaded value shows which address was used.
    for (u32 i = 0; i < 32; ++i) MipsMemoryWriteB(MipsMemory, u8(i), 0x2000 + i);
    MipsCpu.GPR[A0].UD[0] = 0x2000;
    // Offset 4 from 0x2000 loads from 0x2004 without rounding down to 16-byte alignment, hence
    // Pattern(4).
    RunWord(EncodeI(OP_LQC2, A0, 7, 4));
    EXPECT_TRUE(Same(VectorUnit0.VF[7], Pattern(4)));

    VectorUnit0.VF[8] = Pattern(0xC0);
    // Offset 0x103 stores 16 bytes starting at 0x2103; the neighbouring bytes at 0x2102 and 0x2113
    // must stay zero.
    RunWord(EncodeI(OP_SQC2, A0, 8, 0x0103));
    const u8* memory = MipsMemory + 0x2102;
    EXPECT_EQ(memory[0], 0);
    for (u32 i = 0; i < 16; ++i) EXPECT_EQ(memory[1 + i], 0xC0 + i) << "byte " << i;
    EXPECT_EQ(memory[17], 0);
}

TEST_F(Vu0Moves, Vf0IsWritable) {
    MipsCpu.GPR[A0] = Pattern(0x70);
    RunWord(Cop2Move(QMTC2, A0, 0));
    EXPECT_TRUE(Same(VectorUnit0.VF[0], Pattern(0x70)));

    SetVf(1, 1, 2, 3, 4);
    SetVf(2, 1, 1, 1, 1);
    RunWord(VuOp(0x28, XYZW, 2, 1, 0));  // vadd vf0, vf1, vf2
    // w is 4 + 1, and the QMFC2 below reads the same 5 back out of VF0.
    EXPECT_EQ(VectorUnit0.VF[0].F[3], 5.0f);
    RunWord(Cop2Move(QMFC2, A0, 0));
    EXPECT_EQ(MipsCpu.GPR[A0].F[3], 5.0f);
}

// VSQI vf1, (vi.it++): the quadword index wraps at VU0's 256 quadwords.
TEST_F(Vu0Moves, StoreWithIncrementStaysInsideDataMemory) {
    struct Case {
        const char* name;
        u32 index;
        u32 mask;
        u32 byteOffset;
        u32 indexAfter;
    };
    // The byte offset is (index & 0xFF) * 16, and the index register steps in 16 bits. So 0x105
    // stores at 80 and becomes 0x106, and 0xFFF stores at 0xFF0 and becomes 0x1000. 0xFFFF and
    // 0xFFFFFFFF both become 0.
    const Case cases[] = {
        {"index 5", 5, XYZW, 80, 6},
        {"beyond the memory wraps", 0x105, XYZW, 80, 0x106},
        {"largest 12-bit index", 0xFFF, XYZW, 0xFF0, 0x1000},
        {"16-bit index wraps to 0", 0xFFFF, XYZW, 0xFF0, 0},
        {"full 32-bit cell", 0xFFFFFFFF, XYZW, 0xFF0, 0},
        {"x and z only", 7, X | Z, 112, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetVu0();
        VectorUnit0.VF[1] = Pattern(0x80);
        VectorUnit0.CCR[5] = c.index;
        RunWord(VuSub(SQI, 1, c.mask, 5, 1));
        // The expected image is all zero except the masked lanes, so the comparison also catches
        // stray writes anywhere in the 4 KiB.
        u8 expected[VU0_MEMORY_SIZE] = {};
        for (int lane = 0; lane < 4; ++lane) {
            // Mask bits run from x = 8 down to w = 1, hence 8 >> lane.
            if (c.mask & (8 >> lane)) std::memcpy(expected + c.byteOffset + lane * 4, &VectorUnit0.VF[1].UW[lane], 4);
        }
        EXPECT_EQ(std::memcmp(VectorUnit0.DataMemory, expected, sizeof expected), 0);
        EXPECT_EQ(VectorUnit0.CCR[5], c.indexAfter);
        EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
    }
}

TEST_F(Vu0Moves, NotEmulatedEncodingsPauseOnThemselves) {
    struct Case {
        const char* report;
        u32 word;
    };
    const Case cases[] = {
        {"NI", VuOp(0x33, 0, 0, 0, 0)},         {"NI", VuOp(0x36, XYZW, 2, 1, 3)},
        {"NI", VuOp(0x3B, XYZW, 2, 1, 3)},      {"NI", VuSub(0x0C, 2, XYZW, 2, 1)},
        {"NI", VuSub(0x0A, 3, 0, 0, 1)},        {"NI", VuSub(0x11, 1, 0, 0, 1)},
        {"NI", VuSub(0x1F, 0, XYZW, 2, 1)},
        {"NI", Cop2Move(0, A0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        ResetVu0();
        // VF3 is preset to nines and must be unchanged afterwards, which shows each unemulated
        // word pauses before writing any result.
        SetVf(3, 9, 9, 9, 9);
        RunWord(c.word);
        zorvan_test::ExpectPausedOn(c.report);
        EXPECT_EQ(VectorUnit0.VF[3].F[0], 9.0f);
    }
}

TEST_F(Vu0Moves, TraceLines) {
    // Each entry pairs a word with the trace text it must produce; the lambda supplies the set-up,
    // a VU0 reset with sp (GPR 29) at 0x4000.
    zorvan_test::ExpectTraceLines({
        {VuOp(0x28, XYZW, 2, 1, 3), "00100000: VADD_f  VUf_3, VUf_1, VUf_2 "},
        {VuOp(0x2A, X, 2, 1, 3), "00100000: VMUL_8  VUf_3, VUf_1, VUf_2"},
        {VuOp(0x24, Y, 0, 1, 3), "00100000: VSUBq_4  VUf_3, VUf_1, Q "},
        {VuOp(0x01, XYZW, 2, 1, 3), "00100000: VADDbc_f  VUf_3, VUf_1, VUf_2 (bc=1)"},
        {VuOp(0x11, XYZW, 2, 1, 3), "00100000: VMAXbc_f  VUf_1, VUf_2, VUf_3 (bc=1)"},
        {VuSub(0x06, 2, X, 2, 1), "00100000: VMULAbc_8  ACC, VUf_1, VUf_2 (bc=2)"},
        {VuSub(0x0B, 2, XYZW, 2, 1), "00100000: VOPMULA_f  ACC, VUf_1, VUf_2 "},
        {VuSub(0x0C, 1, XYZW, 3, 1), "00100000: VMR32_f  VUf_3, VUf_1 "},
        {VuSub(0x05, 1, XYZW, 3, 1), "00100000: VFTOI4_f  VUf_3, VUf_1,"},
        {VuScalar(0x0E, 0, 1, 1, 2, 3), "00100000: VDIV  VUf_1_1, VUf_2_3, Q "},
        {VuScalar(0x0E, 1, 0, 0, 2, 3), "00100000: VSQRT  Q ,VUf_2_3  "},
        {VuScalar(0x0E, 2, 1, 1, 2, 3), "00100000: VRSQRT  VUf_1_1 ,VUf_2_3  "},
        {VuSub(0x10, 2, Z, 0, 1), "00100000: VRINIT  R ,VUf_1_2,  "},
        {VuSub(0x0B, 3, 0, 0, 0), "00100000: VNOP"},
        {VuSub(0x0E, 3, 0, 0, 0), "00100000: VWAITQ  "},
        {EncodeI(OP_LQC2, 29, 7, 0x10), "00100000: lqc2 VUfp7,  10(sp)"},
        {EncodeI(OP_SQC2, 29, 7, 0xFFF0), "00100000: sqc2 VUfp7,fff0(sp)"},
        {Cop2Move(QMFC2, A0, 6), "00100000: qmfc2"},
        {Cop2Move(QMTC2, A0, 6), "00100000: qmtc2 a0, vf06"},
        {Cop2Move(CFC2, A0, VU_STATUS), "00100000: cfc2 a0, status_flag"},
        {Cop2Move(CTC2, A0, VU_CMSAR1), "00100000: ctc2 a0, cmasr1 reg."},
    }, [] {
        ResetVu0();
        MipsCpu.GPR[29].UD[0] = 0x4000;
    });
}

TEST_F(Vu0Moves, TablesAndTheirMnemonicTwins) {
    // Each entry names an executor table, its debug twin, a slot index and the name expected in
    // that slot, with NI for slots that are not emulated.
    zorvan_test::ExpectTableSlots({
        {cop2_opc, debug_pcop2_opc, 1, "cop2_QMFC2"},       {cop2_opc, debug_pcop2_opc, 8, "cop2_BC"},
        {cop2_opc, debug_pcop2_opc, 31, "cop2_Vopc"},       {cop2_opc, debug_pcop2_opc, 3, "NI"},
        {cop2_V_opc, debug_pcop2_V_opc, 0x1F, "VMINIi"},    {cop2_V_opc, debug_pcop2_V_opc, 0x3A, "NI"},
        {cop2_V_opc, debug_pcop2_V_opc, 0x3D, "Vopc_t61"},  {cop2_V_t60_opc, debug_cop2_V_t60_opc, 0x0E, "VDIV"},
        {cop2_V_t61_opc, debug_cop2_V_t61_opc, 0x0D, "VSQI"}, {cop2_V_t62_opc, debug_cop2_V_t62_opc, 0x0C, "NI"},
        {cop2_V_t63_opc, debug_cop2_V_t63_opc, 0x07, "VCLIP"}, {cop2_V_t63_opc, debug_cop2_V_t63_opc, 0x1F, "NI"},
    });
}

TEST_F(Vu0Moves, ResetState) {
    VectorUnit0.VF[5].UW[1] = 7;
    VectorUnit0.CCR[VU_STATUS] = VectorUnit0.CCR[VU_MAC] = VectorUnit0.CCR[VU_CLIP] = 1;
    VectorUnit0.CCR[VU_FBRST] = VectorUnit0.CCR[VU_VPU_STAT] = 1;
    VectorUnit0.CCR[3] = 33;  // VI registers live on across program starts
    VectorUnit0.DataMemory[100] = 1;
    VectorUnit0.MicroMemory[200] = 1;
    // A damaged pointer entry must be rebuilt by the reset.
    VectorUnit0.VFPtr[4][2] = nullptr;
    VU0Reset();
    for (int r = 0; r < 32; ++r) {
        for (int lane = 0; lane < 4; ++lane) {
            // Only VF0.w comes back non-zero, as 1.0 (0x3F800000).
            EXPECT_EQ(VectorUnit0.VF[r].UW[lane], (r == 0 && lane == 3) ? 0x3F800000u : 0u);
            EXPECT_EQ(VectorUnit0.VFPtr[r][lane], &VectorUnit0.VF[r].F[lane]);
        }
        EXPECT_EQ(VectorUnit0.CCRPtr[r], &VectorUnit0.CCR[r]);
    }
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(VectorUnit0.ACCPtr[lane], &VectorUnit0.ACC.F[lane]);
    for (int reg : {VU_STATUS, VU_MAC, VU_CLIP, VU_FBRST, VU_VPU_STAT}) EXPECT_EQ(VectorUnit0.CCR[reg], 0u);
    EXPECT_EQ(VectorUnit0.CCR[3], 33u);
    EXPECT_EQ(VectorUnit0.DataMemory[100], 0);
    EXPECT_EQ(VectorUnit0.MicroMemory[200], 0);
}

// Any quadword of VU1 data memory has 16 KiB of readable zeros after it.
TEST_F(Vu0Moves, Vu1DataMemoryHasAZeroedTail) {
    // The array is 0x4000 bytes longer than VU1 memory, and its last byte is dirtied to check that
    // the reset clears the tail too.
    static_assert(sizeof VectorUnit1.DataMemory == VU1_MEMORY_SIZE + 0x4000);
    VectorUnit1.DataMemory[VU1_MEMORY_SIZE + 0x3FFF] = 5;
    VectorUnit1.VF[0].UW[3] = 0;
    VU1Reset();
    for (u32 i = 0; i < sizeof VectorUnit1.DataMemory; ++i) ASSERT_EQ(VectorUnit1.DataMemory[i], 0) << i;
    // VF0.w is set back to 1.0, and the pointer table is rebuilt as on VU0.
    EXPECT_EQ(VectorUnit1.VF[0].UW[3], 0x3F800000u);
    EXPECT_EQ(VectorUnit1.VFPtr[31][3], &VectorUnit1.VF[31].F[3]);
}

}  // namespace
