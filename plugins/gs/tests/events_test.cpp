// GS events through GIF packets: SIGLBLID under the packet's mask, CSR's
// SIGNAL and FINISH bits cleared by writing 1, IMR deciding whether the host
// hears of them.
#include <vector>

#include "gs_test_support.h"
#include "plugins/gs/gs_events.h"
#include "plugins/gs/gs_exports.h"

using namespace gs_test;

namespace {

std::vector<u32> heard;
void recordEvent(std::uint32_t csrBit) { heard.push_back(csrBit); }

class GsEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPureState();
        heard.clear();
        GSsetEventCallback(recordEvent);
    }
    void TearDown() override { GSsetEventCallback(nullptr); }
};

// A SIGNAL or LABEL value: the id in the low word, its mask in the high one.
u64 IdUnderMask(u32 id, u32 mask) { return u64(id) | (u64(mask) << 32); }

}  // namespace

// What the console printed for the same writes: only the masked bits change.
TEST_F(GsEventsTest, SignalAndLabelChangeTheirIdUnderTheMask) {
    struct Case {
        const char* name;
        u64 before;
        u32 reg;
        u64 value;
        u64 after;
    };
    const Case cases[] = {
        {"SIGNAL sets the masked bits", 0x7654321000000000, GS_SIGNAL, IdUnderMask(0xF0, 0xF0), 0x76543210000000F0},
        {"SIGNAL clears the masked bits", 0x3333333333333333, GS_SIGNAL, IdUnderMask(0x00, 0xF0), 0x3333333333333303},
        {"SIGNAL without a mask keeps the id", 0x12345678, GS_SIGNAL, IdUnderMask(0xFFFFFFFF, 0), 0x12345678},
        {"LABEL changes the upper word", 0x1111111122222222, GS_LABEL, IdUnderMask(0xABCD0000, 0xFFFF0000),
         0xABCD111122222222},
        {"FINISH leaves both ids", 0x1111111122222222, GS_FINISH, ~u64(0), 0x1111111122222222},
    };
    for (const Case& c : cases) {
        GSwrite64(GS_SIGLBLID, c.before);
        GifPacket::Registers({{c.reg, c.value}}).Send();
        EXPECT_EQ(GSread64(GS_SIGLBLID), c.after) << c.name;
        EXPECT_EQ(GSread32(GS_SIGLBLID), u32(c.after)) << c.name;
    }
}

TEST_F(GsEventsTest, SignalAndFinishSetCsrBitsThatClearOnWritingOne) {
    EXPECT_EQ(GSread64(GS_CSR), 0u);
    GifPacket::Registers({{GS_SIGNAL, IdUnderMask(1, 1)}, {GS_FINISH, 0}, {GS_LABEL, IdUnderMask(1, 1)}}).Send();
    EXPECT_EQ(GSread64(GS_CSR), GS_CSR_SIGNAL | GS_CSR_FINISH);
    EXPECT_EQ(GSread32(GS_CSR), GS_CSR_SIGNAL | GS_CSR_FINISH);
    GSwrite64(GS_CSR, 0);
    EXPECT_EQ(GSread64(GS_CSR), GS_CSR_SIGNAL | GS_CSR_FINISH) << "writing 0 clears nothing";
    GSwrite64(GS_CSR, GS_CSR_FINISH);
    EXPECT_EQ(GSread64(GS_CSR), GS_CSR_SIGNAL);
    GSwrite32(GS_CSR, GS_CSR_SIGNAL);
    EXPECT_EQ(GSread64(GS_CSR), 0u);
}

// IMR bit 8 masks SIGNAL and bit 9 FINISH; after a reset both are masked.
TEST_F(GsEventsTest, TheHostHearsOfTheEventsImrLetsThrough) {
    struct Case {
        const char* name;
        u64 imr;
        std::vector<u32> heard;
    };
    const Case cases[] = {
        {"reset state: all masked", GS_IMR_RESET, {}},
        {"nothing masked", 0, {GS_CSR_SIGNAL, GS_CSR_FINISH}},
        {"SIGNAL masked", 0x100, {GS_CSR_FINISH}},
        {"FINISH masked", 0x200, {GS_CSR_SIGNAL}},
    };
    for (const Case& c : cases) {
        ResetPureState();
        heard.clear();
        if (c.imr != GS_IMR_RESET) GSwrite64(GS_IMR, c.imr);
        EXPECT_EQ(GSread64(GS_IMR), c.imr) << c.name;
        GifPacket::Registers({{GS_SIGNAL, 0}, {GS_LABEL, 0}, {GS_FINISH, 0}}).Send();
        EXPECT_EQ(heard, c.heard) << c.name;
        EXPECT_EQ(GSread64(GS_CSR), GS_CSR_SIGNAL | GS_CSR_FINISH) << c.name << ": the bits are set either way";
    }
}
