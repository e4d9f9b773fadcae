// The interrupt controller unit: raising and acknowledging named causes in INTC_STAT.
#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "kernel/intc.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "support/test_support.h"

namespace {

class Intc : public ::testing::Test {
protected:
    void SetUp() override { zorvan_test::ResetMachine(); }
    // debug_dma is a global that one test sets to 1, so it is reset here to keep later tests
    // unaffected.
    void TearDown() override { debug_dma = 0; }
};

u32 status() { return SpecialAreaReadW(INTC_STAT_OFFSET); }

TEST_F(Intc, EachCauseOwnsTheBitOfItsNumber) {
    const struct {
        IntcCause cause;
        u32 bit;
        const char* name;
    } cases[] = {
        {IntcCause::Gs, 0x001, "GS"},          {IntcCause::Sbus, 0x002, "SBUS"},
        {IntcCause::VBlankStart, 0x004, "V-blank start"}, {IntcCause::VBlankEnd, 0x008, "V-blank end"},
        {IntcCause::Vif0, 0x010, "VIF0"},      {IntcCause::Vif1, 0x020, "VIF1"},
        {IntcCause::Vu0, 0x040, "VU0"},        {IntcCause::Vu1, 0x080, "VU1"},
        {IntcCause::Ipu, 0x100, "IPU"},        {IntcCause::Timer0, 0x200, "Timer0"},
        {IntcCause::Timer1, 0x400, "Timer1"},  {IntcCause::Timer2, 0x800, "Timer2"},
        {IntcCause::Timer3, 0x1000, "Timer3"}, {IntcCause::Sfifo, 0x2000, "SFIFO"},
        {IntcCause::Vu0Watchdog, 0x4000, "VU0WD"},
    };
    // Ties the table to INTC_CAUSES, so a new cause fails to compile until it gets a row.
    static_assert(sizeof cases / sizeof cases[0] == INTC_CAUSES);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Bit 31 belongs to no cause; seeding it shows that raise and acknowledge touch only the
        // cause's own bit.
        SpecialAreaWriteW(INTC_STAT_OFFSET, 0x80000000);
        IntcRaise(c.cause);
        EXPECT_EQ(status(), 0x80000000 | c.bit);
        EXPECT_EQ(IntcPendingCauses(), 0x80000000 | c.bit);
        IntcAcknowledge(c.cause);
        EXPECT_EQ(status(), 0x80000000u);
        // The debug names are indexed by cause number.
        EXPECT_STREQ(debugIntrptCause[u32(c.cause)], c.name);
    }
}

TEST_F(Intc, RaisingKeepsOtherCausesAndPostsNoNotice) {
    debug_dma = 1;
    // 0x201 holds GS and Timer0; raising V-blank end twice sets 0x008 once, giving 0x209, and
    // acknowledging Timer0 leaves 0x009.
    SpecialAreaWriteW(INTC_STAT_OFFSET, 0x201);
    IntcRaise(IntcCause::VBlankEnd);
    IntcRaise(IntcCause::VBlankEnd);
    EXPECT_EQ(status(), 0x209u);
    IntcAcknowledge(IntcCause::Timer0);
    IntcAcknowledge(IntcCause::Timer1);  // not pending: nothing changes
    EXPECT_EQ(status(), 0x009u);
    // Even with DMA tracing on, raising a cause posts no DMA write notice and logs nothing.
    EXPECT_EQ(Ps2Bios.DmaWriteNotice.Pending, 0);
    EXPECT_TRUE(zorvan_test::Captured().dma.empty()) << zorvan_test::Captured().dma;
}

TEST_F(Intc, NothingHappensBeforeTheStoresExist) {
    // With no special-area store, raise and acknowledge do nothing and both queries read 0; the
    // pointer is put back for later tests.
    u8* const store = SpecialAreaMemory;
    SpecialAreaMemory = nullptr;
    IntcRaise(IntcCause::Gs);
    IntcAcknowledge(IntcCause::Gs);
    EXPECT_EQ(IntcPendingCauses(), 0u);
    EXPECT_EQ(IntcMaskedIn(), 0u);
    SpecialAreaMemory = store;
}

}  // namespace
