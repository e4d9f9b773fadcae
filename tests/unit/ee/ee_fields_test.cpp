// The instruction fields every decoder shares: each field taken from words
// whose fields all differ, so a field read from its neighbour's bits shows.
#include <gtest/gtest.h>

#include "ee/r5900_fields.h"
#include "support/test_support.h"

namespace {

using zorvan_test::EncodeOp;

struct FieldCase {
    const char* name;
    u32 word;
    u32 op, rs, rt, rd, sa, funct, imm;
    u64 simm;
    u32 target;
};

TEST(InstructionFields, EveryFieldComesFromItsOwnBits) {
    const FieldCase cases[] = {
        {"distinct fields, negative immediate", EncodeOp(0x3A, 0x15, 0x0A, 0x13, 0x1C, 0x25), 0x3A, 0x15, 0x0A, 0x13,
         0x1C, 0x25, 0x9F25, 0xFFFFFFFFFFFF9F25, 0x2AA9F25},
        {"distinct fields, positive immediate", EncodeOp(0x05, 0x0A, 0x15, 0x0C, 0x03, 0x1A), 0x05, 0x0A, 0x15, 0x0C,
         0x03, 0x1A, 0x60DA, 0x60DA, 0x15560DA},
        {"all ones", 0xFFFFFFFF, 0x3F, 0x1F, 0x1F, 0x1F, 0x1F, 0x3F, 0xFFFF, 0xFFFFFFFFFFFFFFFF, 0x3FFFFFF},
        {"largest positive immediate", 0x00007FFF, 0, 0, 0, 0x0F, 0x1F, 0x3F, 0x7FFF, 0x7FFF, 0x7FFF},
        {"smallest negative immediate", 0x00008000, 0, 0, 0, 0x10, 0, 0, 0x8000, 0xFFFFFFFFFFFF8000, 0x8000},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(op(c.word), c.op);
        EXPECT_EQ(rs(c.word), c.rs);
        EXPECT_EQ(rt(c.word), c.rt);
        EXPECT_EQ(rd(c.word), c.rd);
        EXPECT_EQ(sa(c.word), c.sa);
        EXPECT_EQ(funct(c.word), c.funct);
        EXPECT_EQ(imm(c.word), c.imm);
        EXPECT_EQ(zimm(c.word), u64(c.imm));
        EXPECT_EQ(simm(c.word), c.simm);
        EXPECT_EQ(target(c.word), c.target);
        // The FPU names the same bits fs, ft and fd.
        EXPECT_EQ(fs(c.word), c.rd);
        EXPECT_EQ(ft(c.word), c.rt);
        EXPECT_EQ(fd(c.word), c.sa);
    }
}

struct SmallFieldCase {
    const char* name;
    u32 word;
    u32 compareCc, branchCc, select, branchForm;
};

// The narrow fields of the coprocessor words: three-bit condition codes and
// select, and the two low bits of rt that pick a BC form.
TEST(InstructionFields, CoprocessorFieldsComeFromTheirOwnBits) {
    const SmallFieldCase cases[] = {
        {"c.eq.s with condition 5", 0x46000532, 5, 0, 2, 0},
        {"bc1tl with condition 6", 0x451B0004, 0, 6, 4, 3},
        {"bc0f, rt 0x1C", 0x411C0000, 0, 7, 0, 0},
        {"mfc0 select 3", 0x40047803, 0, 1, 3, 0},
        {"all ones", 0xFFFFFFFF, 7, 7, 7, 3},
    };
    for (const SmallFieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compareCc(c.word), c.compareCc);
        EXPECT_EQ(branchCc(c.word), c.branchCc);
        EXPECT_EQ(cop0Select(c.word), c.select);
        EXPECT_EQ(coprocessorBranchForm(c.word), c.branchForm);
    }
}

}  // namespace
