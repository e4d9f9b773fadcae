// Builders of 128-bit values and multimedia instruction words for the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>

#include "base/types.h"
#include "ee/r5900_cpu.h"
#include "support/test_support.h"

namespace mmi_test {

using zorvan_test::RunWord;
using zorvan_test::TEST_PC;
constexpr u32 OP_SPECIAL2 = 0x1C;
// SPECIAL2 functs that lead to the four sub-tables.
constexpr u32 MMI0 = 0x08, MMI1 = 0x28, MMI2 = 0x09, MMI3 = 0x29;

// A 128-bit value as failures print it: upper doubleword first.
inline std::string Hex(const Reg128& value) {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx_%016llx", (unsigned long long)value.UD[1],
                  (unsigned long long)value.UD[0]);
    return text;
}

inline u32 Special2(u32 funct, u32 rs, u32 rt, u32 rd, u32 sa = 0) {
    return zorvan_test::EncodeOp(OP_SPECIAL2, rs, rt, rd, sa, funct);
}

inline Reg128 Dwords(u64 d0, u64 d1) {
    Reg128 r;
    r.UD[0] = d0;
    r.UD[1] = d1;
    return r;
}
inline Reg128 Words(u32 w0, u32 w1, u32 w2, u32 w3) {
    Reg128 r;
    r.UW[0] = w0;
    r.UW[1] = w1;
    r.UW[2] = w2;
    r.UW[3] = w3;
    return r;
}
inline Reg128 Halves(std::initializer_list<u16> lanes) {
    Reg128 r{};
    int i = 0;
    for (u16 lane : lanes) r.UH[i++] = lane;
    return r;
}
inline Reg128 Bytes(std::initializer_list<u8> lanes) {
    Reg128 r{};
    int i = 0;
    for (u8 lane : lanes) r.UB[i++] = lane;
    return r;
}

// One lane-wise instruction: rs is register 1, rt register 2.
struct LaneCase {
    const char* name;
    u32 funct;  // SPECIAL2 funct: a sub-table, or the instruction itself
    u32 sub;    // sa field: the sub-table slot, or the shift amount
    Reg128 rs, rt, expected;
};

// Each case with rd apart, rd = rs and rd = rt: every lane must come from the
// sources as they were before the first lane was written.
inline void ExpectLaneResults(std::span<const LaneCase> cases) {
    const struct {
        const char* name;
        u32 rd;
    } destinations[] = {{"rd apart", 3}, {"rd = rs", 1}, {"rd = rt", 2}};
    for (const LaneCase& c : cases) {
        for (const auto& d : destinations) {
            SCOPED_TRACE(std::string(c.name) + ", " + d.name);
            zorvan_test::ResetMachine();
            MipsCpu.GPR[1] = c.rs;
            MipsCpu.GPR[2] = c.rt;
            RunWord(Special2(c.funct, 1, 2, d.rd, c.sub));
            EXPECT_EQ(Hex(MipsCpu.GPR[d.rd]), Hex(c.expected));
            EXPECT_EQ(MipsCpu.PC, TEST_PC + 4);
            EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
        }
    }
}

// Each case with rd = 0: the register keeps zero.
inline void ExpectRegisterZeroStaysZero(std::span<const LaneCase> cases) {
    for (const LaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        MipsCpu.GPR[1] = c.rs;
        MipsCpu.GPR[2] = c.rt;
        RunWord(Special2(c.funct, 1, 2, 0, c.sub));
        EXPECT_EQ(Hex(MipsCpu.GPR[0]), Hex(Dwords(0, 0)));
    }
}

}  // namespace mmi_test
