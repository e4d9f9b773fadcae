// System control coprocessor: register moves, interrupt enable, cache tag.
#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee_test_util.h"
#include "kernel/ps2bios.h"

using namespace ee_test;
using zorvan_test::Captured;

namespace {

constexpr u32 RS_MF0 = 0, RS_MT0 = 4, RS_BC0 = 8, RS_C0 = 16;
constexpr u32 FUNCT_TLBR = 1, FUNCT_TLBWI = 2, FUNCT_TLBWR = 6, FUNCT_TLBP = 8, FUNCT_ERET = 24, FUNCT_EI = 56,
              FUNCT_DI = 57;

u32 Cop0Move(u32 rs, u32 rt, u32 rd) { return (OP_COP0 << 26) | zorvan_test::EncodeR(rs, rt, rd, 0, 0); }
u32 Cop0Operation(u32 funct) { return (OP_COP0 << 26) | (RS_C0 << 21) | funct; }
u32 Bc0(u32 selector, u32 offset) { return zorvan_test::EncodeI(OP_COP0, RS_BC0, selector, offset); }
u32 Cache(u32 operation, u32 base, u32 offset) { return zorvan_test::EncodeI(OP_CACHE, base, operation, offset); }

void step(u32 word) {
    zorvan_test::PutInstructions(u32(MipsCpu.PC), {word});
    MipsUpdateCpu();
}

}  // namespace

TEST(EeCop0, EiThenMf0ReadsStatusWithInterruptsEnabled) {
    Prepare({}, {});
    Ps2Bios.IntEnabled = 0;
    step(Cop0Operation(FUNCT_EI));
    step(Cop0Move(RS_MF0, A0, COP0_STATUS));
    EXPECT_EQ(Hex(ReadReg(A0)), Hex(0x10910001));
    EXPECT_EQ(Ps2Bios.IntEnabled, 1);
    EXPECT_EQ(MipsCpu.PC, START_PC + 8u);
}

TEST(EeCop0, DiClearsTheEnableBitAndTheUpperWord) {
    Prepare({}, {Cop0Operation(FUNCT_DI)});
    MipsCpu.COP0[COP0_STATUS] = 0xFFFFFFFF10910001;
    Ps2Bios.IntEnabled = 1;
    MipsUpdateCpu();
    EXPECT_EQ(Hex(MipsCpu.COP0[COP0_STATUS]), Hex(0x10900001));
    EXPECT_EQ(Ps2Bios.IntEnabled, 0);
    EXPECT_EQ(MipsCpu.PC, START_PC + 4u);
}

TEST(EeCop0, EiAndDiReportToTheBiosPaneWhenKernelTracing) {
    Prepare({}, {Cop0Operation(FUNCT_EI), Cop0Operation(FUNCT_DI), Cop0Operation(FUNCT_EI)});
    debug_print_syscall = 1;
    MipsUpdateCpu();
    MipsUpdateCpu();
    debug_print_syscall = 0;
    MipsUpdateCpu();
    const std::vector<std::string> expected = {"Interrupts Enabled\n", "Interrupts Diasbled\n"};
    EXPECT_EQ(Captured().bios, expected);
}

TEST(EeCop0, Mt0KeepsOnlyTheLowWordAndMf0ReadsAll64Bits) {
    Prepare({{A0, 0xFFFFFFFF80000000}}, {Cop0Move(RS_MT0, A0, 14), Cop0Move(RS_MF0, A1, 14)});
    MipsUpdateCpu();
    EXPECT_EQ(Hex(MipsCpu.COP0[14]), Hex(0x80000000));
    MipsCpu.COP0[14] = 0x123456789;
    MipsUpdateCpu();
    EXPECT_EQ(Hex(ReadReg(A1)), Hex(0x123456789));
}

