// The VU1 dispatch tables: the name half of every slot, and a slot is the
// not-implemented handler exactly when its name says so.
#include <string>
#include <vector>

#include "support/test_support.h"
#include "unit/vu1/vu1_test_support.h"
#include "vu/r5900_cop2_micromode.h"

// Declared here so the NI test can take this handler's address and compare each table's handler
// entries against it.
void VU1_NI();

namespace {

template <int N>
struct Named {
    const VuOpcodeTable<N>& table;
    const char* label;
};

// Walks slots 0 to N-1 and checks two rules for each: the name is "VU1_NI" exactly when the
// handler is VU1_NI, and every name starts with "VU1_". SCOPED_TRACE tags any failure with the
// table label and slot number.
template <int N>
void expectNiSlotsConsistent(const VuOpcodeTable<N>& table, const char* label) {
    for (int i = 0; i < N; ++i) {
        SCOPED_TRACE(std::string(label) + " slot " + std::to_string(i));
        EXPECT_EQ(std::string(table.name[i]) == "VU1_NI", table.handler[i] == VU1_NI);
        // rfind with position 0 only tries a match at the start, so it gives 0 for a "VU1_" prefix
        // and npos otherwise.
        EXPECT_EQ(std::string(table.name[i]).rfind("VU1_", 0), 0u);
    }
}

// One expected entry: `names` is a table's name array, `index` the slot within it, `name` the
// string that slot must hold.
struct Slot {
    const char* const* names;
    int index;
    const char* name;
};

// Spot checks across the main tables and their sub-tables. Some slots share a name (0x00 and 0x03
// are both VU1_ADDbc). Dispatch slots name the sub-table they lead to, as lower 0x40 names
// VU1_LOWER_T64.
TEST(Vu1Tables, SlotsNamedAsTheOpcodeMap) {
    const Slot slots[] = {
        {COP2_MI_VU1_UPPER.name, 0x00, "VU1_ADDbc"},   {COP2_MI_VU1_UPPER.name, 0x03, "VU1_ADDbc"},
        {COP2_MI_VU1_UPPER.name, 0x1D, "VU1_MAXi"},    {COP2_MI_VU1_UPPER.name, 0x2F, "VU1_MINI"},
        {COP2_MI_VU1_UPPER.name, 0x30, "VU1_NI"},      {COP2_MI_VU1_UPPER.name, 0x3B, "VU1_NI"},
        {COP2_MI_VU1_UPPER_T60.name, 0x0B, "VU1_SUBBA"}, {COP2_MI_VU1_UPPER_T61.name, 0x07, "VU1_ABS"},
        {COP2_MI_VU1_UPPER_T62.name, 0x0B, "VU1_OPMULA"}, {COP2_MI_VU1_UPPER_T63.name, 0x0A, "VU1_NI"},
        {COP2_MI_VU1_UPPER_T63.name, 0x0B, "VU1_NOP"},  {COP2_MI_VU1_UPPER_T63.name, 0x0C, "VU1_NI"},
        {COP2_MI_VU1_LOWER.name, 0x00, "VU1_LQ"},      {COP2_MI_VU1_LOWER.name, 0x19, "VU1_NI"},
        {COP2_MI_VU1_LOWER.name, 0x1C, "VU1_FCGET"},   {COP2_MI_VU1_LOWER.name, 0x25, "VU1_JALR"},
        {COP2_MI_VU1_LOWER.name, 0x2F, "VU1_IBGEZ"},   {COP2_MI_VU1_LOWER.name, 0x40, "VU1_LOWER_T64"},
        {COP2_MI_VU1_LOWER.name, 0x7F, "VU1_NI"},      {COP2_MI_VU1_LOWER_T64.name, 0x32, "VU1_IADDI"},
        {COP2_MI_VU1_LOWER_T64.name, 0x33, "VU1_NI"},  {COP2_MI_VU1_LOWER_T64.name, 0x3F, "VU1_LOWER_T64_63"},
        {COP2_MI_VU1_LOWER_T64_60.name, 0x1B, "VU1_XGKICK"}, {COP2_MI_VU1_LOWER_T64_60.name, 0x18, "VU1_NI"},
        {COP2_MI_VU1_LOWER_T64_61.name, 0x1A, "VU1_XITOP"}, {COP2_MI_VU1_LOWER_T64_61.name, 0x1C, "VU1_ERSADD"},
        {COP2_MI_VU1_LOWER_T64_62.name, 0x0F, "VU1_ILWR"}, {COP2_MI_VU1_LOWER_T64_62.name, 0x1F, "VU1_EEXP"},
        {COP2_MI_VU1_LOWER_T64_63.name, 0x1E, "VU1_WAITP"}, {COP2_MI_VU1_LOWER_T64_63.name, 0x1F, "VU1_NI"},
    };
    // Streaming the index into the failure shows which slot differed, since several cases share
    // one table.
    for (const Slot& slot : slots) EXPECT_STREQ(slot.names[slot.index], slot.name) << slot.index;
}

// Every table is checked slot by slot, so an NI name with a real handler, or the reverse, is
// caught anywhere.
TEST(Vu1Tables, NotImplementedSlotsAreExactlyTheNiHandler) {
    expectNiSlotsConsistent(COP2_MI_VU1_UPPER, "upper");
    expectNiSlotsConsistent(COP2_MI_VU1_UPPER_T60, "upper T60");
    expectNiSlotsConsistent(COP2_MI_VU1_UPPER_T61, "upper T61");
    expectNiSlotsConsistent(COP2_MI_VU1_UPPER_T62, "upper T62");
    expectNiSlotsConsistent(COP2_MI_VU1_UPPER_T63, "upper T63");
    expectNiSlotsConsistent(COP2_MI_VU1_LOWER, "lower");
    expectNiSlotsConsistent(COP2_MI_VU1_LOWER_T64, "lower T64");
    expectNiSlotsConsistent(COP2_MI_VU1_LOWER_T64_60, "lower T64_60");
    expectNiSlotsConsistent(COP2_MI_VU1_LOWER_T64_61, "lower T64_61");
    expectNiSlotsConsistent(COP2_MI_VU1_LOWER_T64_62, "lower T64_62");
    expectNiSlotsConsistent(COP2_MI_VU1_LOWER_T64_63, "lower T64_63");
}

using vu1_test::Vu1Test;
// An empty subclass, so TEST_F runs with Vu1Test's SetUp and TearDown under a suite name of its
// own.
class Vu1ReportTest : public Vu1Test {};

// One run and the two report lines it must produce, upper word first.
struct ReportCase {
    const char* name;
    vu1_test::Pair pair;
    const char* upperLine;
    const char* lowerLine;
};

// The report names each word from its own table, sub-tables included.
TEST_F(Vu1ReportTest, ReportLinesNameBothWords) {
    using namespace vu1_test;
    // The expected words follow from the encoders. Upper(0x3C,0,0,0,0x0A) is (0x0A<<6)|0x3C =
    // 0x2BC and reports from UP_60. LowerSub(2,0x1C,...) is LowerT64(0x3E,...,0x1C) =
    // 0x80000000|(0x1C<<6)|0x3E = 0x8000073E and reports from LW_64_62.
    const ReportCase cases[] = {
        {"upper sub-table", {LOWER_NOP, Upper(0x3C, 0, 0, 0, 0x0A)}, "VU1_PC:0004:000002bc:VU1:UP_60: VU1_ADDA \n",
         "VU1_PC:0000:8000033c:VU1:LW_64_60: VU1_MOVE \n"},
        {"lower main table", {Lower(0x10, 0, 0, 0, 0), UPPER_NOP}, "VU1_PC:0004:000002ff:VU1:UP_63: VU1_NOP \n",
         "VU1_PC:0000:20000000:VU1:LW: VU1_FCEQ \n"},
        {"lower T64", {LowerT64(0x35, 0, 0, 0, 0), UPPER_NOP}, "VU1_PC:0004:000002ff:VU1:UP_63: VU1_NOP \n",
         "VU1_PC:0000:80000035:VU1:LW_64: VU1_IOR \n"},
        {"lower T64_62", {LowerSub(2, 0x1C, 0, 0, 0), UPPER_NOP}, "VU1_PC:0004:000002ff:VU1:UP_63: VU1_NOP \n",
         "VU1_PC:0000:8000073e:VU1:LW_64_62: VU1_ELENG \n"},
        {"upper main NI slot", {LOWER_NOP, Upper(0x31, 0, 0, 0, 0)}, "VU1_PC:0004:00000031:VU1:UP: VU1_NI \n",
         "VU1_PC:0000:8000033c:VU1:LW_64_60: VU1_MOVE \n"},
    };
    // All cases share one test body, so SetUp is called again for each case to reset the machine
    // and the recorder before it runs.
    for (const ReportCase& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        PutPairs(0, {c.pair, {LOWER_NOP, UPPER_NOP}});
        RunMicroprogram();
        const auto& emu = zorvan_test::Captured().emu;
        // The captured emulator output must hold exactly two lines. ASSERT stops the test before
        // indexing a shorter vector.
        ASSERT_EQ(emu.size(), 2u);
        EXPECT_EQ(emu[0], c.upperLine);
        EXPECT_EQ(emu[1], c.lowerLine);
    }
}

}  // namespace
