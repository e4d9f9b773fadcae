// The small SIF calls: the register reads with register 4's alternating bit,
// the register writes, the chain start, the status and stop calls, and the
// callbacks the SIF plugin is given.
#include <gtest/gtest.h>

#include "dma/DMA_main.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "sif_test_support.h"

using namespace kernel_test;
using namespace sif_test;

namespace {

// Every test starts from a reset machine with register 4's stored value and its alternation state
// both cleared, so the first read of register 4 in any test sees the alternating bit off.
class SifRegisters : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        reg4 = 0;
        reg4_toggle = 0;
    }
};

TEST_F(SifRegisters, GetRegAnswersByRegister) {
    struct Case { u64 reg; u64 value; };
    // Registers answering 0 and registers answering 0x60000. 0x1'00000004 answers 0x60000, while
    // register 4 with its state cleared answers 0x20000, so the whole 64-bit register number is
    // matched and not just its low 32 bits.
    const Case cases[] = {
        {0x08000000, 0}, {0x80000000, 0}, {0x80000002, 0},
        {0x80000001, 0x60000}, {0x12, 0x60000}, {0x1'00000004, 0x60000},
    };
    for (const Case& c : cases) {
        // The upper doubleword of V0 is preset to 0x55 and the lower to all ones, so the checks
        // show that the call replaces the whole lower doubleword and leaves the upper one
        // untouched.
        MipsCpu.GPR[REG_V0].UD[1] = 0x55;
        SetV0(~0ull);
        Call(SIF_GET_REG, {c.reg});
        EXPECT_EQ(V0(), c.value) << std::hex << c.reg;
        EXPECT_EQ(MipsCpu.GPR[REG_V0].UD[1], 0x55u);
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    }
}

// With reg4 at 0, reads alternate between 0x20000 and 0x60000, which is 0x20000 with bit 18
// (0x40000) added. The alternation continues across the write below.
TEST_F(SifRegisters, Register4AlternatesBit18AndKeepsBit17Set) {
    Call(SIF_GET_REG, {4});
    EXPECT_EQ(V0(), 0x20000u);
    Call(SIF_GET_REG, {4});
    EXPECT_EQ(V0(), 0x60000u);
    Call(SIF_GET_REG, {4});
    EXPECT_EQ(V0(), 0x20000u);

    // After the write, the next read ORs in bit 18, giving 0xFFFFFFFF sign-extended to all ones.
    // The read after that clears bit 18: 0xFFFFFFFF & ~0x40000 is 0xFFFBFFFF, sign-extended to
    // 0xFFFFFFFFFFFBFFFF.
    Call(SIF_SET_REG, {4, 0xFFFFFFFF});
    EXPECT_EQ(reg4, 0xFFFFFFFFu);
    Call(SIF_GET_REG, {4});
    EXPECT_EQ(V0(), 0xFFFFFFFFFFFFFFFFull) << "toggle set on this read; sign-extended";
    Call(SIF_GET_REG, {4});
    EXPECT_EQ(V0(), 0xFFFFFFFFFFFBFFFFull);
}

// The SIF command layer hands its own record to register 0x80000001; the word
// at 0x1C there is its pointer to the software registers, which must survive.
TEST_F(SifRegisters, SetRegRemembersTheCommandLayerRecordWithoutWritingIt) {
    // The first two registers are remembered and the last two are not. Block 0x80460000 is reduced
    // by MAIN_RAM_MASK just as the test computes below.
    struct Case { u64 reg; u32 block; bool remembered; };
    const Case cases[] = {
        {0x80000001, 0x00450000, true},
        {0x08000001, 0x80460000, true},
        {0x80000000, 0x00470000, false},
        {0x09000001, 0x00480000, false},
    };
    constexpr u32 SOFTWARE_REGISTERS = 0x00490000;
    for (const Case& c : cases) {
        // Cleared before each case, so a case that must not be remembered cannot pass on a pointer
        // left by the previous case.
        soft_reg = nullptr;
        // For example, block 0x00450000 gives a pointer word at 0x0045001C.
        const u32 pointer = (c.block + 0x1C) & MAIN_RAM_MASK;
        PutWord(pointer, SOFTWARE_REGISTERS);
        Call(SIF_SET_REG, {c.reg, c.block});
        EXPECT_EQ(Word(pointer), SOFTWARE_REGISTERS) << std::hex << c.reg;
        // soft_reg is the host address of the pointer word itself, not of the software registers
        // that the word names.
        EXPECT_EQ(soft_reg, c.remembered ? MipsMemory + pointer : nullptr) << std::hex << c.reg;
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    }
    // A block at the very end wraps inside main RAM instead of leaving it.
    Call(SIF_SET_REG, {0x80000001, 0x01FFFFF0});
    // 0x01FFFFF0 + 0x1C is 0x0200000C, and masking it into main RAM leaves offset 0xC.
    EXPECT_EQ(soft_reg, MipsMemory + 0x0000000C);
}

// DMA status answers all ones for channel 3 even though V0 was 0, and stop answers 0. The loop
// then makes each of the six calls with zero arguments and checks that each one returns to the
// next instruction with the CPU still running.
TEST_F(SifRegisters, StatusAndStopNoLongerPause) {
    SetV0(0);
    Call(SIF_DMA_STAT, {3});
    EXPECT_EQ(V0(), ~0ull);
    SetV0(0x99);
    Call(SIF_STOP_DMA);
    EXPECT_EQ(V0(), 0u);
    for (s64 call : {SIF_STOP_DMA, SIF_DMA_STAT, SIF_SET_DMA, SIF_SET_DCHAIN, SIF_SET_REG, SIF_GET_REG}) {
        Call(call, {0, 0});
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING) << call;
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4) << call;
    }
}

