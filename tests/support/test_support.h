// Helpers shared by the unit tests: a freshly allocated machine, captured
// printer output, and small builders of instruction words.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"

namespace zorvan_test {

// Allocates and zeroes the five stores, resets MipsCpu and the kernel tables
// the way a program start does (PC at 0x00100000), and captures every printer.
void ResetMachine();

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

// One slot of a dispatch table and its mnemonic twin: the name the twin must
// hold there, and whether the handler must be NI (exactly when the name is "NI").
struct TableSlot {
    const OpHandler* table;
    const char* const* names;
    int index;
    const char* name;
};
void ExpectTableSlots(const std::vector<TableSlot>& slots);

// Instruction encoders.
inline u32 EncodeR(u32 rs, u32 rt, u32 rd, u32 sa, u32 funct) {
    return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | funct;
}
inline u32 EncodeI(u32 op, u32 rs, u32 rt, u32 imm16) {
    return (op << 26) | (rs << 21) | (rt << 16) | (imm16 & 0xFFFF);
}
inline u32 EncodeJ(u32 op, u32 target26) { return (op << 26) | (target26 & 0x03FFFFFF); }

}  // namespace zorvan_test
