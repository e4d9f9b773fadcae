// A freshly reset machine for tests and fuzz targets: the five stores zeroed,
// the processor and kernel records reset as a program start does, and every
// printer's output captured.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"

namespace zorvan_test {

// Allocates and zeroes the five stores, resets MipsCpu and the kernel tables
// the way a program start does (PC at 0x00100000), and captures every printer.
void ResetMachine();
// The same without touching the stores: for fuzz targets that keep their own
// (guarded) stores and clear only what a run can have written.
void ResetMachineState();

// Everything printed since the last ResetMachine / ClearCapturedOutput.
struct CapturedOutput {
    std::vector<std::string> emu;      // PrintToEmuOutput texts
    std::vector<std::string> opcode;   // PrintToOpcodeOutput texts
    std::vector<std::string> bios;     // PrintToBIOSOutput texts
    std::string dma;                   // PrintToDmaOutput, concatenated
};
CapturedOutput& Captured();
void ClearCapturedOutput();
// True when some emulator-pane text contains the fragment.
bool EmuOutputContains(const std::string& fragment);

// Writes instruction words into main RAM from the given guest address on.
void PutInstructions(u32 address, const std::vector<u32>& words);

}  // namespace zorvan_test
