// The branch-and-link family: ra = PC + 8 whether or not it branches, written
// before the delay slot; the likely forms skip the slot when not taken.
#include <gtest/gtest.h>

#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee_test_util.h"

using namespace ee_test;

namespace {

constexpr u32 OFFSET_WORDS = 3;
constexpr u32 TARGET = START_PC + 4 + OFFSET_WORDS * 4;
constexpr u64 LINK = START_PC + 8;

struct LinkCase {
    const char* name;
    u32 selector;
    u64 rsValue;
    u64 pcAfter;     // after the one step
    u64 slotRuns;    // instructions the step executed
};

const LinkCase LINK_CASES[] = {
    {"bltzal negative is taken", RT_BLTZAL, 0x8000000000000000, TARGET, 2},
    {"bltzal 0x80000000 is positive in 64 bits", RT_BLTZAL, 0x80000000, START_PC + 4, 1},
    {"bgezal zero is taken", RT_BGEZAL, 0, TARGET, 2},
    {"bgezal negative falls into its slot", RT_BGEZAL, u64(-1), START_PC + 4, 1},
    {"bltzall negative is taken", RT_BLTZALL, u64(-5), TARGET, 2},
    {"bltzall positive skips its slot", RT_BLTZALL, 5, START_PC + 8, 1},
    {"bgezall positive is taken", RT_BGEZALL, 1, TARGET, 2},
    {"bgezall negative skips its slot", RT_BGEZALL, u64(-1), START_PC + 8, 1},
};

}  // namespace

TEST(EeBranchLink, LinksWhetherOrNotTaken) {
    for (const LinkCase& c : LINK_CASES) {
        SCOPED_TRACE(c.name);
        // The slot copies ra into t0: the link must be there before the slot runs.
        Prepare({{A0, c.rsValue}, {RA, 0x1234}},
                {Regimm(c.selector, A0, OFFSET_WORDS), Special(37 /* or */, T0, RA, R0)});
        MipsUpdateCpu();
        EXPECT_EQ(MipsCpu.PC, c.pcAfter);
        EXPECT_EQ(MipsCpu.InstrNumber, c.slotRuns);
        EXPECT_EQ(ReadReg(RA), LINK);
        if (c.slotRuns == 2) {
            EXPECT_EQ(ReadReg(T0), LINK);
        }
    }
}

// The condition reads ra before the link overwrites it.
TEST(EeBranchLink, ConditionOnRaIsReadBeforeTheLink) {
    Prepare({{RA, u64(-1)}}, {Regimm(RT_BLTZAL, RA, OFFSET_WORDS), Nop()});
    MipsUpdateCpu();
    EXPECT_EQ(MipsCpu.PC, TARGET);
    EXPECT_EQ(ReadReg(RA), LINK);
}
