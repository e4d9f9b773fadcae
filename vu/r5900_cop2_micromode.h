// Micro mode: the pair interpreter, its dispatch tables and the bounds that
// keep a microprogram inside its unit's memories. VU1 runs it under VIF1,
// VU0 under VCALLMS.
#pragma once

#include "base/types.h"
#include "vu/vu_state.h"

// A dispatch table with its mnemonic half, built from one list.
template <int N>
struct VuOpcodeTable {
    OpHandler handler[N];
    const char* name[N];
};

extern const VuOpcodeTable<64> COP2_MI_VU1_UPPER;       // by bits 0-5
extern const VuOpcodeTable<32> COP2_MI_VU1_UPPER_T60;   // by bits 6-10
extern const VuOpcodeTable<32> COP2_MI_VU1_UPPER_T61;
extern const VuOpcodeTable<32> COP2_MI_VU1_UPPER_T62;
extern const VuOpcodeTable<32> COP2_MI_VU1_UPPER_T63;
extern const VuOpcodeTable<128> COP2_MI_VU1_LOWER;      // by bits 25-31
extern const VuOpcodeTable<64> COP2_MI_VU1_LOWER_T64;   // by bits 0-5
extern const VuOpcodeTable<32> COP2_MI_VU1_LOWER_T64_60;  // by bits 6-10
extern const VuOpcodeTable<32> COP2_MI_VU1_LOWER_T64_61;
extern const VuOpcodeTable<32> COP2_MI_VU1_LOWER_T64_62;
extern const VuOpcodeTable<32> COP2_MI_VU1_LOWER_T64_63;

// The unit the micro-mode handlers work on. Handlers take no arguments, so
// the unit is chosen once per run: VU1 when VIF1 starts a program, VU0 for
// the length of a VCALLMS and of the macro instructions that share a
// micro-mode handler.
struct VuMicroUnit {
    VectorUnitRegisters* regs;
    u8* data;           // data memory
    u8* micro;          // micro memory
    u32 memorySize;     // of each memory; a power of two, wrapped at
    u32* microPC;
    u8* running;
    const char* name;   // "VU0" or "VU1", for the reports
};
extern const VuMicroUnit VU0_MICRO_UNIT;
extern const VuMicroUnit VU1_MICRO_UNIT;
extern const VuMicroUnit* ActiveVuMicroUnit;
inline VectorUnitRegisters& ActiveVu() { return *ActiveVuMicroUnit->regs; }

// The integer registers VI00-VI15 hold 16 bits, and VI00 is the constant
// zero: a write to it is dropped, every other write keeps the low half.
constexpr u32 VU_VI_MASK = 0xFFFF;
inline void VuSetIntegerRegister(VectorUnitRegisters& unit, u32 index, u32 value) {
    if (index != 0) unit.CCR[index] = value & VU_VI_MASK;
}
inline void setVi(u32 index, u32 value) { VuSetIntegerRegister(ActiveVu(), index, value); }

// The clipping flag as the flag instructions of the running pair see it.
inline u32 VuClipSeen(const VectorUnitRegisters& unit) {
    return unit.ClipAfterPair[(unit.PairNumber - 1) % VU_CLIP_LATENCY];  // the running pair's own slot
}

// Runs a handler on VU0 and goes back to the unit that was active.
void RunOnVu0(void (*handler)());

// The two words of the pair being executed.
extern u32 LowerOp;
extern u32 UpperOp;

// Upper-word control bits.
constexpr u32 VU_UPPER_I_BIT = 1u << 31;  // the lower word is the value of I
constexpr u32 VU_UPPER_E_BIT = 1u << 30;  // end of the microprogram

// Past this micro PC the program is stopped: the next pair would leave micro memory.
constexpr u32 VU1_MICRO_PC_LAST = 0x3FF8;
constexpr u32 VU1_PAIR_BYTES = 8;

