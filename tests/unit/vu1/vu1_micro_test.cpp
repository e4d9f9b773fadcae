// VU1 micro mode, one microprogram per case: registers before, the pairs,
// registers after. Every program ends with a pair carrying the E bit.
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"
#include "support/test_support.h"
#include "unit/vu1/vu1_test_support.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/vu_state.h"

using namespace vu1_test;

namespace {

// Control registers by number: 0-15 VI, 16 status, 17 MAC, 18 clip, 21 I, 22 Q, 23 P.
struct Ccr {
    // Runs VU1 micro mode one program at a time. runCase seeds registers through SetVi and SetVf
    // and data words by byte address, appends an end pair and one more no-op pair, runs from pair
    // 0, then compares registers, float lanes bit for bit and data words. Table tests call SetUp()
    // before each row. The remaining tests build their own pairs and also check
    // MipsCpu.InstrNumber, which grows by one per pair run, the micro PC or captured output.
    // Branch tests record which pairs ran through additions to VI05 and VI06.
    int reg;
    u32 value;
};
// Lanes as floats, written through SetVf and compared through Bits, so 0.0f and -0.0f differ.
struct Vf {
    int reg;
    float x, y, z, w;
};
struct Word {
    u32 byteAddress;  // in data memory
    u32 value;
};

// Defaulted members let a row end its brace list early. The order is registers, lanes and memory
// before the run, then the same three after it.
struct MicroCase {
    const char* name;
    std::vector<Pair> program;
    std::vector<Ccr> ccrBefore = {};
    std::vector<Vf> vfBefore = {};
    std::vector<Word> memoryBefore = {};
    std::vector<Ccr> ccrAfter = {};
    std::vector<Vf> vfAfter = {};
    std::vector<Word> memoryAfter = {};
};

constexpr int STATUS = 16, MAC = 17, CLIP = 18, I = 21, Q = 22, P = 23;
constexpr u32 X = 8, Y = 4, Z = 2, W = 1;

Pair up(u32 upper) { return {LOWER_NOP, upper}; }
Pair low(u32 lower) { return {lower, UPPER_NOP}; }
// The E-bit pair. runCase and the hand-built programs follow it with one more pair, because that
// pair still runs, as EndBitRunsOneMorePair checks.
Pair endPair() { return {LOWER_NOP, UPPER_NOP | E_BIT}; }

// memcpy copies the four bytes at a byte address without casting the data memory pointer.
u32 dataWord(u32 address) {
    u32 value;
    std::memcpy(&value, VectorUnit1.DataMemory + address, 4);
    return value;
}

// Every Ccr goes through SetVi and Vi, so STATUS, MAC, CLIP, I, Q and P share one numbering with
// the VI registers.
void runCase(const MicroCase& c) {
    SCOPED_TRACE(c.name);
    for (const Ccr& r : c.ccrBefore) SetVi(r.reg, r.value);
    for (const Vf& v : c.vfBefore) SetVf(v.reg, v.x, v.y, v.z, v.w);
    for (const Word& m : c.memoryBefore) std::memcpy(VectorUnit1.DataMemory + m.byteAddress, &m.value, 4);
    std::vector<Pair> program = c.program;
    program.push_back(endPair());
    program.push_back(up(UPPER_NOP));
    PutPairs(0, program);
    RunMicroprogram(0);
    for (const Ccr& r : c.ccrAfter) EXPECT_EQ(Vi(r.reg), r.value) << "control register " << r.reg;
    for (const Vf& v : c.vfAfter) {
        const float expected[4] = {v.x, v.y, v.z, v.w};
        for (int lane = 0; lane < 4; ++lane) {
            // Bits compares raw patterns, which tells -0.0f from 0.0f, as the MULi and MINI rows
            // need.
            EXPECT_EQ(Bits(Lane(v.reg, lane)), Bits(expected[lane])) << "VF" << v.reg << " lane " << lane;
        }
    }
    for (const Word& m : c.memoryAfter) EXPECT_EQ(dataWord(m.byteAddress), m.value) << "data byte " << m.byteAddress;
}

}  // namespace

class Vu1MicroTest : public Vu1Test {};

