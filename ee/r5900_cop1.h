// Fields and register access shared by the FPU handlers.
#pragma once

#include <bit>

#include "ee/r5900_cpu.h"

// FPU register file zero, view pointers set (a program start).
void FPUReset();

// FCR31 bit set and cleared by the compares, tested by the BC1 branches.
constexpr u64 FCR31_CONDITION = 0x00800000;
// What CFC1 reads from FCR0: implementation 0x2E, revision 0x30.
constexpr u32 FCR0_REVISION = 0x00002E30;

// FPU operand fields of the word being executed.
inline u32 fpuFd() { return fd(MipsCpu.Opcode); }
inline u32 fpuFs() { return fs(MipsCpu.Opcode); }
inline u32 fpuFt() { return ft(MipsCpu.Opcode); }

// Float arithmetic reaches the registers through their views.
inline float fpuRead(u32 index) { return std::bit_cast<float>(*MipsCpu.FPRPtr[index]); }
inline void fpuWrite(u32 index, float value) { *MipsCpu.FPRPtr[index] = std::bit_cast<u32>(value); }
inline float fpuReadAcc() { return std::bit_cast<float>(*MipsCpu.ACCPtr); }
inline void fpuWriteAcc(float value) { *MipsCpu.ACCPtr = std::bit_cast<u32>(value); }
