// Fixed-width integer names and the 128-bit register shape shared by every unit.
#pragma once

#include <cstdint>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using s8 = std::int8_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using s64 = std::int64_t;

// One 128-bit register seen as lanes of every width; lane 0 is the least
// significant, as the console stores it (little-endian).
union Reg128 {
    u64 UD[2];
    s64 SD[2];
    u32 UW[4];
    s32 SW[4];
    u16 UH[8];
    s16 SH[8];
    u8 UB[16];
    s8 SB[16];
    float F[4];
};
static_assert(sizeof(Reg128) == 16);

// Every handler in the interpreter, the kernel-call table and the vector
// units: no arguments, no result; operands come from the state records.
using OpHandler = void (*)();

inline u64 signExtend32(u32 value) { return u64(s64(s32(value))); }
inline u64 signExtend16(u16 value) { return u64(s64(s16(value))); }
inline u64 signExtend8(u8 value) { return u64(s64(s8(value))); }
