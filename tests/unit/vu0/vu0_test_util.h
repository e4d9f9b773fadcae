// Instruction builders and register helpers of the VU0 macro-mode tests.
#pragma once

#include <bit>

#include "base/types.h"
#include "support/test_support.h"
#include "vu/vu_state.h"

namespace vu0_test {

using zorvan_test::RunWord;
using zorvan_test::TEST_PC;
constexpr u32 OP_COP2 = 0x12;
constexpr u32 XYZW = 0xF, X = 0x8, Y = 0x4, Z = 0x2, W = 0x1;

// An arithmetic word of the main COP2 operation table.
inline u32 VuOp(u32 funct, u32 dest, u32 ft, u32 fs, u32 fd) {
    return zorvan_test::EncodeOp(OP_COP2, 0x10 | dest, ft, fs, fd, funct);
}
// A word of sub-table t60 + variant, slot sub; variant doubles as bc.
inline u32 VuSub(u32 sub, u32 variant, u32 dest, u32 ft, u32 fs) {
    return zorvan_test::EncodeOp(OP_COP2, 0x10 | dest, ft, fs, sub, 0x3C | variant);
}
// DIV, SQRT and RSQRT name their lanes in the destination field.
inline u32 VuScalar(u32 sub, u32 variant, u32 fs, u32 fsf, u32 ft, u32 ftf) {
    return VuSub(sub, variant, (ftf << 2) | fsf, ft, fs);
}
// QMFC2, CFC2, QMTC2, CTC2 and BC2 by their rs field.
inline u32 Cop2Move(u32 rsField, u32 rt, u32 reg) { return zorvan_test::EncodeOp(OP_COP2, rsField, rt, reg, 0, 0); }

inline void SetVf(u32 reg, float x, float y, float z, float w) {
    VectorUnit0.VF[reg].F[0] = x;
    VectorUnit0.VF[reg].F[1] = y;
    VectorUnit0.VF[reg].F[2] = z;
    VectorUnit0.VF[reg].F[3] = w;
}
inline void SetAcc(float x, float y, float z, float w) {
    VectorUnit0.ACC.F[0] = x;
    VectorUnit0.ACC.F[1] = y;
    VectorUnit0.ACC.F[2] = z;
    VectorUnit0.ACC.F[3] = w;
}
inline void SetControlFloat(int reg, float value) { VectorUnit0.CCR[reg] = std::bit_cast<u32>(value); }
inline float ControlFloat(int reg) { return std::bit_cast<float>(VectorUnit0.CCR[reg]); }

// A fresh machine with every VU0 control register zero.
void ResetVu0();
// The same, then the operands the arithmetic tables read: VF1 = (1, 2, 3, 4)
// as fs, VF2 = (5, 6, 7, 8) as ft, VF3 = 99s as fd, ACC = (10, 20, 30, 40),
// Q = 2, I = 3.
void ResetVu0WithOperands();

}  // namespace vu0_test
