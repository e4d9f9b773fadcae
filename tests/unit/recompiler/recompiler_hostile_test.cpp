// Code that defeats naive translation: rewritten words, jumps into a block's
// middle, odd PCs, budgets that end inside blocks. Both engines must agree.
#include <gtest/gtest.h>

#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/recompiler/recompiler.h"
#include "engine_compare.h"
#include "memory/r5900_memory.h"
#include "support/test_support.h"

namespace {

using namespace zorvan_test;

constexpr u32 START = 0x00100000;
constexpr u32 T0 = 8, T1 = 9, T2 = 10, T3 = 11, S4 = 20, RA = 31;
constexpr u32 NOP_WORD = 0;

u32 addiu(u32 rt, u32 rs, u16 imm) { return EncodeI(9, rs, rt, imm); }
u32 addu(u32 rd, u32 rs, u32 rt) { return EncodeR(rs, rt, rd, 0, 0x21); }
u32 lui(u32 rt, u16 imm) { return EncodeI(15, 0, rt, imm); }
u32 ori(u32 rt, u32 rs, u16 imm) { return EncodeI(13, rs, rt, imm); }
u32 sw(u32 rt, u32 base, u16 offset) { return EncodeI(43, base, rt, offset); }
u32 jumpTo(u32 address) { return EncodeJ(2, address >> 2); }
u32 jr(u32 rs) { return EncodeR(rs, 0, 0, 0, 0x08); }
u32 bne(u32 rs, u32 rt, u16 words) { return EncodeI(5, rs, rt, words); }
u32 beq(u32 rs, u32 rt, u16 words) { return EncodeI(4, rs, rt, words); }
u32 regimm(u32 selector, u32 rs, u16 imm) { return EncodeI(1, rs, selector, imm); }
constexpr u32 TGEI = 8, TEQI = 12, MTSAB = 24;

// Loads a 32-bit value (sign-extended) into rt in two words.
std::vector<u32> li(u32 rt, u32 value) { return {lui(rt, u16(value >> 16)), ori(rt, rt, u16(value))}; }

std::vector<u32> join(std::initializer_list<std::vector<u32>> parts) {
    std::vector<u32> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct HostileCase {
    const char* name;
    u64 startPc;
    u32 placeAt;  // main-RAM address of the words
    std::vector<u32> words;
};

const std::vector<engine_compare::Span> SPANS = {{0x0, 0x2000}, {START, 0x1000}};

std::vector<HostileCase> cases() {
    const u32 patched = addiu(T2, T2, 5);
    return {
        // Each round stores a new word over an instruction later in the same
        // block: the block must leave and the new word run.
        {"store rewrites a later word of its own block", START, START,
         join({{addiu(T0, T0, 1)},
               li(T1, patched),
               {addu(T1, T1, T0),  // a different word every round
                sw(T1, S4, 7 * 4), NOP_WORD, addiu(T2, T2, 1), addu(T3, T3, T2), jumpTo(START), NOP_WORD}})},
        // The loop's delay slot rewrites the first word of the block it jumps to.
        {"delay slot rewrites the branch target", START, START,
         join({{addiu(T2, T2, 1)}, li(T1, addiu(T2, T2, 3)),
               {addiu(T0, T0, 1), jumpTo(START), sw(T1, S4, 0)}})},
        // Alternating entries: from the start and into the block's middle.
        {"jumps into the middle of a block", START, START,
         {addiu(T0, T0, 1), addiu(T1, T1, 2), addiu(T2, T2, 3), addu(T3, T3, T2), addiu(T0, T0, 1),
          beq(T0, T0, 0xFFFA), jumpTo(START + 8), NOP_WORD}},
        // A branch in another branch's delay slot, both taken.
        {"branch in a delay slot", START, START,
         {addiu(T0, T0, 1), bne(T0, 0, 3), jumpTo(START + 24), addiu(T1, T1, 1), NOP_WORD,
          addiu(T2, T2, 7), addiu(T3, T3, 1), jumpTo(START), NOP_WORD}},
        // The fetch reads main RAM at the masked address wherever PC points.
        {"code run from the scratchpad window", 0x70000000, 0x0,
         {addiu(T0, T0, 1), addu(T1, T1, T0), jumpTo(0x70000000), NOP_WORD}},
        {"jump to an unmapped address", START, START, join({li(T0, 0x40000000), {jr(T0), NOP_WORD}})},
        {"jump through a sign-extended 64-bit address", START, START,
         join({li(T0, 0x80100010), {jr(T0), NOP_WORD, addiu(T1, T1, 1), addiu(T1, T1, 1), jr(T0), NOP_WORD}})},
        {"jump to a misaligned address", START, START, join({li(T0, START + 0x12), {jr(T0), NOP_WORD}})},
        // JAL writes the link; JR returns through it.
        {"call and return", START, START,
         {EncodeJ(3, (START + 16) >> 2), NOP_WORD, addiu(T1, T1, 1), jumpTo(START), addiu(T0, T0, 1),
          jr(RA), addu(T2, T2, T0)}},
        // REGIMM words that are not branches run inside the block: a trap
        // that does not fire, MTSAB, and then a trap that fires in a later
        // round and pauses with PC on it.
        {"REGIMM traps and MTSAB inside a block", START, START,
         {addiu(T0, T0, 1), regimm(MTSAB, T0, 3), regimm(TGEI, T1, 0x7FFF), addiu(T1, T1, 2),
          regimm(TEQI, T0, 25), addu(T2, T2, T0), jumpTo(START), NOP_WORD}},
        // An encoding that is not emulated pauses with PC on it.
        {"word that is not emulated", START, START, {addiu(T0, T0, 1), addiu(T0, T0, 1), 0x4C000000u}},
    };
}

TEST(RecompilerHostile, EveryCaseMatchesTheInterpreter) {
    const std::vector<int> budgets = {1000, 1, 5, 64, 2, 999, 13};
    for (const HostileCase& c : cases()) {
        ResetMachine();
        PutInstructions(c.placeAt, c.words);
        MipsCpu.PC = c.startPc;
        MipsCpu.GPR[S4].UD[0] = START;
        const std::string diff = engine_compare::CompareTurns(budgets, 40, SPANS);
        EXPECT_EQ(diff, "") << c.name;
    }
}

// Loader and DMA writes go around the guest's stores; they must still drop
// the translation of the page they rewrite, and only of that page.
TEST(RecompilerHostile, HostCopiesIntoCodeAreTranslatedAgain) {
    ResetMachine();
    PutInstructions(START, {addiu(T0, T0, 1), jumpTo(START), NOP_WORD});
    MipsCpu.PC = START;
    ASSERT_EQ(RecompilerRunBatch(10), 10);
    EXPECT_EQ(MipsCpu.GPR[T0].UD[0], 5u);  // five rounds of two steps

    const u64 invalidated = RecompilerStats.PagesInvalidated;
    const u32 far = 0x00300000;
    CopyToMainRam(far, "\1\2\3\4", 4);  // a page without code
    EXPECT_EQ(RecompilerStats.PagesInvalidated, invalidated);
    // Data beside the code in its page: the block stays, and so does a guest
    // store there.
    const u64 translated = RecompilerStats.BlocksTranslated;
    CopyToMainRam(START + 0x800, "\1\2\3\4", 4);
    MipsMemoryWrite(MipsCpu.GPR[T1], DataType::W, START + 12, 0);  // just past the jump's delay slot
    EXPECT_EQ(RecompilerStats.PagesInvalidated, invalidated);
    ASSERT_EQ(RecompilerRunBatch(2), 2);
    EXPECT_EQ(RecompilerStats.BlocksTranslated, translated);
    EXPECT_EQ(MipsCpu.GPR[T0].UD[0], 6u);

    const u32 replacement = addiu(T0, T0, 100);
    CopyToMainRam(START, &replacement, 4);
    EXPECT_EQ(RecompilerStats.PagesInvalidated, invalidated + 1);
    ASSERT_EQ(RecompilerRunBatch(10), 10);
    EXPECT_EQ(MipsCpu.GPR[T0].UD[0], 6u + 5 * 100);
}

// The turn's budget ends inside a block: the steps and InstrNumber stop where
// the interpreter's would.
TEST(RecompilerHostile, BudgetEndsInsideABlock) {
    ResetMachine();
    std::vector<u32> words(40, addiu(T0, T0, 1));
    words.push_back(jumpTo(START));
    words.push_back(addiu(T1, T1, 1));
    PutInstructions(START, words);
    MipsCpu.PC = START;
    EXPECT_EQ(RecompilerRunBatch(25), 25);
    EXPECT_EQ(MipsCpu.PC, START + 25 * 4);
    EXPECT_EQ(MipsCpu.InstrNumber, 25u);
    // 15 to the jump, the jump with its slot as one step, then 9 more.
    EXPECT_EQ(RecompilerRunBatch(25), 25);
    EXPECT_EQ(MipsCpu.InstrNumber, 51u);
    EXPECT_EQ(MipsCpu.PC, START + 9 * 4);
    EXPECT_EQ(MipsCpu.GPR[T1].UD[0], 1u);
}

}  // namespace