TEST_F(SifRegisters, SetDChainStartsSif0AndLeavesChcrBelowSp) {
    constexpr u32 SP = 0x00500100;
    MipsCpu.GPR[REG_SP].UD[0] = SP;
    // A nonzero QWC is preset, so reading 0 afterwards shows that the call cleared it.
    SpecialAreaWriteW(DMA_CHANNEL_BASE[DMA_CH_SIF0] + DMA_QWC, 0x1234);
    Call(SIF_SET_DCHAIN);
    EXPECT_EQ(SpecialAreaReadW(DMA_CHANNEL_BASE[DMA_CH_SIF0] + DMA_QWC), 0u);
    EXPECT_EQ(SpecialAreaReadW(DMA_CHANNEL_BASE[DMA_CH_SIF0] + DMA_CHCR), 0x184u);
    EXPECT_EQ(Ps2Bios.DmaChannels[DMA_CH_SIF0].CHCR, 0x184u) << "the controller saw the write";
    // The receive has only started: no status until data arrive.
    EXPECT_EQ(SpecialAreaReadW(DMAC_STAT_OFFSET) & (1u << DMA_CH_SIF0), 0u);
    // The CHCR value is also left in the word 16 bytes below SP, while SP itself comes back
    // unchanged.
    EXPECT_EQ(Word(SP - 16), 0x184u);
    EXPECT_EQ(MipsCpu.GPR[REG_SP].UD[0], SP);
}

TEST_F(SifRegisters, PluginCallbacksReachMainRamAndSemaphores) {
    // Addresses with bit 31 set map to the same host byte as their low form.
    EXPECT_EQ(NimbrelGetMemoryPointer(0x80100000), NimbrelGetMemoryPointer(0x00100000));
    EXPECT_EQ(NimbrelGetMemoryPointer(0x00100000), MipsMemory + 0x00100000);
    struct Case { u32 address; u32 bytes; };
    // The expected sizes are what remains of main RAM from each address: 0x01FFFFFF leaves 1 byte,
    // 0x81FFFFF0 leaves 16 after masking, and 0x02000000 wraps to offset 0 and leaves the whole
    // size.
    for (const Case& c : {Case{0, MAIN_RAM_SIZE}, Case{0x01FFFFFF, 1}, Case{0x81FFFFF0, 16}, Case{0x02000000, MAIN_RAM_SIZE}}) {
        EXPECT_EQ(NimbrelMemoryBytesFrom(c.address), c.bytes) << std::hex << c.address;
        // The pointer plus the size reported for it never reaches past the end of main RAM.
        EXPECT_LE(static_cast<u8*>(NimbrelGetMemoryPointer(c.address)) + NimbrelMemoryBytesFrom(c.address),
                  MipsMemory + MAIN_RAM_SIZE);
    }
    // The semaphore starts at 0. After four signals, including the ids -1 and 32, its count is 2.
    const s64 sema = s64(CreateSemaWith(0));
    NimbrelSignalSema(-1);
    NimbrelSignalSema(s32(sema));
    NimbrelSignalSema(32);
    NimbrelSignalSema(5);
    EXPECT_EQ(Ps2Bios.SemaTable[sema].Param->count, 2);
    zorvan_test::ClearCapturedOutput();
    // The log text carries a %s with no argument, and it must appear verbatim after the prefix, so
    // it is output as plain text and never used as a format.
    NimbrelLog("hello %s\n");
    EXPECT_TRUE(zorvan_test::EmuOutputContains("[Nimbrel]:hello %s\n"));
}

}  // namespace
