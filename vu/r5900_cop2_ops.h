// Vector-unit operations shared by VU0 macro mode and VU1 micro mode. Each
// decodes its fields from MipsCpu.VUOpcode and works on the unit it is given,
// with that unit's flags; none touches any PC or writes a trace line.
#pragma once

#include "ee/r5900_cpu.h"
#include "vu/vu_state.h"

// Fields of a vector-unit instruction word.
inline u32 vuDestMask() { return (MipsCpu.VUOpcode >> 21) & 0xF; }  // bit 3 x .. bit 0 w
inline u32 vuFt() { return (MipsCpu.VUOpcode >> 16) & 0x1F; }
inline u32 vuFs() { return (MipsCpu.VUOpcode >> 11) & 0x1F; }
inline u32 vuFd() { return (MipsCpu.VUOpcode >> 6) & 0x1F; }
inline u32 vuBc() { return MipsCpu.VUOpcode & 3; }                  // 0 x .. 3 w
inline u32 vuFsf() { return (MipsCpu.VUOpcode >> 21) & 3; }
inline u32 vuFtf() { return (MipsCpu.VUOpcode >> 23) & 3; }
inline bool vuLaneSelected(u32 mask, int lane) { return (mask & (8u >> lane)) != 0; }

// fd = fs op (ft, Q, I or the broadcast lane bc of ft), MAC cleared first.
void VuOpAdd(VectorUnitRegisters& unit);
void VuOpAddQ(VectorUnitRegisters& unit);
void VuOpAddI(VectorUnitRegisters& unit);
void VuOpAddBc(VectorUnitRegisters& unit);
void VuOpSub(VectorUnitRegisters& unit);
void VuOpSubQ(VectorUnitRegisters& unit);
void VuOpSubBc(VectorUnitRegisters& unit);
void VuOpMul(VectorUnitRegisters& unit);
void VuOpMulQ(VectorUnitRegisters& unit);
void VuOpMulI(VectorUnitRegisters& unit);
void VuOpMulBc(VectorUnitRegisters& unit);
void VuOpSubI(VectorUnitRegisters& unit);
// fd = fs × (ft, Q, I or bc) + ACC; fd = ACC − fs × (ft, Q, I or bc).
void VuOpMadd(VectorUnitRegisters& unit);
void VuOpMaddQ(VectorUnitRegisters& unit);
void VuOpMaddI(VectorUnitRegisters& unit);
void VuOpMaddBc(VectorUnitRegisters& unit);
void VuOpMsub(VectorUnitRegisters& unit);
void VuOpMsubQ(VectorUnitRegisters& unit);
void VuOpMsubI(VectorUnitRegisters& unit);
void VuOpMsubBc(VectorUnitRegisters& unit);
// Accumulator forms: ADDA and MULA keep the MAC bits of unselected lanes,
// MADDA and MSUBA clear them.
void VuOpAddABc(VectorUnitRegisters& unit);
void VuOpMulABc(VectorUnitRegisters& unit);
void VuOpMaddABc(VectorUnitRegisters& unit);
void VuOpMsubABc(VectorUnitRegisters& unit);
void VuOpAddA(VectorUnitRegisters& unit);
void VuOpAddAQ(VectorUnitRegisters& unit);
void VuOpAddAI(VectorUnitRegisters& unit);
void VuOpSubA(VectorUnitRegisters& unit);
void VuOpSubAQ(VectorUnitRegisters& unit);
void VuOpSubAI(VectorUnitRegisters& unit);
void VuOpSubABc(VectorUnitRegisters& unit);
void VuOpMulA(VectorUnitRegisters& unit);
void VuOpMulAQ(VectorUnitRegisters& unit);
void VuOpMulAI(VectorUnitRegisters& unit);
void VuOpMaddA(VectorUnitRegisters& unit);
void VuOpMaddAQ(VectorUnitRegisters& unit);
void VuOpMaddAI(VectorUnitRegisters& unit);
void VuOpMsubA(VectorUnitRegisters& unit);
void VuOpMsubAQ(VectorUnitRegisters& unit);
void VuOpMsubAI(VectorUnitRegisters& unit);
// Outer product, always on x, y and z.
void VuOpOpmula(VectorUnitRegisters& unit);
void VuOpOpmsub(VectorUnitRegisters& unit);
// Selections and copies, no flags.
void VuOpMax(VectorUnitRegisters& unit);
void VuOpMaxBc(VectorUnitRegisters& unit);
void VuOpMaxI(VectorUnitRegisters& unit);
void VuOpMini(VectorUnitRegisters& unit);
void VuOpMiniBc(VectorUnitRegisters& unit);
void VuOpMiniI(VectorUnitRegisters& unit);
void VuOpAbs(VectorUnitRegisters& unit);
void VuOpMove(VectorUnitRegisters& unit);
void VuOpMr32(VectorUnitRegisters& unit);
// Conversions between words and singles; they clear the MAC flag.
// The number names the fraction bits of the fixed-point word (0, 4, 12, 15).
void VuOpItof0(VectorUnitRegisters& unit);
void VuOpItof4(VectorUnitRegisters& unit);
void VuOpItof12(VectorUnitRegisters& unit);
void VuOpItof15(VectorUnitRegisters& unit);
void VuOpFtoi0(VectorUnitRegisters& unit);
void VuOpFtoi4(VectorUnitRegisters& unit);
void VuOpFtoi12(VectorUnitRegisters& unit);
void VuOpFtoi15(VectorUnitRegisters& unit);
// Q-register operations with their status bits.
void VuOpDiv(VectorUnitRegisters& unit);
void VuOpSqrt(VectorUnitRegisters& unit);
void VuOpRsqrt(VectorUnitRegisters& unit);
// Clipping judgement of fs.xyz against |ft.w|.
void VuOpClip(VectorUnitRegisters& unit);
// The random-number register: R keeps 23 bits; RGET and RNEXT give ft the
// single 1.R (between 1 and 2).
void VuOpRinit(VectorUnitRegisters& unit);
void VuOpRxor(VectorUnitRegisters& unit);
void VuOpRget(VectorUnitRegisters& unit);
void VuOpRnext(VectorUnitRegisters& unit);
