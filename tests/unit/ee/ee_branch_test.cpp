// Branches, jumps and their delay slots.
#include <gtest/gtest.h>

#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee_test_util.h"

using namespace ee_test;

namespace {

// Every branch case jumps 3 words past its delay slot; the slot marks t0.
constexpr u32 OFFSET_WORDS = 3;
// The offset counts words from the delay slot at START_PC + 4, so 3 words put the target 16 bytes
// past START_PC, beyond both words each case places.
constexpr u32 TARGET = START_PC + 4 + OFFSET_WORDS * 4;
// Adds 1 to t0; the cases read t0 == 1 as proof that the slot ran within the branch's own step,
// and 0 as proof that it did not.
const u32 kDelaySlotMarker = Addiu(T0, T0, 1);

// Taken: PC is at TARGET with the slot already run, two instructions counted. FallsIntoSlot: PC
// stops on the slot at START_PC + 4, one counted. SkipsSlot: a likely form is not taken and PC
// jumps over the slot to START_PC + 8, one counted.
enum class Outcome { Taken, FallsIntoSlot, SkipsSlot };

struct BranchCase {
    const char* name;
    u32 word;
    std::vector<RegValue> before;
    Outcome outcome;
};

// The values are picked so that a 32-bit comparison would give the other answer: 0x100000005 and
// 0x200000005 share a low word, 0x100000000 has a zero low word yet is positive, and 0x80000000
// has bit 31 set yet is positive in 64 bits.
const std::vector<BranchCase> kBranchCases = {
    {"BEQ equal is taken", Imm(OP_BEQ, A1, A0, OFFSET_WORDS),
     {{A0, 0x100000005}, {A1, 0x100000005}}, Outcome::Taken},
    {"BEQ compares the upper words too", Imm(OP_BEQ, A1, A0, OFFSET_WORDS),
     {{A0, 0x100000005}, {A1, 0x200000005}}, Outcome::FallsIntoSlot},
    {"BNE different upper words is taken", Imm(OP_BNE, A1, A0, OFFSET_WORDS),
     {{A0, 0x100000005}, {A1, 5}}, Outcome::Taken},
    {"BNE equal falls into its slot", Imm(OP_BNE, A1, A0, OFFSET_WORDS),
     {{A0, 5}, {A1, 5}}, Outcome::FallsIntoSlot},
    {"BEQL of register 0 and a non-zero register skips its slot", Imm(OP_BEQL, A1, R0, OFFSET_WORDS),
     {{A1, 1}}, Outcome::SkipsSlot},
    {"BEQL equal is taken", Imm(OP_BEQL, A1, A0, OFFSET_WORDS),
     {{A0, 9}, {A1, 9}}, Outcome::Taken},
    {"BNEL equal skips its slot", Imm(OP_BNEL, A1, A0, OFFSET_WORDS),
     {{A0, 9}, {A1, 9}}, Outcome::SkipsSlot},
    {"BNEL different is taken", Imm(OP_BNEL, A1, A0, OFFSET_WORDS),
     {{A0, 9}, {A1, 8}}, Outcome::Taken},
    {"BLEZ of zero is taken", Imm(OP_BLEZ, R0, A0, OFFSET_WORDS), {{A0, 0}}, Outcome::Taken},
    {"BLEZ of 0x100000000 (positive in 64 bits) falls through", Imm(OP_BLEZ, R0, A0, OFFSET_WORDS),
     {{A0, 0x100000000}}, Outcome::FallsIntoSlot},
    {"BLEZL of a positive value skips its slot", Imm(OP_BLEZL, R0, A0, OFFSET_WORDS),
     {{A0, 1}}, Outcome::SkipsSlot},
    {"BLEZL of a negative value is taken", Imm(OP_BLEZL, R0, A0, OFFSET_WORDS),
     {{A0, 0xFFFFFFFFFFFFFFFF}}, Outcome::Taken},
    {"BGTZ of 0x100000000 is taken", Imm(OP_BGTZ, R0, A0, OFFSET_WORDS),
     {{A0, 0x100000000}}, Outcome::Taken},
    {"BGTZ of zero falls through", Imm(OP_BGTZ, R0, A0, OFFSET_WORDS), {{A0, 0}}, Outcome::FallsIntoSlot},
    {"BGTZL of a negative value skips its slot", Imm(OP_BGTZL, R0, A0, OFFSET_WORDS),
     {{A0, 0x8000000000000000}}, Outcome::SkipsSlot},
    {"BGTZL of a positive value is taken", Imm(OP_BGTZL, R0, A0, OFFSET_WORDS), {{A0, 2}}, Outcome::Taken},
    {"BLTZ tests bit 63", Regimm(RT_BLTZ, A0, OFFSET_WORDS), {{A0, 0x8000000000000000}}, Outcome::Taken},
    {"BLTZ of 0x80000000 (positive in 64 bits) falls through", Regimm(RT_BLTZ, A0, OFFSET_WORDS),
     {{A0, 0x80000000}}, Outcome::FallsIntoSlot},
    {"BLTZL of zero skips its slot", Regimm(RT_BLTZL, A0, OFFSET_WORDS), {{A0, 0}}, Outcome::SkipsSlot},
    {"BLTZL of a negative value is taken", Regimm(RT_BLTZL, A0, OFFSET_WORDS),
     {{A0, 0xFFFFFFFFFFFFFFFF}}, Outcome::Taken},
    {"BGEZ of zero is taken", Regimm(RT_BGEZ, A0, OFFSET_WORDS), {{A0, 0}}, Outcome::Taken},
    {"BGEZ of a negative value falls through", Regimm(RT_BGEZ, A0, OFFSET_WORDS),
     {{A0, 0xFFFFFFFFFFFFFFFF}}, Outcome::FallsIntoSlot},
    {"BGEZL of a negative value skips its slot", Regimm(RT_BGEZL, A0, OFFSET_WORDS),
     {{A0, 0xFFFFFFFF00000000}}, Outcome::SkipsSlot},
    {"BGEZL of a positive value is taken", Regimm(RT_BGEZL, A0, OFFSET_WORDS), {{A0, 1}}, Outcome::Taken},
};

// Returns how far InstrNumber moved during one MipsUpdateCpu call, which is how many instructions
// that single step executed: 2 when a branch carried its slot along, 1 otherwise.
u64 runOneStep(const std::vector<RegValue>& before, const std::vector<u32>& words) {
    Prepare(before, words);
    u64 count = MipsCpu.InstrNumber;
    MipsUpdateCpu();
    return MipsCpu.InstrNumber - count;
}

}  // namespace