TEST(EeCop0, Mf0IntoRegister0LeavesItZero) {
    Prepare({}, {Cop0Move(RS_MF0, R0, COP0_STATUS)});
    MipsUpdateCpu();
    EXPECT_EQ(ReadReg(R0), 0u);
    EXPECT_EQ(MipsCpu.PC, START_PC + 4u);
}

TEST(EeCop0, CacheIndexStoreTagSetsTagLo) {
    struct Case {
        const char* name;
        u32 operation;
        u64 before;
        u64 after;
    };
    const Case cases[] = {
        {"operation 0x10 keeps the low 16 bits and sets 0x1000", 0x10, 0x12340000, 0x1000},
        {"operation 0x10 with low bits set", 0x10, 0xFFFFFFFFABCD0003, 0x1003},
        {"operation 0x14 does nothing", 0x14, 0x12340000, 0x12340000},
        {"operation 0x11 does nothing", 0x11, 0x12340000, 0x12340000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare({{A0, 0x2000}}, {Cache(c.operation, A0, 0x40)});
        MipsCpu.COP0[COP0_TAGLO] = c.before;
        MipsUpdateCpu();
        EXPECT_EQ(Hex(MipsCpu.COP0[COP0_TAGLO]), Hex(c.after));
        EXPECT_EQ(MipsCpu.PC, START_PC + 4u);
    }
}

// BC0F is never taken: its delay slot runs as the next instruction.
TEST(EeCop0, Bc0fFallsIntoItsDelaySlot) {
    Prepare({}, {Bc0(0, 5), Addiu(T0, R0, 1)});
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.PC, START_PC + 4u);
    EXPECT_EQ(ReadReg(T0), 0u);
    EXPECT_EQ(MipsCpu.InstrNumber, 1u);
}

TEST(EeCop0, UnimplementedOperationsPauseWithTheCop0Report) {
    struct Case {
        u32 word;
        const char* cop0Line;
        const char* c0Line;
    };
    const Case cases[] = {
        {Bc0(1, 0x38), "r5900:dbg_opcode_cop0: BC0 \n", "r5900:dbg_opcode_cop0c0: EI \n"},
        {Bc0(2, 0), "r5900:dbg_opcode_cop0: BC0 \n", "r5900:dbg_opcode_cop0c0: NI \n"},
        {Bc0(3, 0), "r5900:dbg_opcode_cop0: BC0 \n", "r5900:dbg_opcode_cop0c0: NI \n"},
        {Cop0Operation(FUNCT_TLBR), "r5900:dbg_opcode_cop0: C0 \n", "r5900:dbg_opcode_cop0c0: TLBR \n"},
        {Cop0Operation(FUNCT_TLBWI), "r5900:dbg_opcode_cop0: C0 \n", "r5900:dbg_opcode_cop0c0: TLBWI \n"},
        {Cop0Operation(FUNCT_TLBWR), "r5900:dbg_opcode_cop0: C0 \n", "r5900:dbg_opcode_cop0c0: TLBWR \n"},
        {Cop0Operation(FUNCT_TLBP), "r5900:dbg_opcode_cop0: C0 \n", "r5900:dbg_opcode_cop0c0: TLBP \n"},
        {Cop0Operation(FUNCT_ERET), "r5900:dbg_opcode_cop0: C0 \n", "r5900:dbg_opcode_cop0c0: ERET \n"},
        {Cop0Operation(3), "r5900:dbg_opcode_cop0: C0 \n", "r5900:dbg_opcode_cop0c0: NI \n"},
        {Cop0Move(2, A0, 1), "r5900:dbg_opcode_cop0: NI \n", "r5900:dbg_opcode_cop0c0: NI \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.word));
        Prepare({}, {c.word});
        MipsUpdateCpu();
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
        EXPECT_EQ(MipsCpu.PC, START_PC);
        ASSERT_EQ(Captured().emu.size(), 3u);
        EXPECT_EQ(Captured().emu[1], c.cop0Line);
        EXPECT_EQ(Captured().emu[2], c.c0Line);
    }
}