namespace {

// Lower opcodes and sub-operations used below.
constexpr u32 LQ = 0x00, SQ = 0x01, ILW = 0x04, ISW = 0x05, IADDIU = 0x08, ISUBIU = 0x09;
constexpr u32 FCAND = 0x12, FCOR = 0x13, FMAND = 0x1A, FCGET = 0x1C;
constexpr u32 IADD = 0x30, ISUB = 0x31, IADDI = 0x32, IAND = 0x34;

// VI arithmetic keeps 16 bits: 0x8001 + 0x7FFF wraps to 0, 5 - 7 gives 0xFFFE and 0xFFFF + 2 gives
// 1. IADDI's 5-bit immediate is signed, 0x1F being -1 and 0x0F being +15, so 0xFFF2 + 15 wraps to
// 1. FMAND gives 0x12345 & 0xFF0F = 0x2305, and FCGET returns CLIP's low 12 bits, 0xDEF.
TEST_F(Vu1MicroTest, IntegerOperations) {
    const MicroCase cases[] = {
        {"IADDIU wraps to 16 bits", {low(Imm15(IADDIU, 2, 1, 0x7FFF))}, {{1, 0x8001}}, {}, {}, {{2, 0}}},
        {"IADDIU carries the high immediate bits", {low(Imm15(IADDIU, 2, 1, 0x4801))}, {{1, 1}}, {}, {}, {{2, 0x4802}}},
        {"ISUBIU below zero", {low(Imm15(ISUBIU, 2, 1, 7))}, {{1, 5}}, {}, {}, {{2, 0xFFFE}}},
        {"IADD", {low(LowerT64(IADD, 0, 3, 2, 1))}, {{2, 0xFFFF}, {3, 2}}, {}, {}, {{1, 1}}},
        {"ISUB", {low(LowerT64(ISUB, 0, 3, 2, 1))}, {{2, 1}, {3, 2}}, {}, {}, {{1, 0xFFFF}}},
        {"IAND", {low(LowerT64(IAND, 0, 3, 2, 1))}, {{2, 0x1F0F0}, {3, 0x0FF0}}, {}, {}, {{1, 0x00F0}}},
        {"IADDI -1", {low(LowerT64(IADDI, 0, 2, 1, 0x1F))}, {{1, 5}}, {}, {}, {{2, 4}}},
        {"IADDI -1 from 0 gives 0xFFFF", {low(LowerT64(IADDI, 0, 2, 1, 0x1F))}, {{1, 0}}, {}, {}, {{2, 0xFFFF}}},
        {"IADDI wraps to 16 bits", {low(LowerT64(IADDI, 0, 2, 1, 0x0F))}, {{1, 0xFFF2}}, {}, {}, {{2, 1}}},
        {"IADDI +3", {low(LowerT64(IADDI, 0, 2, 1, 3))}, {{1, 5}}, {}, {}, {{2, 8}}},
        {"FCAND any bit", {low((FCAND << 25) | 0x000041)}, {{CLIP, 0x40}}, {}, {}, {{1, 1}}},
        {"FCAND no bit", {low((FCAND << 25) | 0x000003)}, {{CLIP, 0x40}, {1, 7}}, {}, {}, {{1, 0}}},
        // FCOR: whether clip OR imm24 has all 24 bits set.
        {"FCOR completes the clip flags", {low((FCOR << 25) | 0xFFFF3E)}, {{CLIP, 0xC1}}, {}, {}, {{1, 1}}},
        {"FCOR one bit missing", {low((FCOR << 25) | 0xFFFF3C)}, {{CLIP, 0xC1}, {1, 7}}, {}, {}, {{1, 0}}},
        {"FCOR imm24 alone", {low((FCOR << 25) | 0xFFFFFF)}, {{CLIP, 0}}, {}, {}, {{1, 1}}},
        {"FCOR clip alone", {low((FCOR << 25) | 0x000000)}, {{CLIP, 0xFFFFFF}}, {}, {}, {{1, 1}}},
        {"FCOR bits in common only", {low((FCOR << 25) | 0x000041)}, {{CLIP, 0xC1}}, {}, {}, {{1, 0}}},
        {"FMAND", {low(Lower(FMAND, 0, 2, 3, 0))}, {{MAC, 0x12345}, {3, 0xFF0F}}, {}, {}, {{2, 0x2305}}},
        {"FCGET", {low(Lower(FCGET, 0, 4, 0, 0))}, {{CLIP, 0xABCDEF}}, {}, {}, {{4, 0xDEF}}},
    };
    for (const MicroCase& c : cases) {
        SetUp();
        runCase(c);
    }
}

// VI00 is the constant zero: every instruction that writes an integer
// register drops a write to it, and a later read still sees 0.
TEST_F(Vu1MicroTest, WritesToVi00AreDropped) {
    constexpr u32 IOR = 0x35, MTIR = 0x0F;
    const Pair readBack = low(LowerT64(IOR, 0, 0, 0, 5));  // VI05 = VI00 | VI00
    // Each row seeds VI05 = 9, so readBack must overwrite it with VI00 | VI00 for the 0 to prove
    // the write was dropped. ILW's source word at byte 0 (0x1234) and MTIR's source (3.0f) are
    // both nonzero.
    const MicroCase cases[] = {
        {"IADD", {low(LowerT64(IADD, 0, 2, 1, 0)), readBack}, {{1, 0x1337}, {2, 0x7331}, {5, 9}}, {}, {}, {{0, 0}, {5, 0}}},
        {"ISUB", {low(LowerT64(ISUB, 0, 2, 1, 0)), readBack}, {{1, 0x1337}, {2, 1}, {5, 9}}, {}, {}, {{0, 0}, {5, 0}}},
        {"IAND", {low(LowerT64(IAND, 0, 1, 1, 0)), readBack}, {{1, 0x1337}, {5, 9}}, {}, {}, {{0, 0}, {5, 0}}},
        {"IOR", {low(LowerT64(IOR, 0, 1, 1, 0)), readBack}, {{1, 0x1337}, {5, 9}}, {}, {}, {{0, 0}, {5, 0}}},
        {"IADDI", {low(LowerT64(IADDI, 0, 0, 1, 7)), readBack}, {{1, 0x1337}, {5, 9}}, {}, {}, {{0, 0}, {5, 0}}},
        {"IADDIU", {low(Imm15(IADDIU, 0, 1, 0x7331)), readBack}, {{1, 0x1337}, {5, 9}}, {}, {}, {{0, 0}, {5, 0}}},
        {"ISUBIU", {low(Imm15(ISUBIU, 0, 1, 1)), readBack}, {{1, 0x1337}, {5, 9}}, {}, {}, {{0, 0}, {5, 0}}},
        {"ILW", {low(Lower(ILW, X, 0, 0, 0)), readBack}, {{5, 9}}, {}, {{0, 0x1234}}, {{0, 0}, {5, 0}}},
        {"MTIR", {low(LowerSub(0, MTIR, 0, 0, 1)), readBack}, {{5, 9}}, {{1, 3.0f, 0, 0, 0}}, {}, {{0, 0}, {5, 0}}},
        {"FCGET", {low(Lower(FCGET, 0, 0, 0, 0)), readBack}, {{CLIP, 0xABC}, {5, 9}}, {}, {}, {{0, 0}, {5, 0}}},
    };
    for (const MicroCase& c : cases) {
        SetUp();
        runCase(c);
    }
}

// The flag instructions see the clipping flag as CLIP left it four pairs
// earlier: CLIP's judgement reaches FCGET, FCAND, FCOR and FCEQ on the
// fourth pair after it, never sooner, and back-to-back CLIPs arrive one a pair.
TEST_F(Vu1MicroTest, ClipFlagReachesTheFlagInstructionsFourPairsLater) {
    const u32 clipOfVf1 = Upper(0x3F, XYZW, 0, 1, 0x07);  // CLIP vf1, vf0 (w = 1)
    const u32 clipOfVf2 = Upper(0x3F, XYZW, 0, 2, 0x07);
    const auto fcget = [](u32 reg) { return Lower(FCGET, 0, reg, 0, 0); };
    constexpr u32 FCEQ = 0x10;
    // CLIP's ft is VF0 with w = 1, so 2 on x, y and z exceeds +1 in each lane, setting bits 0, 2
    // and 4; -2 sets bits 1, 3 and 5 instead.
    const Vf pushOut = {1, 2, 2, 2, 0};    // judgement 0x15: beyond +w on x, y, z
    const Vf pushBack = {2, -2, -2, -2, 0};  // judgement 0x2A
    // Each new judgement shifts the previous flags up six bits: 0x15 << 6 | 0x2A = 0x56A, and 7 <<
    // 6 | 0x15 = 0x1D5. In the first row fcget(1) shares pair 0 with CLIP, and fcget(5) on pair 4
    // is the first to see 0x15.
    const MicroCase cases[] = {
        {"one CLIP, read on each following pair",
         {{fcget(1), clipOfVf1}, low(fcget(2)), low(fcget(3)), low(fcget(4)), low(fcget(5)), low(fcget(6))},
         {{CLIP, 0}},
         {pushOut},
         {},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0x15}, {6, 0x15}, {CLIP, 0x15}}},
        {"two CLIPs arrive one pair apart",
         {{LOWER_NOP, clipOfVf1}, {LOWER_NOP, clipOfVf2}, up(UPPER_NOP), up(UPPER_NOP), low(fcget(1)), low(fcget(2))},
         {{CLIP, 0}},
         {pushOut, pushBack},
         {},
         {{1, 0x15}, {2, 0x56A}, {CLIP, 0x56A}}},
        {"a flag set before the start is seen at once", {low(fcget(1))}, {{CLIP, 0xABC}}, {}, {}, {{1, 0xABC}}},
        {"FCEQ on the pair after CLIP sees the old flag",
         {{LOWER_NOP, clipOfVf1}, low((FCEQ << 25) | 0x000007)},
         {{CLIP, 7}, {1, 9}},
         {pushOut},
         {},
         {{1, 1}, {CLIP, 0x1D5}}},
    };
    for (const MicroCase& c : cases) {
        SetUp();
        runCase(c);
    }
}