TEST(EeBranch, ConditionsAndDelaySlots) {
    for (const BranchCase& c : kBranchCases) {
        SCOPED_TRACE(c.name);
        u64 counted = runOneStep(c.before, {c.word, kDelaySlotMarker});
        switch (c.outcome) {
        case Outcome::Taken:
            EXPECT_EQ(MipsCpu.PC, TARGET) << c.name;
            EXPECT_EQ(ReadReg(T0), 1u) << c.name << ": delay slot ran";
            EXPECT_EQ(counted, 2u) << c.name;
            break;
        case Outcome::FallsIntoSlot:
            EXPECT_EQ(MipsCpu.PC, START_PC + 4) << c.name;
            EXPECT_EQ(ReadReg(T0), 0u) << c.name << ": slot runs as the next step";
            EXPECT_EQ(counted, 1u) << c.name;
            break;
        case Outcome::SkipsSlot:
            EXPECT_EQ(MipsCpu.PC, START_PC + 8) << c.name;
            EXPECT_EQ(ReadReg(T0), 0u) << c.name << ": slot nullified";
            EXPECT_EQ(counted, 1u) << c.name;
            break;
        }
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING) << c.name;
    }
}

// The slot raises a0 from 5 to 6 after BEQ has compared it equal to a1; the branch is still taken,
// so the condition was sampled before the slot ran.
TEST(EeBranch, TakenBeqDecidesBeforeItsSlotChangesTheRegister) {
    u64 counted = runOneStep({{A0, 5}, {A1, 5}}, {Imm(OP_BEQ, A1, A0, OFFSET_WORDS), Addiu(A0, A0, 1)});
    EXPECT_EQ(MipsCpu.PC, TARGET);
    EXPECT_EQ(ReadReg(A0), 6u);
    EXPECT_EQ(counted, 2u);
}

