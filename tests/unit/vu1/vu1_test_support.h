// Shared fixture of the VIF1 and VU1 tests: a fresh machine whose GS entries
// go to the recording test library, and encoders of VU1 instruction words,
// VIFcodes and DMA tags.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "base/types.h"

namespace vu1_test {

// One GIF block the recording library received.
struct RecordedBlock {
    int entry;  // 1 GSgifTransfer, 2 GSgifTransfer2
    const u32* pointer;
    u32 quadwords;
    std::vector<u32> words;
};
std::vector<RecordedBlock> Recorded();

class Vu1Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Upper instruction words.
inline u32 Upper(u32 funct, u32 dest, u32 ft, u32 fs, u32 fd) {
    return (dest << 21) | (ft << 16) | (fs << 11) | (fd << 6) | funct;
}
constexpr u32 UPPER_NOP = 0x000002FF;
constexpr u32 E_BIT = 1u << 30;
constexpr u32 I_BIT = 1u << 31;
constexpr u32 XYZW = 0xF;
// Lower instruction words.
inline u32 Lower(u32 opcode, u32 dest, u32 it, u32 is, u32 imm11) {
    return (opcode << 25) | (dest << 21) | (it << 16) | (is << 11) | (imm11 & 0x7FF);
}
inline u32 LowerT64(u32 funct, u32 dest, u32 it, u32 is, u32 id) {
    return (0x40u << 25) | (dest << 21) | (it << 16) | (is << 11) | (id << 6) | funct;
}
// funct 0x3C-0x3F with a sub-operation in bits 6-10.
inline u32 LowerSub(u32 table, u32 sub, u32 dest, u32 it, u32 is) { return LowerT64(0x3C + table, dest, it, is, sub); }
inline u32 Imm15(u32 opcode, u32 it, u32 is, u32 imm) {
    return (opcode << 25) | (((imm >> 11) & 0xF) << 21) | (it << 16) | (is << 11) | (imm & 0x7FF);
}
constexpr u32 LOWER_NOP = 0x8000033C;  // MOVE with no lane selected

struct Pair {
    u32 lower;
    u32 upper;
};
// Writes pairs into micro memory from pair `first` on.
void PutPairs(u32 first, const std::vector<Pair>& pairs);
// Runs from micro PC `start` as MSCAL would.
void RunMicroprogram(u32 start = 0);

// Float bits and lane access.
u32 Bits(float value);
float Lane(int reg, int lane);
void SetVf(int reg, float x, float y, float z, float w);
u32 Vi(int reg);
void SetVi(int reg, u32 value);

// VIFcodes and DMA tags.
inline u32 VifCode(u32 cmd, u32 num, u32 immediate) { return (cmd << 24) | (num << 16) | (immediate & 0xFFFF); }
inline u64 DmaTag(u32 id, u32 quadwords, u32 address) {
    return (u64(address) << 32) | (u64(id & 7) << 28) | (quadwords & 0xFFFF);
}
// Building VIFcode streams: n words counting up from `first`, and parts
// joined in order.
std::vector<u32> Counting(u32 first, u32 n);
std::vector<u32> Join(const std::vector<std::vector<u32>>& parts);

// One VIFcode stream case: register images set before, the stream, register
// images expected after, and any further checks.
struct VifRegister {
    u32 offset;
    u32 value;
};
struct VifCase {
    const char* name;
    std::vector<u32> stream;
    std::vector<VifRegister> before = {};
    std::vector<VifRegister> after = {};
    std::function<void()> check = nullptr;
};
// Runs a case through one VIF's decoder (VIF0Transfer or VIF1Transfer). The
// stream is an exact-size vector: a read past its last word leaves the
// allocation, where the sanitizer sees it.
void RunVifCase(const VifCase& c, void (*decode)(const u32*, u32));

// Guest accesses through the memory map.
void GuestWriteW(u32 address, u32 value);
u32 GuestReadW(u32 address);
// Raw stores into main RAM.
void PutWords(u32 address, const std::vector<u32>& words);
void PutTag(u32 address, u64 tag, u32 vif0 = 0, u32 vif1 = 0);

}  // namespace vu1_test