// Addresses are VI plus the offset, times 16 bytes. LQ with VI1 = 3 and -1 reads byte 32, SQ with
// VI2 = 1 and 4 writes byte 80, and ILWR.y with VI1 = 4 reads the y word at 64 + 4 = 68. Lanes
// left unselected keep their old register value or memory word; the expected zeros show SetUp
// leaves memory at 0. LQI uses VI2 = 1 and then makes it 2, while SQD makes 3 into 2 first and
// stores at 32.
TEST_F(Vu1MicroTest, DataMemoryOperations) {
    const MicroCase cases[] = {
        {"LQ.xz with a negative offset",
         {low(Lower(LQ, X | Z, 5, 1, u32(-1)))},
         {{1, 3}},
         {{5, 9, 9, 9, 9}},
         {{32, Bits(1.0f)}, {36, Bits(2.0f)}, {40, Bits(3.0f)}, {44, Bits(4.0f)}},
         {},
         {{5, 1.0f, 9, 3.0f, 9}}},
        {"SQ.yw",
         {low(Lower(SQ, Y | W, 2, 6, 4))},
         {{2, 1}},
         {{6, 1, 2, 3, 4}},
         {},
         {},
         {},
         {{80, 0}, {84, Bits(2.0f)}, {88, 0}, {92, Bits(4.0f)}}},
        {"ILW.xyzw takes the w word's low half",
         {low(Lower(ILW, XYZW, 3, 0, 2))},
         {},
         {},
         {{32, 0x11111}, {36, 0x22222}, {40, 0x33333}, {44, 0x54321}},
         {{3, 0x4321}}},
        {"ISW.xw stores the low half",
         {low(Lower(ISW, X | W, 3, 1, 0))},
         {{1, 2}, {3, 0x12345}},
         {},
         {},
         {},
         {},
         {{32, 0x2345}, {36, 0}, {44, 0x2345}}},
        {"LQI loads then increments",
         {low(LowerSub(0, 0x0D, XYZW, 7, 2))},
         {{2, 1}},
         {},
         {{16, Bits(5.0f)}, {28, Bits(6.0f)}},
         {{2, 2}},
         {{7, 5.0f, 0, 0, 6.0f}}},
        {"SQI at VI 3 stores at byte 48",
         {low(LowerSub(1, 0x0D, XYZW, 4, 8))},
         {{4, 3}},
         {{8, 1, 2, 3, 4}},
         {},
         {{4, 4}},
         {},
         {{48, Bits(1.0f)}, {60, Bits(4.0f)}}},
        {"SQD decrements first",
         {low(LowerSub(3, 0x0D, X, 4, 8))},
         {{4, 3}},
         {{8, 7, 0, 0, 0}},
         {},
         {{4, 2}},
         {},
         {{32, Bits(7.0f)}}},
        {"ILWR.y",
         {low(LowerSub(2, 0x0F, Y, 5, 1))},
         {{1, 4}},
         {},
         {{68, 0xBEEF}},
         {{5, 0xBEEF}}},
        {"ISWR.z",
         {low(LowerSub(3, 0x0F, Z, 5, 1))},
         {{1, 4}, {5, 0x1BEEF}},
         {},
         {},
         {},
         {},
         {{72, 0xBEEF}}},
    };
    for (const MicroCase& c : cases) {
        SetUp();
        runCase(c);
    }
}