// Offset 0xFFFF is -1 word: the slot address START_PC + 4 minus 4 gives START_PC, so the branch
// returns to itself.
TEST(EeBranch, BackwardOffsetIsRelativeToTheDelaySlot) {
    runOneStep({}, {Imm(OP_BEQ, R0, R0, 0xFFFF), Nop()});
    EXPECT_EQ(MipsCpu.PC, START_PC);
}

// Main RAM is mirrored at 0x80000000: the jump stays in that region and its
// delay slot comes from main RAM index 0x100004.
TEST(EeBranch, JumpInKseg0StaysThereAndFetchesItsSlotFromMainRam) {
    // The target field 0x40000 shifted left by 2 is 0x100000, and the top four bits of the slot
    // address 0x80100004 supply 0x8, so PC comes back to 0x80100000. The count of 2 expects
    // InstrNumber to start at zero after Prepare.
    Prepare({}, {zorvan_test::EncodeJ(OP_J, 0x40000), kDelaySlotMarker});
    MipsCpu.PC = 0x80100000;
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.PC, 0x80100000u);
    EXPECT_EQ(ReadReg(T0), 1u);
    EXPECT_EQ(MipsCpu.InstrNumber, 2u);
}

TEST(EeBranch, JumpKeepsTheRegionOfItsDelaySlot) {
    // The slot of a jump in the last word of a 256 MiB region is in the next one.
    Prepare({}, {});
    // The slot is at 0x10000000, so the jump takes 0x1 as its top four bits and adds the field
    // 0x10 shifted left by 2: 0x10000040, not 0x00000040.
    zorvan_test::PutInstructions(0x0FFFFFFC, {zorvan_test::EncodeJ(OP_J, 0x10), Nop()});
    MipsCpu.PC = 0x0FFFFFFC;
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.PC, 0x10000040u);
}

TEST(EeBranch, JalLinksBeforeItsDelaySlot) {
    // Field 0x40010 shifted left by 2 gives 0x100040. The slot copies ra into a0, so a0 equals
    // START_PC + 8 only if ra was written before the slot ran.
    u64 counted = runOneStep({}, {zorvan_test::EncodeJ(OP_JAL, 0x40010), Special(F_ADDU, A0, RA, R0)});
    EXPECT_EQ(MipsCpu.PC, 0x00100040u);
    EXPECT_EQ(ReadReg(RA), START_PC + 8u);
    EXPECT_EQ(ReadReg(A0), START_PC + 8u) << "the slot sees the link";
    EXPECT_EQ(counted, 2u);
}

TEST(EeBranch, JrReadsItsTargetBeforeTheDelaySlot) {
    // PC takes the 0x200000 that a0 held at the jump, while a0 itself ends at 0x200100 after the
    // slot's add.
    runOneStep({{A0, 0x00200000}}, {Special(F_JR, R0, A0, R0), Addiu(A0, A0, 0x100)});
    EXPECT_EQ(MipsCpu.PC, 0x00200000u);
    EXPECT_EQ(ReadReg(A0), 0x00200100u);
}

TEST(EeBranch, JrUsesAll64Bits) {
    runOneStep({{A0, 0x1234567800200000}}, {Special(F_JR, R0, A0, R0), Nop()});
    EXPECT_EQ(MipsCpu.PC, 0x1234567800200000u);
}

TEST(EeBranch, JalrWithRdEqualToRsJumpsToTheOldValue) {
    // rd and rs are both a0, so the target 0x200000 must be read before the link START_PC + 8
    // overwrites a0.
    runOneStep({{A0, 0x00200000}}, {Special(F_JALR, A0, A0, R0), Nop()});
    EXPECT_EQ(MipsCpu.PC, 0x00200000u);
    EXPECT_EQ(ReadReg(A0), START_PC + 8u);
}

