// A freshly reset machine for tests and fuzz targets, and the printers captured.
#include "support/test_machine.h"

#include <cstring>
#include <initializer_list>

#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "ee/r5900_cpu.h"
#include "ee/recompiler/recompiler.h"
#include "ee/r5900_exec.h"
#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "memory/r5900_memory.h"
#include "shell/run/machine_start.h"
#include "shell/run/shell_hooks.h"

namespace zorvan_test {

namespace {

CapturedOutput captured;

void captureEmu(const char* text) { captured.emu.emplace_back(text); }
void captureOpcode(const char* text) { captured.opcode.emplace_back(text); }
void captureBios(const char* text) { captured.bios.emplace_back(text); }
void captureDma(const char* text) { captured.dma += text; }

// Each notice by name: the record gives no promise that they lie side by side.
void ResetDeviceNotices() {
    for (AccessNotice* notice : {&Ps2Bios.DmaWriteNotice, &Ps2Bios.DmaReadNotice, &Ps2Bios.GifWriteNotice,
                                 &Ps2Bios.GifReadNotice, &Ps2Bios.Vif0WriteNotice, &Ps2Bios.Vif0ReadNotice,
                                 &Ps2Bios.Vif1WriteNotice, &Ps2Bios.Vif1ReadNotice, &Ps2Bios.TimerWriteNotice,
                                 &Ps2Bios.TimerReadNotice}) {
        *notice = {};
    }
}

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
    // Freshly allocated ones are zero already, and leaving their pages
    // untouched saves most of a short test program's run time.
    if (!storesAllocated()) {
        MipsMemoryAlloc();
        MipsSpecialAreaMemoryAlloc();
        MipsGSAreaMemoryAlloc();
        MipsBiosMemoryAlloc();
        MipsSPRMemoryAlloc();
    } else {
        std::memset(MipsMemory, 0, MAIN_RAM_SIZE);
        std::memset(SpecialAreaMemory, 0, SPECIAL_AREA_SIZE);
        std::memset(GSAreaMemory, 0, GS_AREA_SIZE);
        std::memset(BiosMemory, 0, BIOS_AREA_SIZE);
        std::memset(SPRMemory, 0, SPR_SIZE);
    }
    ResetMachineState();
}

void ResetMachineState() {
    RecompilerReset();  // translations of the previous test's code

    MipsCpu = {};
    ResetDeviceNotices();
    for (DmaChannel& channel : Ps2Bios.DmaChannels) channel = {};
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
    GifForgetChannelWait();
    ResetSyscallTables();
    PadResetBookkeeping();
    SifResetCommandLink();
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
        MipsMemoryWriteW(MipsMemory, words[i], (address + u32(i) * 4) & MAIN_RAM_MASK);
    }
}
}  // namespace zorvan_test