[[maybe_unused]] constexpr u32 ADD = 0x28, MUL = 0x2A, MINI = 0x2F, ADDi = 0x22, MULi = 0x1E, MADDi = 0x23, MULbc = 0x18;
constexpr u32 OPMSUB = 0x2E;

// ADD.x writes -1 + 0.5 = -0.5 into x and leaves only x's sign bit out of the MAC value 0xFFFF.
// MULi makes 0 * -2 = -0.0f in w. CLIP judges (3, -3, 0) against |-2| = 2, giving 0x9 above the
// old flag shifted to bit 6. In DIV 6/3, bit 23 moves ft's field to y, where VF2 holds 3. MR32
// onto itself yields (2, 3, 4, 1), so every source lane is read before any lane is written.
TEST_F(Vu1MicroTest, FloatOperations) {
    const MicroCase cases[] = {
        {"ADD.x writes x only and clears the other MAC lanes",
         {up(Upper(ADD, X, 2, 1, 3))},
         {{MAC, 0xFFFF}},
         {{1, -1, 1, 1, 1}, {2, 0.5f, 1, 1, 1}, {3, 9, 9, 9, 9}},
         {},
         {{MAC, 0x80}, {STATUS, 0x3C2}},
         {{3, -0.5f, 9, 9, 9}}},
        {"ADDi", {up(Upper(ADDi, XYZW, 0, 1, 2))}, {{I, Bits(2.0f)}}, {{1, 1, 2, 3, 4}}, {}, {}, {{2, 3, 4, 5, 6}}},
        {"MULi", {up(Upper(MULi, XYZW, 0, 1, 2))}, {{I, Bits(-2.0f)}}, {{1, 1, 2, 3, 0}}, {}, {{MAC, 0xE1}},
         {{2, -2, -4, -6, -0.0f}}},
        {"MADDi", {up(Upper(MADDi, X | Y, 0, 1, 2))}, {{I, Bits(3.0f)}}, {{1, 1, 2, 0, 0}, {2, 0, 0, 7, 7}}, {}, {},
         {{2, 3, 6, 7, 7}}},
        {"MINI with equal operands returns ft",
         {up(Upper(MINI, XYZW, 2, 1, 3))},
         {},
         {{1, 0.0f, 1, 5, 2}, {2, -0.0f, 2, 4, 2}},
         {},
         {},
         {{3, -0.0f, 1, 4, 2}}},
        {"MULbc by w", {up(Upper(MULbc + 3, XYZW, 2, 1, 3))}, {}, {{1, 1, 2, 3, 4}, {2, 0, 0, 0, 10}}, {}, {},
         {{3, 10, 20, 30, 40}}},
        {"OPMULA then OPMSUB make a cross product",
         {up(Upper(0x3E, XYZW, 2, 1, 0x0B)), up(Upper(OPMSUB, XYZW, 1, 2, 3))},
         {},
         {{1, 1, 0, 0, 0}, {2, 0, 1, 0, 0}, {3, 9, 9, 9, 9}},
         {},
         {},
         {{3, 0, 0, 1, 9}}},
        {"CLIP judges fs against |ft.w|",
         {up(Upper(0x3F, XYZW, 2, 1, 0x07))},
         {{CLIP, 1}},
         {{1, 3, -3, 0, 0}, {2, 0, 0, 0, -2}},
         {},
         {{CLIP, (1u << 6) | 0x9}}},
        {"ABS", {up(Upper(0x3D, XYZW, 2, 1, 0x07))}, {}, {{1, -1, 2, -3, -0.0f}}, {}, {}, {{2, 1, 2, 3, 0}}},
        {"MFP copies P", {low(LowerSub(0, 0x19, Y | W, 4, 0))}, {{P, Bits(2.5f)}}, {}, {}, {}, {{4, 0, 2.5f, 0, 2.5f}}},
        {"ESQRT of y", {low(LowerSub(0, 0x1E, 1, 0, 1))}, {}, {{1, 0, 16, 0, 0}}, {}, {{P, Bits(4.0f)}}},
        // 1/9 rounded toward zero.
        {"ERSADD", {low(LowerSub(1, 0x1C, 0, 0, 1))}, {}, {{1, 1, 2, 2, 0}}, {}, {{P, 0x3DE38E38}}},
        {"DIV 1/0 sets D and DS, Q unchanged",
         {low(LowerSub(0, 0x0E, 0, 2, 1))},
         {{Q, Bits(5.0f)}},
         {{1, 1, 0, 0, 0}, {2, 0, 0, 0, 0}},
         {},
         {{Q, Bits(5.0f)}, {STATUS, (1u << 5) | (1u << 11)}}},
        {"DIV 6/3", {low(LowerSub(0, 0x0E, 0, 2, 1) | (1u << 23))}, {}, {{1, 6, 0, 0, 0}, {2, 0, 3, 0, 0}}, {},
         {{Q, Bits(2.0f)}}},
        {"MOVE.zw", {low(LowerSub(0, 0x0C, Z | W, 2, 1))}, {}, {{1, 1, 2, 3, 4}}, {}, {}, {{2, 0, 0, 3, 4}}},
        {"MR32 onto itself", {low(LowerSub(1, 0x0C, XYZW, 1, 1))}, {}, {{1, 1, 2, 3, 4}}, {}, {}, {{1, 2, 3, 4, 1}}},
    };
    for (const MicroCase& c : cases) {
        SetUp();
        runCase(c);
    }
}