// Host time is bounded by pairs, not by programs. VU1 runs at most this many
// pairs in one run-loop turn, shared by every program started in it: a
// program that has not ended by then stays running (VPU-STAT's VBS1 reads
// busy) and goes on for another slice each later turn, as the console's VU1
// goes on while the EE runs. VU0 has no carry-over: a VCALLMS or VIF0 MSCAL
// program is stopped after this many pairs, with a message. Real programs
// transform a few thousand vertices a start, far fewer pairs than this.
// bench_vu1 measures about 40 million pairs a second of processor time in
// the release build and 20 million in the sanitizer build, so a slice holds
// the host some 6 ms and 13 ms (by the clock of a two-core machine loaded
// ten times over, 10 to 27 million pairs a second in release: 30 ms at worst).
constexpr u32 VU_PAIR_SLICE = 1u << 18;
// An XGKICK costs pairs of the slice too: the GS plugin's work on one
// quadword of packet takes the host time of a few pairs (image data) to a
// few hundred (large primitives), so a program that kicks in a loop is
// bounded like one that computes.
constexpr u32 VU_PAIRS_PER_KICKED_QUADWORD = 64;
// Pairs charged by XGKICK in the running slice.
extern u32 VuChargedPairs;
// A branch in a delay slot runs its own delay slot inside the first; past this
// depth the program is stopped rather than let the host stack grow.
constexpr int VU1_DELAY_SLOT_NESTING_MAX = 16;

// Starts VU1 from its micro PC (the caller set it and cleared Running) and
// runs it until the stop, then one more pair, or until this turn's pairs are
// spent: the program then stays running for Vu1RunTurn.
void VU1_Execute();
// VU1 runs a program: started and not yet past its stop.
inline bool Vu1Busy() { return VectorUnit1.Running == 0; }
// Once a run-loop turn: the turn's pairs again, and a running program goes
// on with them.
void Vu1RunTurn();
// Pairs VU1 may still run in this turn.
extern u32 Vu1PairsLeftThisTurn;
// The EE stops VU1 (COP2 FBRST's FB1 or RS1): a running program ends where it is.
void Vu1Stop();
// Runs from VU0's micro PC until the stop, then one more pair, or stops the
// program after VU_PAIR_SLICE pairs.
void VU0_Execute();
// VU0 programs as VCALLMS and VIF0's MSCAL start them: from pair `startPair`
// (wrapped to micro memory), or from where the last one stopped; either way
// TPC keeps the stop.
void VU0_CallMicroProgram(u32 startPair);
void VU0_ContinueMicroProgram();
// One pair: the upper instruction, then the lower one (or I from the lower word).
void VectorUnit1_Execute_OneOpcode();
// Runs the delay-slot pair of a taken branch (bounded nesting).
void Vu1RunDelaySlot();
// 1 when the last VU0_Execute was stopped after VU_PAIR_SLICE pairs (VIF0
// then drops the rest of its transfer, so one channel start costs at most one slice).
extern u8 VU0_BudgetSpent;

// The not-implemented report: one line for each word of the pair.
void PrintDebugVUopcodeUpper();
void PrintDebugVUopcodeLower();
// Report, then stop the program after the following pair.
void VU1NotImplemented();

// Data-memory byte address of a quadword index. VU1 data memory repeats
// every 16 KiB as the console's address decoder ignores the upper bits, so
// every index wraps (LQ, SQ, ILW, ISW and their register forms, XGKICK).
// VU0's 4 KiB data memory wraps the same way.
inline u32 Vu1DataAddress(u32 quadwordIndex) { return (quadwordIndex * 16) & (ActiveVuMicroUnit->memorySize - 1); }
// The 32-bit word of the active unit's data memory at a byte address inside it.
u32 Vu1DataWord(u32 byteAddress);
void Vu1SetDataWord(u32 byteAddress, u32 value);

// Sends the GIF packet starting at a data-memory quadword to the GS plugin.
void Vu1KickPacket(u32 quadwordIndex);
