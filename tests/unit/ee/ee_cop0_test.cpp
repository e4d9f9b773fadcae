// System control coprocessor: register moves, interrupt enable, cache tag.
#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee_test_util.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"

using namespace ee_test;
using zorvan_test::Captured;

namespace {

// Values of the rs field: 0 and 4 select the MF0 and MT0 moves, 8 the BC0 branches, and 16 the
// group whose funct field names the operation.
constexpr u32 RS_MF0 = 0, RS_MT0 = 4, RS_BC0 = 8, RS_C0 = 16;
constexpr u32 FUNCT_TLBR = 1, FUNCT_TLBWI = 2, FUNCT_TLBWR = 6, FUNCT_TLBP = 8, FUNCT_ERET = 24, FUNCT_EI = 56,
              FUNCT_DI = 57;

// rt is the general register and rd the COP0 register, as the MF0 and MT0 tests use them.
u32 Cop0Move(u32 rs, u32 rt, u32 rd) { return (OP_COP0 << 26) | zorvan_test::EncodeR(rs, rt, rd, 0, 0); }
u32 Cop0Operation(u32 funct) { return (OP_COP0 << 26) | (RS_C0 << 21) | funct; }
// The BC0 form goes in the rt field and the word offset in the immediate.
u32 Bc0(u32 selector, u32 offset) { return zorvan_test::EncodeI(OP_COP0, RS_BC0, selector, offset); }
// The cache operation goes in the rt field, with base and offset formed as for a load.
u32 Cache(u32 operation, u32 base, u32 offset) { return zorvan_test::EncodeI(OP_CACHE, base, operation, offset); }

// Writes the word at the current PC and runs it, so successive calls execute consecutive
// instructions wherever PC has moved.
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
    // 0x10910001 differs from the 0x10900001 that DI leaves only in 0x10000, the enable bit that
    // both tests watch.
    EXPECT_EQ(Hex(ReadReg(A0)), Hex(0x10910001));
    EXPECT_EQ(Ps2Bios.IntEnabled, 1);
    EXPECT_EQ(MipsCpu.PC, START_PC + 8u);
}

TEST(EeCop0, DiClearsTheEnableBitAndTheUpperWord) {
    Prepare({}, {Cop0Operation(FUNCT_DI)});
    // The all-ones upper word must be cleared along with the enable bit.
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
    // Only the first two steps run with tracing on, so the second EI produces no line. The strings
    // must match the output byte for byte.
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
    // MT0 stores the low word without sign extension: 0x80000000 stays positive in the 64-bit
    // register.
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
    // Operation 0x10 keeps TagLo's low 16 bits, clears the rest and sets 0x1000, so
    // 0xFFFFFFFFABCD0003 becomes 0x1003. The other operations leave TagLo unchanged.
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

// The BC0 forms branch on CPCOND0: every channel D_PCR selects has its
// D_STAT bit set. Taken: the slot runs and PC is the target; not taken: the
// slot is next, or skipped by a likely form.
TEST(EeCop0, Bc0FormsBranchOnTheDmaCondition) {
    enum { BC0F = 0, BC0T = 1, BC0FL = 2, BC0TL = 3 };
    // The target is 5 words past the slot at START_PC + 4; NEXT is the slot itself and SKIP the
    // word after it.
    const u32 TARGET = START_PC + 4 + 5 * 4, NEXT = START_PC + 4, SKIP = START_PC + 8;
    const struct Case {
        const char* name;
        u32 pcr, stat, selector;
        u32 pc;
        u64 slotRan;
    } cases[] = {
        {"bc0f, nothing selected: true", 0, 0, BC0F, NEXT, 0},
        {"bc0t, nothing selected: true", 0, 0, BC0T, TARGET, 1},
        {"bc0f, channel 2 selected, not ended", 0x4, 0x0, BC0F, TARGET, 1},
        {"bc0t, channel 2 selected, not ended", 0x4, 0x0, BC0T, NEXT, 0},
        {"bc0tl, channel 2 selected, not ended", 0x4, 0x0, BC0TL, SKIP, 0},
        {"bc0fl, channel 2 ended", 0x4, 0x4, BC0FL, SKIP, 0},
        {"bc0fl, channel 9 selected, channel 2 ended", 0x204, 0x4, BC0FL, TARGET, 1},
        {"bc0tl, mask bits do not count", 0x204, 0x2000204, BC0TL, TARGET, 1},
        {"bc0t, upper D_PCR bits select nothing", 0xFFFF0004, 0x4, BC0T, TARGET, 1},
    };
    // With D_PCR 0x204, channels 2 and 9 are selected; D_STAT 0x4 sets only channel 2, so the
    // condition is false and BC0FL is taken. With nothing selected, the condition holds vacuously.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare({}, {Bc0(c.selector, 5), Addiu(T0, R0, 1)});
        SpecialAreaWriteW(0xE020, c.pcr);
        SpecialAreaWriteW(0xE010, c.stat);
        MipsUpdateCpu();
        EXPECT_EQ(MipsCpu.PC, c.pc);
        EXPECT_EQ(ReadReg(T0), c.slotRan);
    }
}

TEST(EeCop0, UnimplementedOperationsPauseWithTheCop0Report) {
    struct Case {
        u32 word;
        const char* cop0Line;
        const char* c0Line;
    };
    const Case cases[] = {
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
        // The report has exactly three lines: the second names the COP0 group and the third the C0
        // operation, with NI where nothing matches.
        ASSERT_EQ(Captured().emu.size(), 3u);
        EXPECT_EQ(Captured().emu[1], c.cop0Line);
        EXPECT_EQ(Captured().emu[2], c.c0Line);
    }
}
