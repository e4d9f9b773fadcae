// Builders of 128-bit values and multimedia instruction words for the tests.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "base/types.h"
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

}  // namespace mmi_test