// Word results do not fit the float table above.
TEST_F(Vu1MicroTest, ConversionsAndRoots) {
    // Four pairs run in order: FTOI4 of VF1.x into VF2, FTOI0 of all of VF1 into VF3, ITOF0 of
    // VF4.x into VF5, and ESQRT of VF1.w into P. FTOI0 truncates -1.9 to -1, and 3.0e9 lies past
    // the signed 32-bit range.
    SetVf(1, 1.5f, -1.9f, 3.0e9f, -4.0f);
    VectorUnit1.VF[4].SW[0] = -3;
    PutPairs(0, {up(Upper(0x3D, X, 2, 1, 0x05)), up(Upper(0x3C, XYZW, 3, 1, 0x05)), up(Upper(0x3C, X, 5, 4, 0x04)),
                 low(LowerSub(0, 0x1E, 3, 0, 1)), endPair(), up(UPPER_NOP)});
    RunMicroprogram();
    EXPECT_EQ(VectorUnit1.VF[2].UW[0], 24u) << "FTOI4 of 1.5";
    EXPECT_EQ(VectorUnit1.VF[3].SW[0], 1) << "FTOI0 truncates";
    EXPECT_EQ(VectorUnit1.VF[3].SW[1], -1);
    EXPECT_EQ(VectorUnit1.VF[3].UW[2], 0x7FFFFFFFu) << "positive out of range saturates";
    EXPECT_EQ(Lane(5, 0), -3.0f) << "ITOF0";
    EXPECT_EQ(Vi(P), Bits(2.0f)) << "ESQRT of -4 is of its magnitude";
}

