// The small SIF calls: the SIF registers, the DMA chain start and the
// transfer status. With no I/O processor, every transfer is already done.
#include <cstdio>

#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "ee/r5900_cpu.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "kernel/sif_bridge.h"
#include "kernel/syscall_handlers.h"
#include "memory/r5900_memory.h"

u8* soft_reg = nullptr;
u32 reg4 = 0;
u32 reg4_toggle = 0;

namespace {

// Registers as the guest library numbers them.
constexpr u64 SIF_REG_MAIN_ADDR = 0x80000000;
constexpr u64 SIF_REG_SUB_ADDR = 0x80000001;
constexpr u64 SIF_REG_MSFLAG = 0x80000002;
constexpr u64 SIF_REG_MAIN_ADDR_ALT = 0x08000000;
constexpr u64 SIF_REG_SUB_ADDR_ALT = 0x08000001;
constexpr u64 SIF_REG_4 = 4;
// Offset of the word sceSifSetReg remembers in the block it is given.
constexpr u32 SOFT_REG_FLAG = 0x1C;
// Register 4: bit 17 always reads set, bit 18 alternates between reads.
constexpr u32 REG4_ALWAYS_SET = 0x20000;
constexpr u32 REG4_TOGGLE_BIT = 0x40000;
// Any other register reads this.
constexpr u32 SIF_REG_OTHER_VALUE = 0x60000;
// SIF0's start value for sceSifSetDChain: chain mode, interrupt request, start.
constexpr u32 SIF0_CHAIN_START = 0x184;
constexpr u32 SIF0_CHCR_ADDRESS = SPECIAL_BASE + 0xC000;
constexpr u32 SIF0_QWC_ADDRESS = SPECIAL_BASE + 0xC020;
constexpr s32 DCHAIN_RESULT_SLOT = -16;  // below the caller's sp

void guestWriteWord(u64 address, s32 offset, u32 value) {
    Reg128 data{};
    data.UW[0] = value;
    MipsMemoryWrite(data, DataType::W, address, offset);
}

u32 guestReadWord(u32 address) {
    Reg128 data{};
    MipsMemoryRead(&data, DataType::W, address, 0);
    return data.UW[0];
}

}  // namespace

void SYSCALL_sceSifSetDChain() {
    TraceKernelCall();
    guestWriteWord(SIF0_QWC_ADDRESS, 0, 0);
    DmaUpdate();
    guestWriteWord(SIF0_CHCR_ADDRESS, 0, SIF0_CHAIN_START);
    DmaUpdate();
    guestWriteWord(MipsCpu.GPR[REG_SP].UD[0], DCHAIN_RESULT_SLOT, guestReadWord(SIF0_CHCR_ADDRESS));
    AdvancePastSyscall();
}

void SYSCALL_sceSifSetReg() {
    TraceKernelCall();
    const u64 reg = Arg64(0);
    const u32 value = Arg32(1);
    TraceThreadActivity("(%d)[SIFSETREG] SIFSETREG: %8.8lx \n", int(Ps2Bios.CurrentThread), (unsigned long)reg);
    if (reg == SIF_REG_SUB_ADDR_ALT || reg == SIF_REG_SUB_ADDR) {
        // The command layer hands over its own record here; its word at 0x1C
        // is its pointer to the software registers, which the answers of the
        // command protocol set, so the block is only remembered, never written.
        if (MipsMemory) soft_reg = MipsMemory + ((value + SOFT_REG_FLAG) & MAIN_RAM_MASK);
    } else if (reg == SIF_REG_4) {
        reg4 = value;
    }
    AdvancePastSyscall();
}

void SYSCALL_sceSifGetReg() {
    TraceKernelCall();
    const u64 reg = Arg64(0);
    if (debug_print_syscall) {
        std::printf("|a0=%llx\n", (unsigned long long)reg);
        std::fflush(stdout);
    }
    TraceThreadActivity("(%d)[SIFGETREG] SIFGETREG: %8.8lx \n", int(Ps2Bios.CurrentThread), (unsigned long)reg);
    if (reg == SIF_REG_MAIN_ADDR_ALT || reg == SIF_REG_MAIN_ADDR || reg == SIF_REG_MSFLAG) {
        SetResult(0);
    } else if (reg == SIF_REG_4) {
        SetResultSignExtended(((reg4 | REG4_ALWAYS_SET) & ~REG4_TOGGLE_BIT) | reg4_toggle);
        reg4_toggle ^= REG4_TOGGLE_BIT;
    } else {
        SetResult(SIF_REG_OTHER_VALUE);
    }
    AdvancePastSyscall();
}

void SYSCALL_sceSifDmaStat() {
    TraceKernelCall();
    SetResult(~0ull);
    AdvancePastSyscall();
}

void SYSCALL_sceSifStopDma() {
    TraceKernelCall();
    SetResult(0);
    AdvancePastSyscall();
}
