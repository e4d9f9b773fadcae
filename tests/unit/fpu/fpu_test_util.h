// Instruction builders and register helpers of the FPU tests.
#pragma once

#include <bit>

#include "base/types.h"
#include "ee/r5900_cpu.h"
#include "support/test_support.h"

namespace fpu_test {

constexpr u32 OP_COP1 = 0x11;
constexpr u32 FMT_S = 16;
constexpr u32 FMT_W = 20;
using zorvan_test::RunWord;
using zorvan_test::TEST_PC;

// Fields are taken in the order format, ft, fs, fd, funct and forwarded unchanged to EncodeOp.
inline u32 Cop1(u32 format, u32 ft, u32 fs, u32 fd, u32 funct) {
    return zorvan_test::EncodeOp(OP_COP1, format, ft, fs, fd, funct);
}
// Cop1S reorders the fields to funct, fd, fs, ft to suit the test tables, and fixes the format to
// S.
inline u32 Cop1S(u32 funct, u32 fd, u32 fs, u32 ft) { return Cop1(FMT_S, ft, fs, fd, funct); }
// The rs-field value goes in the format position, and the fd and funct fields are zero.
inline u32 Cop1Move(u32 rsField, u32 rt, u32 fs) { return zorvan_test::EncodeOp(OP_COP1, rsField, rt, fs, 0, 0); }

inline void SetF(u32 index, float value) { MipsCpu.FPR[index] = std::bit_cast<u32>(value); }
inline float GetF(u32 index) { return std::bit_cast<float>(MipsCpu.FPR[index]); }
inline void SetAcc(float value) { MipsCpu.ACC = std::bit_cast<u32>(value); }
inline float GetAcc() { return std::bit_cast<float>(MipsCpu.ACC); }
// Reads bit 23 of FCR31, which is the bit the compares set and the bc1 branches test.
inline bool Condition() { return (MipsCpu.FCR[31] & 0x00800000) != 0; }

}  // namespace fpu_test