// XTOP reads VIF1_TOP from the register image.
TEST_F(Vu1MicroTest, XtopReadsVif1Top) {
    // XTOP keeps only the low 16 bits of 0x12345.
    SpecialAreaWriteW(0x3CE0, 0x12345);
    PutPairs(0, {low(LowerSub(0, 0x1A, 0, 6, 0)), endPair(), up(UPPER_NOP)});
    RunMicroprogram();
    EXPECT_EQ(Vi(6), 0x2345u);
}

// Branch offsets count pairs from the delay slot.
constexpr u32 B = 0x20, BAL = 0x21, JR = 0x24, IBEQ = 0x28, IBNE = 0x29, IBLTZ = 0x2C, IBGTZ = 0x2D;

// Branch programs mark the pairs that ran by adding to VI05 and VI06.
Pair mark(u32 reg, u32 amount) { return low(Imm15(IADDIU, reg, reg, amount)); }

// taken says whether pair 2 is skipped.
struct BranchCase {
    const char* name;
    u32 branch;  // lower word of pair 0
    std::vector<Ccr> before;
    bool taken;
};

// Layout: 0 branch (target +2 pairs: pair 3), 1 delay slot (VI05 += 1),
// 2 skipped when taken (VI06 += 1), 3 VI06 += 16, 4 end.
TEST_F(Vu1MicroTest, ConditionalBranchesBothWays) {
    // VI values compare on their low 16 bits: 0x10007 equals 7, 0x10000 counts as zero for IBLTZ,
    // and 0xFFFF is negative for IBGTZ.
    const BranchCase cases[] = {
        {"B", Lower(B, 0, 0, 0, 2), {}, true},
        {"IBEQ equal", Lower(IBEQ, 0, 1, 2, 2), {{1, 0x10007}, {2, 7}}, true},
        {"IBEQ different", Lower(IBEQ, 0, 1, 2, 2), {{1, 7}, {2, 8}}, false},
        {"IBNE different", Lower(IBNE, 0, 1, 2, 2), {{1, 7}, {2, 8}}, true},
        {"IBNE equal", Lower(IBNE, 0, 1, 2, 2), {{1, 7}, {2, 7}}, false},
        {"IBLTZ negative", Lower(IBLTZ, 0, 0, 2, 2), {{2, 0x8000}}, true},
        {"IBLTZ zero", Lower(IBLTZ, 0, 0, 2, 2), {{2, 0x10000}}, false},
        {"IBGTZ positive", Lower(IBGTZ, 0, 0, 2, 2), {{2, 0x7FFF}}, true},
        {"IBGTZ negative", Lower(IBGTZ, 0, 0, 2, 2), {{2, 0xFFFF}}, false},
    };
    for (const BranchCase& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        for (const Ccr& r : c.before) SetVi(r.reg, r.value);
        PutPairs(0, {low(c.branch), mark(5, 1), mark(6, 1), mark(6, 16), endPair(), up(UPPER_NOP)});
        // A taken branch runs pairs 0, 1 and 3, the end pair and the pair after it, five in all;
        // not taken adds pair 2 for six.
        const u64 before = MipsCpu.InstrNumber;
        RunMicroprogram();
        EXPECT_EQ(Vi(5), 1u) << "the delay slot runs either way";
        EXPECT_EQ(Vi(6), c.taken ? 16u : 17u);
        EXPECT_EQ(MipsCpu.InstrNumber - before, c.taken ? 5u : 6u);
    }
}

