// VU1 micro mode, the accumulator and fixed-point forms, the flag and integer
// instructions, the random-number register and the EFU: registers before, one
// program, registers after.
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "unit/vu1/vu1_test_support.h"
#include "vu/vu_state.h"

using namespace vu1_test;

namespace {

// Drives VU1 micro mode through table-driven cases. Each Case seeds control registers and VF or
// accumulator lanes as raw 32-bit words. run() appends an end pair, loads the program at pair 0,
// executes it and compares only the listed registers, bit for bit. The upper-instruction tests
// share OPERANDS and SCALARS, so each expected lane follows by hand arithmetic from VF1, VF2, ACC,
// Q and I. Every loop calls SetUp() before a case, so no state carries over from the previous row.
constexpr int STATUS = 16, MAC = 17, CLIP = 18, R = 20, I = 21, Q = 22, P = 23;
// Destination-mask bits with x in the highest place, combined with |; for example X | W = 9
// selects x and w.
[[maybe_unused]] constexpr u32 X = 8, Y = 4, Z = 2, W = 1;

struct Ccr {
    int reg;
    u32 value;
};
struct Lanes {
    int reg;  // 0-31 a VF register, ACC_REG the accumulator
    u32 x, y, z, w;
};
// Lies outside 0-31 so lanesOf() can send it to the accumulator instead of indexing VF.
constexpr int ACC_REG = 99;

// One program with the state it starts from and the only registers it checks; registers absent
// from the after lists are never compared.
struct Case {
    const char* name;
    std::vector<Pair> program;
    std::vector<Ccr> ccrBefore;
    std::vector<Lanes> lanesBefore;
    std::vector<Ccr> ccrAfter;
    std::vector<Lanes> lanesAfter;
};

// up and low fill the other slot of the pair with its no-op encoding.
Pair up(u32 upper) { return {LOWER_NOP, upper}; }
Pair low(u32 lower) { return {lower, UPPER_NOP}; }
u32 F(float value) { return std::bit_cast<u32>(value); }
Lanes Vf(int reg, float x, float y, float z, float w) { return {reg, F(x), F(y), F(z), F(w)}; }

Reg128& lanesOf(int reg) { return reg == ACC_REG ? VectorUnit1.ACC : VectorUnit1.VF[reg]; }

// The copied program gets a pair carrying the E bit and then one more no-op pair, because
// execution still runs the pair after the E bit. The checks use EXPECT_EQ, so every mismatching
// register and lane is reported, not just the first.
void run(const Case& c) {
    SCOPED_TRACE(c.name);
    for (const Ccr& r : c.ccrBefore) VectorUnit1.CCR[r.reg] = r.value;
    for (const Lanes& l : c.lanesBefore) {
        const u32 words[4] = {l.x, l.y, l.z, l.w};
        // memcpy puts the words into the UW view unchanged, so patterns such as -0.0f or saturated
        // integers survive.
        std::memcpy(lanesOf(l.reg).UW, words, sizeof words);
    }
    std::vector<Pair> program = c.program;
    program.push_back({LOWER_NOP, UPPER_NOP | E_BIT});
    program.push_back(up(UPPER_NOP));
    PutPairs(0, program);
    RunMicroprogram(0);
    for (const Ccr& r : c.ccrAfter) EXPECT_EQ(VectorUnit1.CCR[r.reg], r.value) << "control register " << r.reg;
    for (const Lanes& l : c.lanesAfter) {
        const u32 expected[4] = {l.x, l.y, l.z, l.w};
        for (int lane = 0; lane < 4; ++lane) {
            EXPECT_EQ(lanesOf(l.reg).UW[lane], expected[lane]) << "register " << l.reg << " lane " << lane;
        }
    }
}

// VF1 = (1, 2, 3, 4) as fs, VF2 = (5, 6, 7, 8) as ft, VF3 = 99s as fd,
// ACC = (10, 20, 30, 40), Q = 2, I = 3.
const std::vector<Lanes> OPERANDS = {Vf(1, 1, 2, 3, 4), Vf(2, 5, 6, 7, 8), Vf(3, 99, 99, 99, 99),
                                     Vf(ACC_REG, 10, 20, 30, 40)};
const std::vector<Ccr> SCALARS = {{Q, 0x40000000}, {I, 0x40400000}};

// Operand order is fd 3, fs 1, ft 2, matching OPERANDS: MADD is ACC + VF1 * VF2, so x = 10 + 1 * 5
// = 15.
u32 toFd(u32 funct) { return Upper(funct, XYZW, 2, 1, 3); }
// Sub-table t60 + variant, slot sub; the variant doubles as bc.
u32 sub(u32 slot, u32 variant, u32 dest = XYZW) { return Upper(0x3C | variant, dest, 2, 1, slot); }

class Vu1Complete : public Vu1Test {};

// Each row runs one upper word against OPERANDS and SCALARS and checks one register. Traced:
// MSUBAbc w is ACC - VF1 * VF2.w, so x = 10 - 1 * 8 = 2. SUBAbc x is VF1 - VF2.x, so x = 1 - 5 =
// -4. MAXi takes the larger of each lane and I = 3, giving (3, 3, 3, 4).
TEST_F(Vu1Complete, UpperForms) {
    const struct {
        const char* name;
        u32 word;
        int reg;
        float expected[4];
    } cases[] = {
        {"MADD", toFd(0x29), 3, {15, 32, 51, 72}},
        {"MSUB", toFd(0x2D), 3, {5, 8, 9, 8}},
        {"MADDq", toFd(0x21), 3, {12, 24, 36, 48}},
        {"SUBq", toFd(0x24), 3, {-1, 0, 1, 2}},
        {"MSUBq", toFd(0x25), 3, {8, 16, 24, 32}},
        {"SUBi", toFd(0x26), 3, {-2, -1, 0, 1}},
        {"MSUBi", toFd(0x27), 3, {7, 14, 21, 28}},
        {"MAXi", toFd(0x1D), 3, {3, 3, 3, 4}},
        {"ADDAbc y", sub(0x00, 1), ACC_REG, {7, 8, 9, 10}},
        {"SUBAbc x", sub(0x01, 0), ACC_REG, {-4, -3, -2, -1}},
        {"MSUBAbc w", sub(0x03, 3), ACC_REG, {2, 4, 6, 8}},
        {"MULAq", sub(0x07, 0), ACC_REG, {2, 4, 6, 8}},
        {"ADDAq", sub(0x08, 0), ACC_REG, {3, 4, 5, 6}},
        {"SUBAq", sub(0x09, 0), ACC_REG, {-1, 0, 1, 2}},
        {"ADDA", sub(0x0A, 0), ACC_REG, {6, 8, 10, 12}},
        {"SUBA", sub(0x0B, 0), ACC_REG, {-4, -4, -4, -4}},
        {"MADDAq", sub(0x08, 1), ACC_REG, {12, 24, 36, 48}},
        {"MSUBAq", sub(0x09, 1), ACC_REG, {8, 16, 24, 32}},
        {"MADDA", sub(0x0A, 1), ACC_REG, {15, 32, 51, 72}},
        {"MSUBA", sub(0x0B, 1), ACC_REG, {5, 8, 9, 8}},
        {"MULAi", sub(0x07, 2), ACC_REG, {3, 6, 9, 12}},
        {"ADDAi", sub(0x08, 2), ACC_REG, {4, 5, 6, 7}},
        {"SUBAi", sub(0x09, 2), ACC_REG, {-2, -1, 0, 1}},
        {"MULA", sub(0x0A, 2), ACC_REG, {5, 12, 21, 32}},
        {"MADDAi", sub(0x08, 3), ACC_REG, {13, 26, 39, 52}},
        {"MSUBAi", sub(0x09, 3), ACC_REG, {7, 14, 21, 28}},
        {"MADDA.x leaves the other lanes", sub(0x0A, 1, X), ACC_REG, {15, 20, 30, 40}},
    };
    for (const auto& c : cases) {
        // The fixture's automatic SetUp runs once per TEST_F, not once per row; without this call
        // ACC and VF3 would start from the previous row's results.
        SetUp();
        run({c.name, {up(c.word)}, SCALARS, OPERANDS, {},
             {Vf(c.reg, c.expected[0], c.expected[1], c.expected[2], c.expected[3])}});
    }
}

// ADDA and MULA keep the MAC bits of unselected lanes; MADDA and MSUBA clear
// them, as their bc forms do. Each result is positive and non-zero.
TEST_F(Vu1Complete, AccumulatorFormsAndTheMacBitsOfOtherLanes) {
    // MAC sign bits sit at 4-7 with w lowest, so bit 4 is w's sign. SUBA.y below expects 0x0040,
    // y's sign, because 2 - 6 = -4.
    const u32 oldSignW = 0x0001 << 4;
    // Only the MULAi and MSUBAi rows seed I. MSUBAi.x uses I = -3, so 10 - 1 * -3 = 13 stays
    // positive. That leaves the sign bit from before as the only thing that tells keeping apart
    // from clearing.
    const Case cases[] = {
        {"ADDA.x keeps w's sign bit", {up(sub(0x0A, 0, X))}, {{MAC, oldSignW}}, OPERANDS, {{MAC, oldSignW}}, {}},
        {"MULAi.x keeps it", {up(sub(0x07, 2, X))}, {{MAC, oldSignW}, {I, F(3)}}, OPERANDS, {{MAC, oldSignW}}, {}},
        {"MADDA.x clears it", {up(sub(0x0A, 1, X))}, {{MAC, oldSignW}}, OPERANDS, {{MAC, 0}}, {}},
        {"MSUBAi.x clears it", {up(sub(0x09, 3, X))}, {{MAC, oldSignW}, {I, F(-3)}}, OPERANDS, {{MAC, 0}}, {}},
        {"SUBA.y sets y's sign", {up(sub(0x0B, 0, Y))}, {{MAC, 0}}, OPERANDS, {{MAC, 0x0040}}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        run(c);
    }
}

// In every row the fixed-point forms scale by 2^4, 2^12 or 2^15 and round toward zero. ITOF4 gives
// 24 / 16 = 1.5, FTOI12 gives 1.5 * 4096 = 6144, and FTOI15 turns -1/65536 into -0.5 and then 0.
// Values past the signed range, 1.0e6 * 4096 or 65536 * 32768 = 2^31, saturate to 0x7FFFFFFF. In
// these rows the third argument to Upper is the register written, VF3.
TEST_F(Vu1Complete, FixedPointConversions) {
    const Case cases[] = {
        {"ITOF4", {up(Upper(0x3D, XYZW, 3, 1, 0x04))}, {}, {{1, 24, u32(-8), 0x7FFFFFFF, 0}},
         {}, {Vf(3, 1.5f, -0.5f, 134217720.0f, 0)}},  // 0x7FFFFFFF / 16 rounded toward zero
        {"ITOF12", {up(Upper(0x3E, XYZW, 3, 1, 0x04))}, {}, {{1, 4096, 2048, u32(-4096), 1}},
         {}, {Vf(3, 1, 0.5f, -1, 1.0f / 4096)}},
        {"ITOF15", {up(Upper(0x3F, XYZW, 3, 1, 0x04))}, {}, {{1, u32(-32768), 16384, 0, 1}},
         {}, {Vf(3, -1, 0.5f, 0, 1.0f / 32768)}},
        {"FTOI12", {up(Upper(0x3E, XYZW, 3, 1, 0x05))}, {}, {Vf(1, 1.5f, -0.75f, 1.0e6f, 1.0f / 8192)},
         {}, {{3, 6144, u32(-3072), 0x7FFFFFFF, 0}}},
        {"FTOI15", {up(Upper(0x3F, XYZW, 3, 1, 0x05))}, {}, {Vf(1, -0.5f, 65535.0f, 65536.0f, -1.0f / 65536)},
         {}, {{3, u32(-16384), 0x7FFF8000, 0x7FFFFFFF, 0}}},
        {"FTOI12.y leaves the rest", {up(Upper(0x3E, Y, 3, 1, 0x05))}, {}, {Vf(1, 1, 2, 3, 4), {3, 7, 7, 7, 7}},
         {}, {{3, 7, 8192, 7, 7}}},
    };
    for (const Case& c : cases) {
        SetUp();
        run(c);
    }
}

// Lower opcodes and sub-operations.
constexpr u32 FCEQ = 0x10, FCSET = 0x11, FSEQ = 0x14, FSSET = 0x15, FSAND = 0x16, FSOR = 0x17, FMEQ = 0x18,
              FMOR = 0x1B, IADDIU = 0x08;
// Bit 11 of the 12-bit immediate travels in Lower's second field; the FSEQ row with 0x8C2
// exercises that path.
u32 imm12(u32 opcode, u32 it, u32 imm) { return Lower(opcode, (imm >> 11) & 1, it, 0, imm); }

// Small Ccr numbers are VI registers. FSSET keeps STATUS's low six bits and takes bits 6-11 from
// the immediate, so 0x00F with 0xFFF gives 0xFCF. FMEQ compares MAC with VI3's low 16 bits, so
// 0x10080 counts as equal to 0x80. Rows that expect 0 seed the result register first, so the write
// of 0 is visible.
TEST_F(Vu1Complete, FlagInstructions) {
    const Case cases[] = {
        {"FCEQ equal", {low((FCEQ << 25) | 0x41)}, {{CLIP, 0x41}}, {}, {{1, 1}}, {}},
        {"FCEQ differs", {low((FCEQ << 25) | 0x40)}, {{CLIP, 0x41}, {1, 7}}, {}, {{1, 0}}, {}},
        {"FCSET", {low((FCSET << 25) | 0x123456)}, {{CLIP, 0xFFFFFF}}, {}, {{CLIP, 0x123456}}, {}},
        {"FSEQ with bit 11", {low(imm12(FSEQ, 2, 0x8C2))}, {{STATUS, 0x8C2}}, {}, {{2, 1}}, {}},
        {"FSEQ differs", {low(imm12(FSEQ, 2, 0x0C2))}, {{STATUS, 0x8C2}}, {}, {{2, 0}}, {}},
        {"FSSET writes only the sticky bits", {low(imm12(FSSET, 0, 0xFFF))}, {{STATUS, 0x00F}}, {},
         {{STATUS, 0xFCF}}, {}},
        {"FSSET clears sticky bits", {low(imm12(FSSET, 0, 0x000))}, {{STATUS, 0xFC5}}, {}, {{STATUS, 0x005}}, {}},
        {"FSAND", {low(imm12(FSAND, 3, 0x841))}, {{STATUS, 0x8C3}}, {}, {{3, 0x841}}, {}},
        {"FSOR", {low(imm12(FSOR, 3, 0x800))}, {{STATUS, 0x003}}, {}, {{3, 0x803}}, {}},
        {"FMEQ equal", {low(Lower(FMEQ, 0, 2, 3, 0))}, {{MAC, 0x80}, {3, 0x10080}}, {}, {{2, 1}}, {}},
        {"FMEQ differs", {low(Lower(FMEQ, 0, 2, 3, 0))}, {{MAC, 0x80}, {3, 0x81}}, {}, {{2, 0}}, {}},
        {"FMOR", {low(Lower(FMOR, 0, 2, 3, 0))}, {{MAC, 0x80}, {3, 0x01}}, {}, {{2, 0x81}}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        run(c);
    }
}

// Branches at pair 0 to pair 3 (offset 2 counts from the delay slot); pair 2
// sets VI07, so VI07 = 0 says taken. The delay slot sets VI06 either way.
TEST_F(Vu1Complete, NewBranches) {
    // Only the low 16 bits are the VI value: 0x8000 and 0xFFFF are negative, and 0x10000 reads as
    // zero for IBGEZ.
    const u32 IBLEZ = 0x2E, IBGEZ = 0x2F;
    const struct {
        const char* name;
        u32 opcode;
        u32 vi1;
        u32 vi7;
    } cases[] = {
        {"IBLEZ zero", IBLEZ, 0, 0},        {"IBLEZ negative", IBLEZ, 0x8000, 0}, {"IBLEZ positive", IBLEZ, 1, 1},
        {"IBGEZ zero", IBGEZ, 0x10000, 0}, {"IBGEZ positive", IBGEZ, 0x7FFF, 0}, {"IBGEZ negative", IBGEZ, 0xFFFF, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        // Pair 0 branches on VI1. Pair 1, the delay slot, sets VI6 = VI0 + 1. Pair 2 sets VI7 and
        // is skipped when the branch is taken. Pair 3 is a no-op ahead of the end pair that run()
        // appends.
        run({c.name,
             {low(Lower(c.opcode, 0, 0, 1, 2)), low(Imm15(IADDIU, 6, 0, 1)), low(Imm15(IADDIU, 7, 0, 1)),
              up(UPPER_NOP)},
             {{1, c.vi1}},
             {},
             {{6, 1}, {7, c.vi7}},
             {}});
    }
}

// JALR reads its target before it writes the link, so the two may be one register.
TEST_F(Vu1Complete, JalrLinksAndJumps) {
    // VI2 = 32 is a byte address, pair 4, which is the end pair run() appends. The link is 16, the
    // byte offset of pair 2, just after the delay slot. In the second row the link overwrites VI2,
    // yet VI7 = 0 shows the jump still went to 32.
    const u32 JALR = 0x25;
    const Case cases[] = {
        {"JALR", {low(Lower(JALR, 0, 5, 2, 0)), low(Imm15(IADDIU, 6, 0, 1)), low(Imm15(IADDIU, 7, 0, 1)),
                  up(UPPER_NOP)}, {{2, 32}}, {}, {{5, 16}, {6, 1}, {7, 0}}, {}},
        {"JALR with it = is", {low(Lower(JALR, 0, 2, 2, 0)), low(Imm15(IADDIU, 6, 0, 1)),
                               low(Imm15(IADDIU, 7, 0, 1)), up(UPPER_NOP)}, {{2, 32}}, {}, {{2, 16}, {7, 0}}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        run(c);
    }
}

// T64 sub-table word: table 0-3, slot, destination (fsf for the scalar forms).
u32 lsub(u32 table, u32 slot, u32 dest, u32 it, u32 is) { return LowerSub(table, slot, dest, it, is); }

// VI values are 16 bits: 0x1F0F0 | 0x0F gives 0xF0FF, and MFIR sign-extends 0xFFFE to 0xFFFFFFFE
// in the selected lanes. For the Q forms the dest argument carries ftf in bits 2-3 and fsf in bits
// 0-1. RSQRT therefore reads VF1.x = 6 and VF2.y = 4, giving Q = 6 / sqrt(4) = 3.
TEST_F(Vu1Complete, IntegerMovesAndLoads) {
    const Case cases[] = {
        {"IOR", {low(LowerT64(0x35, 0, 3, 2, 1))}, {{2, 0x1F0F0}, {3, 0x0F}}, {}, {{1, 0xF0FF}}, {}},
        {"MTIR from y", {low(lsub(0, 0x0F, 1, 2, 1))}, {}, {{1, 0, 0x12345678, 0, 0}}, {{2, 0x5678}}, {}},
        {"MFIR sign-extends into x and w", {low(lsub(1, 0x0F, X | W, 3, 2))}, {{2, 0x1FFFE}},
         {{3, 7, 7, 7, 7}}, {}, {{3, 0xFFFFFFFE, 7, 7, 0xFFFFFFFE}}},
        {"MFIR positive", {low(lsub(1, 0x0F, XYZW, 3, 2))}, {{2, 0x7FFF}}, {}, {}, {{3, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}}},
        {"SQRT", {low(lsub(1, 0x0E, 0 << 2, 1, 0))}, {}, {Vf(1, 9, 0, 0, 0)}, {{Q, F(3)}}, {}},
        {"RSQRT", {low(lsub(2, 0x0E, (1 << 2) | 0, 2, 1))}, {}, {Vf(1, 6, 0, 0, 0), Vf(2, 0, 4, 0, 0)},
         {{Q, F(3)}}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        run(c);
    }
}

// VI1 = 3 becomes 2 before the load, so the quadword comes from byte 32 and only x and w take it.
// Then 0 - 1 wraps to 0xFFFF, whose quadword address lands on byte 0x3FF0, the last quadword of
// data memory.
TEST_F(Vu1Complete, LqdDecrementsFirst) {
    const u32 LQD = 0x0D;
    std::memcpy(VectorUnit1.DataMemory + 32, std::vector<u32>{1, 2, 3, 4}.data(), 16);
    run({"LQD", {low(lsub(2, LQD, X | W, 4, 1))}, {{1, 3}}, {{4, 9, 9, 9, 9}}, {{1, 2}}, {{4, 1, 9, 9, 4}}});
    // Resets state between the two runs; the first run relies on the fixture's automatic call.
    SetUp();
    std::memcpy(VectorUnit1.DataMemory + 0x3FF0, std::vector<u32>{5, 6, 7, 8}.data(), 16);
    run({"LQD from 0 wraps to the last quadword", {low(lsub(2, LQD, XYZW, 4, 1))}, {{1, 0}}, {},
         {{1, 0xFFFF}}, {{4, 5, 6, 7, 8}}});
}

// R keeps 23 bits; RGET and RNEXT put 1.R into ft.
TEST_F(Vu1Complete, RandomNumberRegister) {
    // R keeps the low 23 bits, so RINIT takes 0x40ABCDEF to 0x2BCDEF and RXOR gives 0x00FF00 ^
    // 0x0F0F0F = 0x0FF00F. RGET ORs R into the pattern of 1.0f. RNEXT shifts left one place, drops
    // bit 23 and shifts in bit 4 XOR bit 22. So 0x10 becomes 0x21, 0x400010 becomes 0x20 and
    // 0x400000 becomes 0x1.
    const Case cases[] = {
        {"RINIT", {low(lsub(2, 0x10, 0, 0, 1))}, {}, {{1, 0x40ABCDEF, 0, 0, 0}}, {{R, 0x2BCDEF}}, {}},
        {"RXOR from z", {low(lsub(3, 0x10, 2, 0, 1))}, {{R, 0x00FF00}}, {{1, 0, 0, 0xFF0F0F0F, 0}},
         {{R, 0x0FF00F}}, {}},
        {"RGET.xw", {low(lsub(1, 0x10, X | W, 3, 0))}, {{R, 0x2BCDEF}}, {{3, 7, 7, 7, 7}}, {},
         {{3, 0x3FABCDEF, 7, 7, 0x3FABCDEF}}},
        {"RNEXT feeds bit 4 back", {low(lsub(0, 0x10, XYZW, 3, 0))}, {{R, 0x000010}}, {}, {{R, 0x21}},
         {{3, 0x3F800021, 0x3F800021, 0x3F800021, 0x3F800021}}},
        {"RNEXT bits 4 and 22 cancel", {low(lsub(0, 0x10, X, 3, 0))}, {{R, 0x400010}}, {}, {{R, 0x20}}, {}},
        {"RNEXT bit 22 alone", {low(lsub(0, 0x10, X, 3, 0))}, {{R, 0x400000}}, {}, {{R, 0x1}}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        run(c);
    }
}

// The EFU results land in P, rounded toward zero; VF1 = (1, 2, 2, 4),
// VF2 = (0, 1, -1, 0.25). There is no infinity and no NaN: a zero divisor
// gives the largest magnitude, roots are of the magnitude.
TEST_F(Vu1Complete, EfuResults) {
    constexpr u32 LARGEST = 0x7FFFFFFF;
    const struct {
        const char* name;
        u32 table, slot, fsf, fs;
        u32 expected;
    } cases[] = {
        {"ESADD", 0, 0x1C, 0, 1, F(9)},
        {"ELENG", 2, 0x1C, 0, 1, F(3)},
        {"ERLENG", 3, 0x1C, 0, 1, 0x3EAAAAAA},  // 1/3, one below the nearest single
        {"ESUM", 2, 0x1D, 0, 1, F(9)},
        {"ERCPR of w", 2, 0x1E, 3, 1, F(0.25f)},
        {"ERSQRT of w", 1, 0x1E, 3, 1, F(0.5f)},
        {"ESIN of 0", 0, 0x1F, 0, 2, 0},
        {"EATAN of 1", 1, 0x1F, 1, 2, 0x3F490FDA},  // pi/4 toward zero
        {"EATANxy", 0, 0x1D, 0, 1, 0x3F8DB70C},     // atan 2 toward zero
        {"EATANxz", 1, 0x1D, 0, 1, 0x3F8DB70C},
        {"EEXP of -1 is e", 2, 0x1F, 2, 2, 0x402DF854},
        {"ERCPR of 0", 2, 0x1E, 0, 2, LARGEST},
        {"ERSQRT of 0", 1, 0x1E, 0, 2, LARGEST},
        {"ERLENG of a zero vector", 3, 0x1C, 0, 3, LARGEST},
        {"ERSADD of a zero vector", 1, 0x1C, 0, 3, LARGEST},
        {"ESQRT of -1 is of its magnitude", 0, 0x1E, 2, 2, F(1)},
        {"ERSQRT of -1 is of its magnitude", 1, 0x1E, 2, 2, F(1)},
        {"EATANxy over x = 0", 0, 0x1D, 0, 2, 0x3FC90FDA},  // atan of the largest magnitude: pi/2
    };
    for (const auto& c : cases) {
        SetUp();
        // Every row reads the same three vectors. With VF1 = (1, 2, 2, 4), ESADD is 1 + 4 + 4 = 9
        // and ESUM is 9; fsf picks the lane for the scalar forms, so ERCPR of w is 1/4. EATANxy
        // and EATANxz both take atan(2 / 1). Using VF2 instead, the zero x makes y / x the largest
        // magnitude.
        run({c.name, {low(lsub(c.table, c.slot, c.fsf, 0, c.fs))}, {},
             {Vf(1, 1, 2, 2, 4), Vf(2, 0, 1, -1, 0.25f), Vf(3, 0, 0, 0, 0)}, {{P, c.expected}}, {}});
    }
}

}  // namespace
