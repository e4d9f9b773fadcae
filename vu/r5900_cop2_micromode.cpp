// VU1 micro mode: the run loop, one pair, and the not-implemented report.
#include "vu/r5900_cop2_micromode.h"

#include <cstdio>
#include <cstring>

#include "base/print.h"
#include "ee/r5900_cpu.h"

u32 LowerOp;
u32 UpperOp;
u8 VU1_BudgetSpent;

namespace {

int delaySlotDepth;

// Micro memory repeats every 16 KiB like data memory: a micro PC set by
// MSCAL, JR or a branch is read modulo its size, and so is the extra pair
// after a stop at 0x3FF8.
u32 microWord(u32 byteAddress) {
    u32 word;
    std::memcpy(&word, VectorUnit1.MicroMemory + (byteAddress & (VU1_MEMORY_SIZE - 4)), sizeof word);
    return word;
}

void runUpper() {
    MipsCpu.VUOpcode = UpperOp;
    COP2_MI_VU1_UPPER.handler[UpperOp & 0x3F]();
}

void runLower() {
    MipsCpu.VUOpcode = LowerOp;
    COP2_MI_VU1_LOWER.handler[LowerOp >> 25]();
}

}  // namespace

u32 Vu1DataWord(u32 byteAddress) {
    u32 word;
    std::memcpy(&word, VectorUnit1.DataMemory + (byteAddress & (VU1_MEMORY_SIZE - 4)), sizeof word);
    return word;
}

void Vu1SetDataWord(u32 byteAddress, u32 value) {
    std::memcpy(VectorUnit1.DataMemory + (byteAddress & (VU1_MEMORY_SIZE - 4)), &value, sizeof value);
}

void VectorUnit1_Execute_OneOpcode() {
    // Both words come from the same pair so a branch's delay slot sees its own.
    const u32 pc = VectorUnit1.MicroPC;
    const u32 lower = microWord(pc);
    const u32 upper = microWord(pc + 4);
    VectorUnit1.MicroPC = pc + VU1_PAIR_BYTES;
    LowerOp = lower;
    UpperOp = upper;
    if (upper & VU_UPPER_E_BIT) VectorUnit1.Running = 1;
    if (upper & VU_UPPER_I_BIT) {
        VectorUnit1.CCR[VU_I] = lower;
    } else {
        runUpper();
        runLower();
    }
    ++MipsCpu.InstrNumber;
    if (VectorUnit1.MicroPC > VU1_MICRO_PC_LAST) VectorUnit1.Running = 1;
}

// The budget counts the pairs of this loop; a delay slot runs inside its
// branch's pair, and their nesting has its own bound.
void VU1_Execute() {
    delaySlotDepth = 0;
    VU1_BudgetSpent = 0;
    for (u64 pairs = 0; VectorUnit1.Running == 0; ++pairs) {
        if (pairs == VU1_PAIR_BUDGET) {
            VU1_BudgetSpent = 1;
            PrintfToEmuOutput("VU1: microprogram stopped after %llu pairs without an end bit, at micro PC 0x%4.4x",
                              (unsigned long long)VU1_PAIR_BUDGET, VectorUnit1.MicroPC & (VU1_MEMORY_SIZE - 1));
            return;
        }
        VectorUnit1_Execute_OneOpcode();
    }
    VectorUnit1_Execute_OneOpcode();
}

// Runs the delay-slot pair of a taken branch.
void Vu1RunDelaySlot() {
    if (delaySlotDepth >= VU1_DELAY_SLOT_NESTING_MAX) {
        PrintfToEmuOutput("VU1: branches nested %d deep in delay slots at micro PC 0x%4.4x; microprogram stopped",
                          delaySlotDepth, VectorUnit1.MicroPC & (VU1_MEMORY_SIZE - 1));
        VectorUnit1.Running = 1;
        return;
    }
    ++delaySlotDepth;
    VectorUnit1_Execute_OneOpcode();
    --delaySlotDepth;
}

namespace {

void reportName(const char* prefix, const char* format, const char* name) {
    char line[160];
    std::snprintf(line, sizeof line, format, prefix, name);
    PrintToEmuOutput(line);
}

void reportPrefix(char* prefix, size_t size, u32 offset, u32 word) {
    std::snprintf(prefix, size, "VU1_PC:%4.4x:%8.8lx:", offset, (unsigned long)word);
}

}  // namespace

void PrintDebugVUopcodeUpper() {
    char prefix[48];
    reportPrefix(prefix, sizeof prefix, VectorUnit1.MicroPC - 4, UpperOp);
    const u32 funct = UpperOp & 0x3F, sub = (UpperOp >> 6) & 0x1F;
    switch (funct) {
    case 0x3C: reportName(prefix, "%sVU1:UP_60: %s \n", COP2_MI_VU1_UPPER_T60.name[sub]); break;
    case 0x3D: reportName(prefix, "%sVU1:UP_61: %s \n", COP2_MI_VU1_UPPER_T61.name[sub]); break;
    case 0x3E: reportName(prefix, "%sVU1:UP_62: %s \n", COP2_MI_VU1_UPPER_T62.name[sub]); break;
    case 0x3F: reportName(prefix, "%sVU1:UP_63: %s \n", COP2_MI_VU1_UPPER_T63.name[sub]); break;
    default: reportName(prefix, "%sVU1:UP: %s \n", COP2_MI_VU1_UPPER.name[funct]); break;
    }
}

void PrintDebugVUopcodeLower() {
    char prefix[48];
    reportPrefix(prefix, sizeof prefix, VectorUnit1.MicroPC - 8, LowerOp);
    const u32 opcode = LowerOp >> 25, funct = LowerOp & 0x3F, sub = (LowerOp >> 6) & 0x1F;
    if (opcode != 0x40) {
        reportName(prefix, "%sVU1:LW: %s \n", COP2_MI_VU1_LOWER.name[opcode]);
        return;
    }
    switch (funct) {
    case 0x3C: reportName(prefix, "%sVU1:LW_64_60: %s \n", COP2_MI_VU1_LOWER_T64_60.name[sub]); break;
    case 0x3D: reportName(prefix, "%sVU1:LW_64_61: %s \n", COP2_MI_VU1_LOWER_T64_61.name[sub]); break;
    case 0x3E: reportName(prefix, "%sVU1:LW_64_62: %s \n", COP2_MI_VU1_LOWER_T64_62.name[sub]); break;
    case 0x3F: reportName(prefix, "%sVU1:LW_64_63: %s \n", COP2_MI_VU1_LOWER_T64_63.name[sub]); break;
    default: reportName(prefix, "%sVU1:LW_64: %s \n", COP2_MI_VU1_LOWER_T64.name[funct]); break;
    }
}

// No console exception and no VU error flag: the program ends after the
// following pair and the EE goes on.
void VU1NotImplemented() {
    PrintDebugVUopcodeUpper();
    PrintDebugVUopcodeLower();
    VectorUnit1.Running = 1;
}