// The branch compares before its delay slot changes the register.
TEST_F(Vu1MicroTest, BranchComparesBeforeTheDelaySlot) {
    // VI1 and VI2 are equal when IBEQ reads them. The delay slot then makes VI1 4, and VI06 = 16
    // shows the branch was still taken.
    SetVi(1, 3);
    SetVi(2, 3);
    PutPairs(0, {low(Lower(IBEQ, 0, 1, 2, 2)), mark(1, 1), mark(6, 1), mark(6, 16), endPair(), up(UPPER_NOP)});
    RunMicroprogram();
    EXPECT_EQ(Vi(1), 4u);
    EXPECT_EQ(Vi(6), 16u);
}

TEST_F(Vu1MicroTest, BalThenJrReturnsAfterTheDelaySlot) {
    // 0 BAL VI15 -> pair 5; 1 its delay slot; 2 the return point; 3 end; 4 the
    // pair after the end; 5 JR VI15; 6 its delay slot; 7 never reached.
    PutPairs(0, {low(Lower(BAL, 0, 15, 0, 4)), mark(5, 1), mark(6, 1), endPair(), up(UPPER_NOP), low(Lower(JR, 0, 0, 15, 0)),
                 mark(5, 16), mark(7, 1)});
    // BAL's offset 4 from the delay slot reaches pair 5 and links 16. JR then returns to pair 2,
    // so pair 2, the end pair and pair 4 run, and the run stops with the micro PC at 40, pair 5.
    // VI05 = 1 + 16 = 17 counts both delay slots.
    RunMicroprogram();
    EXPECT_EQ(Vi(15), 16u) << "link: byte offset of the pair after the delay slot";
    EXPECT_EQ(Vi(5), 17u);
    EXPECT_EQ(Vi(6), 1u);
    EXPECT_EQ(Vi(7), 0u);
    EXPECT_EQ(VectorUnit1.MicroPC, 5u * 8);
}

// The E bit on pair 0 lets pair 1 run and stops before pair 2: two pairs counted, and the micro PC
// left at 16.
TEST_F(Vu1MicroTest, EndBitRunsOneMorePair) {
    PutPairs(0, {{Imm15(IADDIU, 1, 1, 1), UPPER_NOP | E_BIT}, mark(2, 1), mark(3, 1)});
    const u64 before = MipsCpu.InstrNumber;
    RunMicroprogram();
    EXPECT_EQ(Vi(1), 1u);
    EXPECT_EQ(Vi(2), 1u);
    EXPECT_EQ(Vi(3), 0u);
    EXPECT_EQ(MipsCpu.InstrNumber - before, 2u);
    EXPECT_EQ(VectorUnit1.MicroPC, 16u);
}

