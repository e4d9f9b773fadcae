/*
 * Resets the emulated machine between unit tests and gathers what it prints. ResetMachine points
 * each printer pane at a capture function that appends to one shared CapturedOutput. It then
 * allocates the five stores when any is missing, zeroes them, and resets processor, kernel,
 * vector-unit and syscall state. Captured, ClearCapturedOutput and EmuOutputContains read or empty
 * that shared record. PutInstructions places code in main RAM, and ExpectTableSlots checks
 * dispatch tables against their name tables.
 */
#include "support/test_support.h"

#include <cstring>

#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/recompiler/recompiler.h"
#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "memory/r5900_memory.h"
#include "shell/machine_start.h"
#include "shell/shell_hooks.h"

namespace zorvan_test {

namespace {

CapturedOutput captured;

void captureEmu(const char* text) { captured.emu.emplace_back(text); }
void captureOpcode(const char* text) { captured.opcode.emplace_back(text); }
void captureBios(const char* text) { captured.bios.emplace_back(text); }
// DMA text is joined without separators, where the other panes keep one entry per call.
void captureDma(const char* text) { captured.dma += text; }

bool storesAllocated() { return MipsMemory && SpecialAreaMemory && GSAreaMemory && BiosMemory && SPRMemory; }

}  // namespace

void ResetMachine() {
    PrintTargets = {};
    PrintTargets.EmuPane = captureEmu;
    PrintTargets.OpcodePane = captureOpcode;
    PrintTargets.BiosPane = captureBios;
    PrintTargets.DmaPane = captureDma;
    Shell = {};
    debug_op = debug_dma = debug_print_syscall = debug_gs = 0;

    // Reusing the stores keeps the tests fast; they are zeroed like fresh ones.
    if (!storesAllocated()) {
        MipsMemoryAlloc();
        MipsSpecialAreaMemoryAlloc();
        MipsGSAreaMemoryAlloc();
        MipsBiosMemoryAlloc();
        MipsSPRMemoryAlloc();
    }
    std::memset(MipsMemory, 0, MAIN_RAM_SIZE);
    RecompilerReset();  // translations of the previous test's code
    std::memset(SpecialAreaMemory, 0, SPECIAL_AREA_SIZE);
    std::memset(GSAreaMemory, 0, GS_AREA_SIZE);
    std::memset(BiosMemory, 0, BIOS_AREA_SIZE);
    std::memset(SPRMemory, 0, SPR_SIZE);

    std::memset(&MipsCpu, 0, sizeof MipsCpu);
    std::memset(&Ps2Bios.DmaWriteNotice, 0, sizeof(AccessNotice) * 10);
    std::memset(Ps2Bios.DmaChannels, 0, sizeof Ps2Bios.DmaChannels);
    GuestExit = {};
    InstallDeviceEntries();
    MipsCpu.EntryPoint = 0x00100000;
    ResetProcessorForProgramStart();
    BiosResetSemaphoresAndHandlers();
    BiosResetThreadTable();
    BiosCreateInitialThread();
    VU0Reset();
    FPUReset();
    VU1Reset();
    ResetSyscallTables();
    PadResetBookkeeping();
    // Last, so that anything printed while resetting is dropped before the test starts.
    ClearCapturedOutput();
}

CapturedOutput& Captured() { return captured; }

void ClearCapturedOutput() { captured = {}; }

bool EmuOutputContains(const std::string& fragment) {
    for (const std::string& line : captured.emu) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void PutInstructions(u32 address, const std::vector<u32>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
        // Word i goes to address + 4*i, masked so the write stays inside main RAM.
        MipsMemoryWriteW(MipsMemory, words[i], (address + u32(i) * 4) & MAIN_RAM_MASK);
    }
}

void ExpectTableSlots(const std::vector<TableSlot>& slots) {
    for (const TableSlot& slot : slots) {
        SCOPED_TRACE(std::string(slot.name) + " at " + std::to_string(slot.index));
        EXPECT_STREQ(slot.names[slot.index], slot.name);
        // Passes when the handler is NI and the name is "NI", or when neither is.
        EXPECT_EQ(slot.table[slot.index] == NI, std::string(slot.name) == "NI");
    }
}

}  // namespace zorvan_test