TEST(EeBranch, JalrLinksIntoRdBeforeItsDelaySlot) {
    runOneStep({{A0, 0x00200000}}, {Special(F_JALR, RA, A0, R0), Special(F_ADDU, A1, RA, R0)});
    EXPECT_EQ(MipsCpu.PC, 0x00200000u);
    EXPECT_EQ(ReadReg(RA), START_PC + 8u);
    EXPECT_EQ(ReadReg(A1), START_PC + 8u);
}

// A branch taken in a delay slot: the first branch's target instruction runs
// as its slot, then control goes to its own target. The word after it never
// runs.
struct SlotBranchCase {
    const char* name;
    std::vector<u32> words;  // from START_PC
    u32 targetWord;          // word index PC lands on
    u64 counted;
    // t0 is raised by the marker when it runs as a slot, and t1 by kOtherMarker, which no case
    // should run.
    u64 t0, t1;
};

// Raises t1; each case puts it in word 2, the word after the second branch, which must never run.
const u32 kOtherMarker = Addiu(T1, T1, 1);

// First case: BEQ at word 0 targets word 1 + 7 = 8, which holds the marker, and the BEQ in its
// slot targets 2 + 20 = 22. The marker runs as that second branch's slot, so three instructions
// are counted and PC ends at word 22.
const std::vector<SlotBranchCase> kSlotBranchCases = {
    {"BEQ in the slot of BEQ", {Imm(OP_BEQ, R0, R0, 7), Imm(OP_BEQ, R0, R0, 20), kOtherMarker, 0, 0, 0, 0, 0,
                                kDelaySlotMarker},
     22, 3, 1, 0},
    {"J in the slot of J",
     {zorvan_test::EncodeJ(OP_J, (START_PC >> 2) + 5), zorvan_test::EncodeJ(OP_J, (START_PC >> 2) + 9), kOtherMarker,
      0, 0, kDelaySlotMarker},
     9, 3, 1, 0},
    {"not-taken BNE in the slot runs nothing more", {Imm(OP_BEQ, R0, R0, 4), Imm(OP_BNE, R0, R0, 20), kOtherMarker},
     5, 2, 0, 0},
    // The target of the first is itself taken: the target of the second is
    // its slot, and the third target is where control goes.
    {"a chain of three", {Imm(OP_BEQ, R0, R0, 4), Imm(OP_BEQ, R0, R0, 6), kOtherMarker, 0, 0,
                          Imm(OP_BEQ, R0, R0, 10), 0, 0, kDelaySlotMarker},
     16, 4, 1, 0},
};

// In the chain, word 0 targets word 5, word 1 targets word 8 and word 5 targets word 16. Word 5
// runs as word 1's slot and the marker at word 8 as word 5's slot, so PC ends at word 16 after
// four instructions.
TEST(EeBranch, BranchTakenInADelaySlotRunsTheFirstTargetAsItsSlot) {
    for (const SlotBranchCase& c : kSlotBranchCases) {
        u64 counted = runOneStep({}, c.words);
        EXPECT_EQ(MipsCpu.PC, START_PC + 4 * c.targetWord) << c.name;
        EXPECT_EQ(ReadReg(T0), c.t0) << c.name;
        EXPECT_EQ(ReadReg(T1), c.t1) << c.name;
        EXPECT_EQ(counted, c.counted) << c.name;
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING) << c.name;
    }
}

// A hostile chain of branches, each taken in the previous one's slot, would
// never return to the run loop: after 64 the machine pauses.
TEST(EeBranch, EndlessChainOfBranchesInDelaySlotsPauses) {
    // Offset 0 makes each BEQ target its own delay slot, the next word, so every branch is taken
    // inside the slot of the one before it.
    std::vector<u32> chain(100000, Imm(OP_BEQ, R0, R0, 0));
    runOneStep({}, chain);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_TRUE(zorvan_test::EmuOutputContains("Emu:Branch nested in 64 delay slots"));
    // The step stops soon after the 64-level limit instead of walking all 100000 words.
    EXPECT_LE(MipsCpu.InstrNumber, 70u);
}

