// The dispatch tables' branch column against what the interpreter does: a
// word is a branch exactly when its step runs the word after it as a delay
// slot (or, a likely branch not taken, skips it). Every slot of every table
// is run, so a branch missing from the column, or a word marked that is not
// one, shows here before the recompiler translates past it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_tables.h"
#include "ee_test_util.h"
#include "memory/r5900_memory.h"

using namespace ee_test;

namespace {

constexpr u32 OP_SPECIAL2 = 28;
constexpr u32 RS_BC = 8;
constexpr u32 RS_FIRST_OPERATION = 16;  // C0 of COP0, S of COP1, the vector operations of COP2
constexpr u32 RS_COP1_W = 20;
constexpr u32 FUNCT_COP2_T60 = 60;
constexpr u32 FUNCT_MMI0 = 8, FUNCT_MMI2 = 9, FUNCT_MMI1 = 40, FUNCT_MMI3 = 41;

// Operands of every word: rs = at, rt = v0, rd = v1, and a displacement of four
// words; the delay slot counts in t1.
constexpr u32 RS_REG = AT, RT_REG = V0, RD_REG = V1, DISPLACEMENT = 4;
constexpr u32 SLOT_MARKER = 0x25290001;  // addiu t1, t1, 1

u32 word(u32 op, u32 rsField, u32 rtField, u32 functField, u32 saField = 0) {
    return (op << 26) | (rsField << 21) | (rtField << 16) | (RD_REG << 11) | (saField << 6) | functField;
}

// One word for every slot of every table, reached as the step dispatches.
std::vector<u32> everySlot() {
    std::vector<u32> words;
    for (u32 op = 0; op < 64; ++op) words.push_back((op << 26) | (RS_REG << 21) | (RT_REG << 16) | DISPLACEMENT);
    for (u32 f = 0; f < 64; ++f) words.push_back(word(OP_SPECIAL, RS_REG, RT_REG, f));
    for (u32 selector = 0; selector < 32; ++selector) {
        words.push_back((OP_REGIMM << 26) | (RS_REG << 21) | (selector << 16) | DISPLACEMENT);
    }
    for (u32 cop : {OP_COP0, OP_COP1, OP_COP2}) {
        for (u32 rsField = 0; rsField < 32; ++rsField) words.push_back(word(cop, rsField, RT_REG, 0));
        for (u32 form = 0; form < 32; ++form) words.push_back((cop << 26) | (RS_BC << 21) | (form << 16) | DISPLACEMENT);
        for (u32 f = 0; f < 64; ++f) words.push_back(word(cop, RS_FIRST_OPERATION, RT_REG, f));
    }
    for (u32 f = 0; f < 64; ++f) words.push_back(word(OP_COP1, RS_COP1_W, RT_REG, f));
    for (u32 f = FUNCT_COP2_T60; f < 64; ++f) {
        for (u32 s = 0; s < 32; ++s) words.push_back(word(OP_COP2, RS_FIRST_OPERATION, RT_REG, f, s));
    }
    for (u32 f = 0; f < 64; ++f) words.push_back(word(OP_SPECIAL2, RS_REG, RT_REG, f));
    for (u32 f : {FUNCT_MMI0, FUNCT_MMI1, FUNCT_MMI2, FUNCT_MMI3}) {
        for (u32 s = 0; s < 32; ++s) words.push_back(word(OP_SPECIAL2, RS_REG, RT_REG, f, s));
    }
    return words;
}

// Machine states that between them make every branch form take its branch:
// equal and non-positive registers, FPU condition false and no DMA channel
// selected; then positive, condition true, a channel selected and running;
// then negative.
struct BranchState {
    u64 rsValue;
    bool fpuCondition;
    u32 dmaSelected;
};
constexpr BranchState STATES[] = {{0, false, 0}, {1, true, 1}, {~u64(0), false, 0}};

constexpr u32 DMAC_STAT_OFFSET = 0xE010, DMAC_PCR_OFFSET = 0xE020;
constexpr u64 FCR31_CONDITION_BIT = 0x00800000;

// True when the word's step, in this state, runs or skips the next word.
bool stepTakesTheSlot(u32 w, const BranchState& state) {
    MipsCpu.RunState = RUNSTATE_RUNNING;
    MipsCpu.PC = START_PC;
    MipsCpu.InstrNumber = 0;
    MipsCpu.GPR[RS_REG].UD[0] = state.rsValue;
    MipsCpu.GPR[RT_REG].UD[0] = 0;
    MipsCpu.FCR[31] = state.fpuCondition ? FCR31_CONDITION_BIT : 0;
    SpecialAreaWriteW(DMAC_PCR_OFFSET, state.dmaSelected);
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0);
    zorvan_test::PutInstructions(START_PC, {w, SLOT_MARKER});
    MipsUpdateCpu();
    const bool ranSlot = MipsCpu.InstrNumber == 2;
    const bool skippedSlot = MipsCpu.RunState == RUNSTATE_RUNNING && MipsCpu.PC == START_PC + 8;
    return ranSlot || skippedSlot;
}

std::string hexWord(u32 w) {
    char text[12];
    std::snprintf(text, sizeof text, "%08x", w);
    return text;
}

// VU0 is never busy, so BC2T never branches; it is a branch all the same.
bool neverTaken(u32 w) { return op(w) == OP_COP2 && rs(w) == RS_BC && coprocessorBranchForm(w) == 1; }

TEST(BranchColumn, AWordIsMarkedExactlyWhenItsStepRunsTheNextWord) {
    Prepare({}, {});
    int branches = 0;
    for (const u32 w : everySlot()) {
        bool observed = false;
        for (const BranchState& state : STATES) observed = stepTakesTheSlot(w, state) || observed;
        if (neverTaken(w)) {
            EXPECT_TRUE(IsBranchWord(w)) << hexWord(w);
            continue;
        }
        EXPECT_EQ(IsBranchWord(w), observed)
            << "word " << hexWord(w)
            << (observed ? " runs the next word but is not marked a branch"
                         : " is marked a branch but its step never runs the next word");
        if (observed) ++branches;
    }
    // The primary table's ten and the REGIMM word it reaches (BLTZL: rt is
    // v0), JR and JALR, the eight REGIMM branches, and for each coprocessor
    // the BC word its rs walk reaches and its 32 BC words, but the eight
    // BC2T words.
    EXPECT_EQ(branches, 11 + 2 + 8 + 3 * (1 + 32) - 8);
}

// The recompiler asks about words it has not run: fields beyond the ones the
// tables index by do not matter.
TEST(BranchColumn, OnlyTheIndexingFieldsDecide) {
    struct Case {
        const char* name;
        u32 word;
        bool branch;
    };
    const Case cases[] = {
        {"jr with rd and sa set", 0x03E0F808 | (5 << 6), true},
        {"jalr ra", 0x0060F809, true},
        {"bgezall with any rs", 0x07F30000, true},
        {"tgei: a REGIMM trap", 0x04280001, false},
        {"mtsab: REGIMM, not a branch", 0x04380000, false},
        {"syscall", 0x0000000C, false},
        {"eret", 0x42000018, false},
        {"bc1tl", 0x45030010, true},
        {"mfc1 with rt 3", 0x44030800, false},
        {"bc0f with rt 0x1C", 0x411C0000, true},
        {"nop", 0x00000000, false},
        {"beq r0, r0", 0x10000004, true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsBranchWord(c.word), c.branch) << c.name;
}

}  // namespace
