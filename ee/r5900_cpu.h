// The EE core's one state record and the accessors every handler decodes the
// fields of its own word with.
#pragma once

#include "base/types.h"
#include "ee/r5900_fields.h"

// Values of MipsCpu.RunState.
constexpr u8 RUNSTATE_RUNNING = 0;
constexpr u8 RUNSTATE_PAUSED = 1;
constexpr u8 RUNSTATE_SINGLE_STEP = 2;  // execute one instruction, then pause

struct MipsCpuState {
    u32 Opcode;         // instruction word being executed
    u8 RunState;        // RUNSTATE_*
    Reg128 GPR[32];     // low 64 bits architectural; high 64 bits for 128-bit loads/stores and MMI
    Reg128 HI;          // low 64 bits HI, high 64 bits HI1 (second multiply pipeline)
    Reg128 LO;          // low 64 bits LO, high 64 bits LO1
    u64 SA;             // funnel-shift amount
    u64 COP0[32];       // system-control registers by number
    u32 FPR[32];        // FPU registers, single-precision bit patterns
    u32* FPRPtr[32];    // FPRPtr[i] points at FPR[i]; FPU handlers go through it
    u32 ACC;            // FPU accumulator
    u32* ACCPtr;        // points at ACC
    u64 FCR[32];        // FPU control registers; bit 23 of FCR[31] is the condition
    u64 InstrNumber;    // instructions executed since program start, delay slots included
    u64 PC;             // address of the instruction being executed
    u32 EntryPoint;     // program entry from the ELF header
    u32 VUOpcode;       // word a vector-unit handler decodes
};

extern MipsCpuState MipsCpu;

// COP0 register numbers the emulator touches.
constexpr int COP0_STATUS = 12;
constexpr int COP0_PRID = 15;
constexpr int COP0_TAGLO = 28;

// EI and DI tell the kernel, which keeps its own copy of the interrupt-enable
// bit for its delivery and the vertical blank. Defined there (kernel/): the
// processor includes none of the kernel's headers.
void KernelInterruptsEnabled(u8 enabled);

// General-register numbers of the calling convention.
constexpr int REG_V0 = 2;
constexpr int REG_V1 = 3;
constexpr int REG_A0 = 4;
constexpr int REG_A1 = 5;
constexpr int REG_A2 = 6;
constexpr int REG_A3 = 7;
constexpr int REG_GP = 28;
constexpr int REG_SP = 29;
constexpr int REG_RA = 31;

// Fields of the word being executed (MipsCpu.Opcode).
inline u32 op() { return op(MipsCpu.Opcode); }
inline u32 rs() { return rs(MipsCpu.Opcode); }
inline u32 rt() { return rt(MipsCpu.Opcode); }
inline u32 rd() { return rd(MipsCpu.Opcode); }
inline u32 sa() { return sa(MipsCpu.Opcode); }
inline u32 funct() { return funct(MipsCpu.Opcode); }
inline u32 imm() { return imm(MipsCpu.Opcode); }
inline u64 simm() { return simm(MipsCpu.Opcode); }
inline u64 zimm() { return zimm(MipsCpu.Opcode); }
inline u32 target() { return target(MipsCpu.Opcode); }

// The architectural (low 64-bit) value of a general register.
inline u64 gpr(u32 index) { return MipsCpu.GPR[index].UD[0]; }
// Writes the low 64 bits of a general register; register 0 stays zero.
inline void setGpr(u32 index, u64 value) {
    if (index != 0) MipsCpu.GPR[index].UD[0] = value;
}
