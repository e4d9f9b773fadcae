// Random integer, branch and load/store sequences run on both engines; every
// register and the touched memory must agree after every turn.
#include <gtest/gtest.h>

#include <random>

#include "ee/r5900_cpu.h"
#include "ee/recompiler/recompiler.h"
#include "engine_compare.h"
#include "memory/r5900_memory.h"
#include "support/test_support.h"

namespace {

using namespace zorvan_test;

constexpr u32 START = 0x00100000;
constexpr int PROGRAM_WORDS = 240;

// Base registers the loads and stores use, each near a store edge.
constexpr u32 S0 = 16, S1 = 17, S2 = 18, S3 = 19;
constexpr u32 DATA_BASE = 0x00200000;  // plain main RAM
constexpr u32 RAM_END = 0x01FFFFF0;    // accesses past it wrap to the start
constexpr u32 SPR_END = 0x70003FF0;    // scratchpad, wrapping inside itself
constexpr u32 KSEG_EDGE = 0x80003FF8;  // scratchpad read alias just below cached main RAM

const std::vector<engine_compare::Span> SPANS = {
    {0x0, 0x8000}, {START, 0x1000}, {DATA_BASE - 0x100, 0x200}, {0x1FFF000, 0x1000}};

// Registers random code writes; the bases stay put.
const u32 DESTS[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const u32 SOURCES[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, S0, S1};

struct Generator {
    std::mt19937 random;
    explicit Generator(u32 seed) : random(seed) {}

    u32 below(u32 n) { return u32(random() % n); }
    u32 dest() { return DESTS[below(std::size(DESTS))]; }
    u32 source() { return SOURCES[below(std::size(SOURCES))]; }

    u32 alu() {
        static const u32 functs[] = {0x21, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2A, 0x2B, 0x2D, 0x2F, 0x20, 0x22,
                                     0x2C, 0x2E, 0x0A, 0x0B, 0x04, 0x06, 0x07, 0x14, 0x16, 0x17, 0x18, 0x19,
                                     0x10, 0x12, 0x11, 0x13, 0x1A, 0x1B};
        // MULT1, DIV1 and DIVU1 of the second pipeline; register 0 among the
        // sources makes divisions by zero.
        static const u32 pipeline1[] = {0x18, 0x1A, 0x1B};
        static const u32 shifts[] = {0x00, 0x02, 0x03, 0x38, 0x3A, 0x3B, 0x3C, 0x3E, 0x3F};
        static const u32 immediates[] = {0x09, 0x19, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x08};
        switch (below(4)) {
        case 3: return EncodeOp(0x1C, source(), source(), dest(), 0, pipeline1[below(std::size(pipeline1))]);
        case 0: return EncodeR(source(), source(), dest(), 0, functs[below(std::size(functs))]);
        case 1: return EncodeR(0, source(), dest(), below(32), shifts[below(std::size(shifts))]);
        default: {
            const u32 op = immediates[below(std::size(immediates))];
            return EncodeI(op, source(), dest(), random());
        }
        }
    }

    u32 memory() {
        struct Access {
            u32 op;
            u32 width;
            bool store;  // rt is read, so any source; a load writes a destination
        };
        static const Access accesses[] = {
            {32, 1, false}, {36, 1, false}, {33, 2, false}, {37, 2, false}, {35, 4, false}, {39, 4, false},
            {55, 8, false}, {30, 16, false}, {34, 1, false}, {38, 1, false}, {26, 1, false}, {27, 1, false},
            {40, 1, true},  {41, 2, true},  {43, 4, true},  {63, 8, true},  {31, 16, true}, {42, 1, true},
            {46, 1, true},  {44, 1, true},  {45, 1, true}};
        static const u32 bases[] = {S0, S1, S2, S3};
        const Access a = accesses[below(std::size(accesses))];
        const s32 offset = (s32(below(49)) - 24) & ~s32(a.width - 1);
        const u32 rt = a.store ? source() : dest();
        return EncodeI(a.op, bases[below(std::size(bases))], rt, u32(offset));
    }

    // Branches land a few words ahead, inside the program.
    u32 branch(int at) {
        const u32 ahead = 1 + below(6);
        const u32 reach = at + 1 + ahead < PROGRAM_WORDS ? ahead : 1;
        static const u32 ops[] = {4, 5, 6, 7, 20, 21, 22, 23};
        static const u32 regimm[] = {0, 1, 2, 3, 16, 17};
        switch (below(4)) {
        case 0: return EncodeI(1, source(), regimm[below(std::size(regimm))], reach);
        case 1: return EncodeJ(below(2) ? 2 : 3, (START >> 2) + at + 1 + reach);
        default: return EncodeI(ops[below(std::size(ops))], source(), source(), reach);
        }
    }

    std::vector<u32> program() {
        std::vector<u32> words;
        for (int at = 0; at < PROGRAM_WORDS; ++at) {
            const u32 pick = below(100);
            words.push_back(pick < 15 ? branch(at) : pick < 40 ? memory() : alu());
        }
        words.push_back(EncodeJ(2, START >> 2));  // and round again
        words.push_back(0);
        return words;
    }
};

void prepare(Generator& gen) {
    ResetMachine();
    PutInstructions(START, gen.program());
    MipsCpu.PC = START;
    for (u32 r : DESTS) MipsCpu.GPR[r].UD[0] = u64(gen.random()) << 32 | gen.random();
    MipsCpu.GPR[S0].UD[0] = DATA_BASE;
    MipsCpu.GPR[S1].UD[0] = RAM_END;
    MipsCpu.GPR[S2].UD[0] = SPR_END;
    MipsCpu.GPR[S3].UD[0] = KSEG_EDGE;
    MipsCpu.HI.UD[0] = gen.random();
    MipsCpu.LO.UD[0] = gen.random();
    MipsCpu.HI.UD[1] = gen.random();
    MipsCpu.LO.UD[1] = gen.random();
    for (u32 i = 0; i < 0x200; ++i) MipsMemory[DATA_BASE - 0x100 + i] = u8(gen.random());
}

TEST(RecompilerDifferential, RandomSequencesMatchTheInterpreterAfterEveryTurn) {
    // Budgets that end turns inside blocks, on their edges and far past them.
    const std::vector<int> budgets = {1, 7, 64, 3, 150, 65, 1000, 2, 31};
    for (u32 seed = 1; seed <= 60; ++seed) {
        Generator gen(seed);
        prepare(gen);
        const std::string diff = engine_compare::CompareTurns(budgets, 120, SPANS);
        EXPECT_EQ(diff, "") << "seed " << seed;
    }
}

}  // namespace
