// Micro mode: the run loop, one pair, and the not-implemented report.
#include "vu/r5900_cop2_micromode.h"

#include <cstdio>
#include <cstring>

#include "base/print.h"
#include "ee/r5900_cpu.h"

u32 LowerOp;
u32 UpperOp;
u8 VU0_BudgetSpent;
u32 Vu1PairsLeftThisTurn = VU_PAIR_SLICE;
u32 VuChargedPairs;

const VuMicroUnit VU0_MICRO_UNIT = {&VectorUnit0,     VectorUnit0.DataMemory, VectorUnit0.MicroMemory, VU0_MEMORY_SIZE,
                                    &VectorUnit0.MicroPC, &VectorUnit0.Running,  "VU0"};
const VuMicroUnit VU1_MICRO_UNIT = {&VectorUnit1,     VectorUnit1.DataMemory, VectorUnit1.MicroMemory, VU1_MEMORY_SIZE,
                                    &VectorUnit1.MicroPC, &VectorUnit1.Running,  "VU1"};
const VuMicroUnit* ActiveVuMicroUnit = &VU1_MICRO_UNIT;

void RunOnVu0(void (*handler)()) {
    const VuMicroUnit* previous = ActiveVuMicroUnit;
    ActiveVuMicroUnit = &VU0_MICRO_UNIT;
    handler();
    ActiveVuMicroUnit = previous;
}

namespace {

const VuMicroUnit& active() { return *ActiveVuMicroUnit; }
u32 wrapMask() { return active().memorySize - 1; }

int delaySlotDepth;

// Micro memory repeats like data memory (16 KiB on VU1, 4 KiB on VU0): a
// micro PC set by MSCAL, VCALLMS, JR or a branch is read modulo its size, and
// so is the extra pair after a stop at the last pair.
u32 microWord(u32 byteAddress) {
    u32 word;
    std::memcpy(&word, active().micro + (byteAddress & (active().memorySize - 4)), sizeof word);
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

void keepClipOf(VectorUnitRegisters& regs, u32 pair) {
    regs.ClipAfterPair[pair % VU_CLIP_LATENCY] = regs.CCR[VU_CLIP];
}

}  // namespace

u32 Vu1DataWord(u32 byteAddress) {
    u32 word;
    std::memcpy(&word, active().data + (byteAddress & (active().memorySize - 4)), sizeof word);
    return word;
}

void Vu1SetDataWord(u32 byteAddress, u32 value) {
    std::memcpy(active().data + (byteAddress & (active().memorySize - 4)), &value, sizeof value);
}

void VectorUnit1_Execute_OneOpcode() {
    // Both words come from the same pair so a branch's delay slot sees its own.
    const VuMicroUnit& unit = active();
    VectorUnitRegisters& regs = *unit.regs;
    const u32 pair = regs.PairNumber++;
    const u32 pc = *unit.microPC;
    const u32 lower = microWord(pc);
    const u32 upper = microWord(pc + 4);
    *unit.microPC = pc + VU1_PAIR_BYTES;
    LowerOp = lower;
    UpperOp = upper;
    if (upper & VU_UPPER_E_BIT) *unit.running = 1;
    if (upper & VU_UPPER_I_BIT) {
        unit.regs->CCR[VU_I] = lower;
    } else {
        runUpper();
        runLower();
    }
    // A taken branch kept this pair's clip flag before its delay slot ran.
    if (regs.PairNumber == pair + 1) keepClipOf(regs, pair);
    ++MipsCpu.InstrNumber;
    if (*unit.microPC > unit.memorySize - VU1_PAIR_BYTES) *unit.running = 1;
}

// A slice ends between the pairs of this loop (a delay slot runs inside its
// branch's pair), so a program goes on from its micro PC with nothing else
// to keep.
namespace {

// Whatever the EE or an earlier program left is settled when a program starts.
void settleClip(const VuMicroUnit& unit) {
    for (u32& clip : unit.regs->ClipAfterPair) clip = unit.regs->CCR[VU_CLIP];
}

// Runs at most about `maxPairs` pairs (a branch's delay slots may add a few,
// VU1_DELAY_SLOT_NESTING_MAX at most); when the program stops inside them,
// the pair after the stop runs too. Returns the pairs run before the stop,
// delay slots included, with those XGKICK charged.
u32 runPairs(const VuMicroUnit& unit, u32 maxPairs) {
    const VuMicroUnit* previous = ActiveVuMicroUnit;
    ActiveVuMicroUnit = &unit;
    delaySlotDepth = 0;
    VuChargedPairs = 0;
    const u32 first = unit.regs->PairNumber;
    const auto spent = [&] { return unit.regs->PairNumber - first + VuChargedPairs; };
    while (*unit.running == 0 && spent() < maxPairs) VectorUnit1_Execute_OneOpcode();
    const u32 pairs = spent();
    if (*unit.running != 0) VectorUnit1_Execute_OneOpcode();
    ActiveVuMicroUnit = previous;
    return pairs;
}

void runVu1Slice() {
    const u32 pairs = runPairs(VU1_MICRO_UNIT, Vu1PairsLeftThisTurn);
    Vu1PairsLeftThisTurn -= pairs < Vu1PairsLeftThisTurn ? pairs : Vu1PairsLeftThisTurn;
}

}  // namespace

void VU1_Execute() {
    settleClip(VU1_MICRO_UNIT);
    runVu1Slice();
}

void Vu1RunTurn() {
    Vu1PairsLeftThisTurn = VU_PAIR_SLICE;
    if (Vu1Busy()) runVu1Slice();
}

void Vu1Stop() { VectorUnit1.Running = 1; }

void VU0_Execute() {
    settleClip(VU0_MICRO_UNIT);
    runPairs(VU0_MICRO_UNIT, VU_PAIR_SLICE);
    VU0_BudgetSpent = VectorUnit0.Running == 0 ? 1 : 0;
    if (!VU0_BudgetSpent) return;
    PrintfToEmuOutput("VU0: microprogram stopped after %u pairs without an end bit, at micro PC 0x%4.4x", VU_PAIR_SLICE,
                      VectorUnit0.MicroPC & (VU0_MEMORY_SIZE - 1));
    VectorUnit0.Running = 1;
}

// Runs the delay-slot pair of a taken branch.
void Vu1RunDelaySlot() {
    if (delaySlotDepth >= VU1_DELAY_SLOT_NESTING_MAX) {
        PrintfToEmuOutput("%s: branches nested %d deep in delay slots at micro PC 0x%4.4x; microprogram stopped",
                          active().name, delaySlotDepth, *active().microPC & wrapMask());
        *active().running = 1;
        return;
    }
    ++delaySlotDepth;
    VectorUnitRegisters& regs = *active().regs;
    keepClipOf(regs, regs.PairNumber - 1);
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
    std::snprintf(prefix, size, "%s_PC:%4.4x:%8.8lx:", active().name, offset, (unsigned long)word);
}

}  // namespace

void PrintDebugVUopcodeUpper() {
    char prefix[48];
    reportPrefix(prefix, sizeof prefix, *active().microPC - 4, UpperOp);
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
    reportPrefix(prefix, sizeof prefix, *active().microPC - 8, LowerOp);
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
    *active().running = 1;
}
