// Small helpers the kernel tests share: calling a kernel call the way the
// guest does, and reading the call's result.
#pragma once

#include <initializer_list>
#include <string>

#include "base/types.h"
#include "ee/r5900_cpu.h"
#include "kernel/r5900_syscalls.h"
#include "support/test_support.h"

namespace kernel_test {

constexpr u32 CALL_SITE = 0x00100000;  // where the test's SYSCALL "is"

inline void SetArgs(std::initializer_list<u64> args) {
    int reg = REG_A0;
    for (u64 value : args) MipsCpu.GPR[reg++].UD[0] = value;
}

// Executes SYSCALL with v1 = number and the given a0..a3, PC on CALL_SITE.
inline void Call(s64 number, std::initializer_list<u64> args = {}) {
    MipsCpu.PC = CALL_SITE;
    MipsCpu.GPR[REG_V1].UD[0] = u64(number);
    SetArgs(args);
    SYSCALL();
}

inline u64 V0() { return MipsCpu.GPR[REG_V0].UD[0]; }
inline void SetV0(u64 value) { MipsCpu.GPR[REG_V0].UD[0] = value; }

// True when some BIOS-pane text contains the fragment.
inline bool BiosOutputContains(const std::string& fragment) {
    for (const std::string& line : zorvan_test::Captured().bios) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// Encoders of the few instructions the kernel tests run as guest code.
inline u32 Addiu(u32 rt, u32 rs, u32 imm) { return zorvan_test::EncodeI(9, rs, rt, imm); }
inline u32 Ori(u32 rt, u32 rs, u32 imm) { return zorvan_test::EncodeI(13, rs, rt, imm); }
inline u32 Lui(u32 rt, u32 imm) { return zorvan_test::EncodeI(15, 0, rt, imm); }
inline u32 Sw(u32 rt, u32 base, u32 offset) { return zorvan_test::EncodeI(43, base, rt, offset); }
inline u32 Jr(u32 rs) { return zorvan_test::EncodeR(rs, 0, 0, 0, 8); }
inline u32 Syscall() { return zorvan_test::EncodeR(0, 0, 0, 0, 0x0C); }
inline u32 BranchToSelf() { return zorvan_test::EncodeI(4, 0, 0, 0xFFFF); }  // beq zero, zero, .
constexpr u32 Nop = 0;

}  // namespace kernel_test