TEST_F(Vu1MicroTest, IBitLoadsIAndSkipsBothInstructions) {
    SetVf(1, 1, 1, 1, 1);
    PutPairs(0, {{0x40490FDB, Upper(ADD, XYZW, 1, 1, 2) | I_BIT}, endPair(), up(UPPER_NOP)});
    RunMicroprogram();
    EXPECT_EQ(Vi(I), 0x40490FDBu);
    EXPECT_EQ(Lane(2, 0), 0.0f);
}

TEST_F(Vu1MicroTest, UpperRunsBeforeLower) {
    // The upper ADD writes VF2; the lower SQ in the same pair stores the new value.
    SetVf(1, 1, 2, 3, 4);
    // SQ stores VF2 at (VI0 + 5) * 16 = byte 80. Finding 2.0f there means the store saw the sum 1
    // + 1, not VF2's earlier 0.
    PutPairs(0, {{Lower(SQ, XYZW, 0, 2, 5), Upper(ADD, XYZW, 1, 1, 2)}, endPair(), up(UPPER_NOP)});
    RunMicroprogram();
    EXPECT_EQ(dataWord(80), Bits(2.0f));
}

// The pairs at 0x3FF0 and 0x3FF8 are the last two of micro memory, and neither carries the E bit.
// VI1 = 1 + 2 + 4 shows the PC wraps to pair 0, runs one pair there, and stops without adding 8.
TEST_F(Vu1MicroTest, MicroPcPastTheLastPairStops) {
    PutPairs(0x3FF0 / 8, {mark(1, 1), mark(1, 2)});
    PutPairs(0, {mark(1, 4), mark(1, 8)});
    RunMicroprogram(0x3FF0);
    EXPECT_EQ(Vi(1), 7u) << "two pairs, then the extra pair read from the start of micro memory";
}

// Pair 1 holds the empty upper and lower slots. VI2 = 1 + 2 = 3 shows pairs 0 and 2 run but pair 3
// does not. Only the first two of the four captured lines are checked.
TEST_F(Vu1MicroTest, NotImplementedReportsBothWordsAndStopsAfterTheNextPair) {
    zorvan_test::ClearCapturedOutput();
    // Pair 1: the empty slots upper 0x30 and lower 0x02.
    const u32 upper = Upper(0x30, XYZW, 0, 0, 0), lower = Lower(0x02, 0, 0, 0, 0);
    PutPairs(0, {mark(2, 1), {lower, upper}, mark(2, 2), mark(2, 4)});
    RunMicroprogram();
    EXPECT_EQ(Vi(2), 3u);
    const auto& emu = zorvan_test::Captured().emu;
    ASSERT_EQ(emu.size(), 4u);  // each line once for the upper and once for the lower handler
    EXPECT_EQ(emu[0], "VU1_PC:000c:" + std::string("01e00030:VU1:UP: VU1_NI \n"));
    EXPECT_EQ(emu[1], "VU1_PC:0008:04000000:VU1:LW: VU1_NI \n");
}

}  // namespace

namespace {

// The pair step works on its own too (the branch handlers use it for their
// delay slots): one pair, the counter, the micro PC.
TEST_F(Vu1MicroTest, OnePairStepsOnItsOwn) {
    // Pair 3 sits at byte 24, so setting MicroPC to 24 steps exactly that pair. The step adds 9 to
    // VI1, moves the PC one pair to 32, counts one instruction and leaves Running at 0.
    PutPairs(3, {{Imm15(0x08, 1, 1, 9), UPPER_NOP}});
    VectorUnit1.MicroPC = 24;
    VectorUnit1.Running = 0;
    const u64 before = MipsCpu.InstrNumber;
    VectorUnit1_Execute_OneOpcode();
    EXPECT_EQ(Vi(1), 9u);
    EXPECT_EQ(VectorUnit1.MicroPC, 32u);
    EXPECT_EQ(VectorUnit1.Running, 0);
    EXPECT_EQ(MipsCpu.InstrNumber - before, 1u);
}

}  // namespace
