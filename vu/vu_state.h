// The two vector units: one register layout, two memory sizes.
#pragma once

#include "base/types.h"

// Control registers, indexed as CFC2/CTC2 see them (0-15 are VI00-VI15).
constexpr int VU_STATUS = 16;    // status flag
constexpr int VU_MAC = 17;       // MAC flag
constexpr int VU_CLIP = 18;      // clipping flag
constexpr int VU_R = 20;         // random-number register
constexpr int VU_I = 21;         // immediate register, read as a single
constexpr int VU_Q = 22;         // divide result, read as a single
constexpr int VU_P = 23;         // EFU result of VU1 micro mode
constexpr int VU_TPC = 26;
constexpr int VU_CMSAR0 = 27;
constexpr int VU_FBRST = 28;
constexpr int VU_VPU_STAT = 29;
constexpr int VU_CMSAR1 = 31;
// FBRST bits that act on VU1: force break and reset both end its program.
constexpr u32 VU_FBRST_FB1 = 1u << 8;
constexpr u32 VU_FBRST_RS1 = 1u << 9;
// VPU-STAT bit of a running VU1 program.
constexpr u32 VU_VPU_STAT_VBS1 = 1u << 8;

constexpr u32 VU0_MEMORY_SIZE = 0x1000;   // data and micro memory, each
constexpr u32 VU1_MEMORY_SIZE = 0x4000;
// Zeroed bytes beyond VU1 data memory: a GIF packet handed to the GS plugin
// from any quadword of VU1 data memory can always be read 16 KiB on.
constexpr u32 VU1_DATA_TAIL_SIZE = 0x4000;

// Pairs between a CLIP and the flag instructions that first see its judgement.
constexpr u32 VU_CLIP_LATENCY = 4;

// The registers both units share, with the views the float operations go
// through. Lanes are x, y, z, w from the lowest address.
struct VectorUnitRegisters {
    Reg128 VF[32];          // floating-point vector registers
    float* VFPtr[32][4];    // VFPtr[r][lane] points at lane of VF[r]
    Reg128 ACC;             // accumulator
    float* ACCPtr[4];       // one view per ACC lane
    u32 CCR[32];            // control registers, full 32-bit cells
    u32* CCRPtr[32];        // CCRPtr[i] points at CCR[i]
    // A microprogram's flag instructions see the clipping flag as CLIP left
    // it VU_CLIP_LATENCY pairs earlier: ClipAfterPair[p % VU_CLIP_LATENCY]
    // holds it as it stood after pair p, for the last pairs run.
    u32 PairNumber;         // pairs run so far, the running one included
    u32 ClipAfterPair[VU_CLIP_LATENCY];
};

struct VectorUnit0State : VectorUnitRegisters {
    alignas(16) u8 DataMemory[VU0_MEMORY_SIZE];
    alignas(16) u8 MicroMemory[VU0_MEMORY_SIZE];
    u32 MicroPC;    // byte offset of the next pair of a VCALLMS program
    u8 Running;     // 0 while a microprogram runs, 1 once asked to stop
};

struct VectorUnit1State : VectorUnitRegisters {
    alignas(16) u8 DataMemory[VU1_MEMORY_SIZE + VU1_DATA_TAIL_SIZE];
    alignas(16) u8 MicroMemory[VU1_MEMORY_SIZE];
    u32 MicroPC;    // byte offset of the next instruction pair
    u8 Running;     // 0 while a microprogram runs, 1 once asked to stop
};

extern VectorUnit0State VectorUnit0;
extern VectorUnit1State VectorUnit1;

// Display names of the control registers for traces.
extern const char* const debug_vu_ccr_reg[32];

// Points every view of the unit at its own storage.
void VectorUnitSetViews(VectorUnitRegisters& unit);

// Points the EE's window on the vector units' memories (0x11000000) at them.
void VuConnectMemoryWindow();

// Each unit to its initial state, with the interface that feeds it (a
// program start).
void VU0Reset();
void VU1Reset();
