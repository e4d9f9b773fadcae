// The VIF registers as a guest reads them at 0x10003800 (VIF0) and
// 0x10003C00 (VIF1) after the commands that set them: the row and column
// registers, MASK, MODE, CYCLE, ITOPS, MARK with STAT's MRK, CODE and NUM
// of a VIFcode waiting for data, FBRST's reset, and VIF1's double buffer.
#include <string>
#include <vector>

#include "memory/r5900_memory.h"
#include "support/test_support.h"
#include "unit/vu1/vu1_test_support.h"
#include "vu/VIF_main.h"
#include "vu/vu_state.h"

using namespace vu1_test;

namespace {

constexpr u32 STCYCL = 0x01, OFFSET = 0x02, BASE = 0x03, ITOP = 0x04, STMOD = 0x05, MSKPATH3 = 0x06, MARK = 0x07,
              MSCAL = 0x14, MSCALF = 0x15, MSCNT = 0x17, STMASK = 0x20, STROW = 0x30, STCOL = 0x31, S8 = 0x62,
              MPG = 0x4A;
constexpr u32 VIF0_WINDOW = 0x10003800, VIF1_WINDOW = 0x10003C00;
constexpr u32 GIF_STAT = 0x10003020;

struct Unit {
    const char* name;
    void (*decode)(const u32*, u32);
    u32 window;
    u32 numOf256;  // what NUM reads for a NUM field of 0
};
const Unit UNITS[] = {{"VIF0", VIF0Transfer, VIF0_WINDOW, 0}, {"VIF1", VIF1Transfer, VIF1_WINDOW, 256}};

void send(const Unit& u, std::vector<u32> words) { u.decode(words.data(), u32(words.size())); }
u32 reg(const Unit& u, u32 offset) { return GuestReadW(u.window + offset); }

class VifRegistersTest : public Vu1Test {};

TEST_F(VifRegistersTest, CommandsSetWhatTheGuestReadsBack) {
    for (const Unit& u : UNITS) {
        SetUp();
        SCOPED_TRACE(u.name);
        send(u, {VifCode(STROW, 0, 0), 0xA0, 0xA1, 0xA2, 0xA3, VifCode(STCOL, 0, 0), 0xB0, 0xB1, 0xB2, 0xB3,
                 VifCode(STMASK, 0, 0), 0x12345678, VifCode(STMOD, 0, 0xFFFE), VifCode(STCYCL, 0, 0x0803),
                 VifCode(ITOP, 0, 0xFFFF), VifCode(MARK, 0, 0xBEEF)});
        const struct {
            const char* name;
            u32 offset, value;
        } expected[] = {
            {"R0", VIF_REG_R0, 0xA0},          {"R1", VIF_REG_R0 + 0x10, 0xA1},  {"R2", VIF_REG_R0 + 0x20, 0xA2},
            {"R3", VIF_REG_R0 + 0x30, 0xA3},   {"C0", VIF_REG_C0, 0xB0},         {"C1", VIF_REG_C0 + 0x10, 0xB1},
            {"C2", VIF_REG_C0 + 0x20, 0xB2},   {"C3", VIF_REG_C0 + 0x30, 0xB3},  {"MASK", VIF_REG_MASK, 0x12345678},
            {"MODE keeps two bits", VIF_REG_MODE, 2},                            {"CYCLE", VIF_REG_CYCLE, 0x0803},
            {"ITOPS keeps ten bits", VIF_REG_ITOPS, 0x3FF},                      {"MARK", VIF_REG_MARK, 0xBEEF},
            {"STAT's MRK", VIF_REG_STAT, VIF_STAT_MRK},                          {"CODE", VIF_REG_CODE, 0x0700BEEF},
        };
        for (const auto& e : expected) EXPECT_EQ(reg(u, e.offset), e.value) << e.name;

        // The guest's own write to MARK clears MRK.
        GuestWriteW(u.window + VIF_REG_MARK, 0x1234);
        EXPECT_EQ(reg(u, VIF_REG_STAT), 0u);
        EXPECT_EQ(reg(u, VIF_REG_MARK), 0x1234u);
    }
}

// An UNPACK with no data waits: STAT's VPS reads 1, CODE the VIFcode, NUM
// its count; FBRST's reset drops it and the next VIFcode runs.
TEST_F(VifRegistersTest, WaitingVifcodeAndReset) {
    for (const Unit& u : UNITS) {
        for (u32 num : {1u, 255u, 0u}) {
            SetUp();
            SCOPED_TRACE(std::string(u.name) + " NUM " + std::to_string(num));
            send(u, {0, 0, VifCode(STCYCL, 0, 0x0404), VifCode(S8, num, 0)});
            EXPECT_EQ(reg(u, VIF_REG_STAT) & VIF_STAT_VPS, VIF_STAT_VPS_WAITING);
            EXPECT_EQ(reg(u, VIF_REG_CODE), VifCode(S8, num, 0));
            EXPECT_EQ(reg(u, VIF_REG_NUM), num ? num : u.numOf256);

            GuestWriteW(u.window + VIF_REG_FBRST, VIF_FBRST_RST);
            EXPECT_EQ(reg(u, VIF_REG_STAT), 0u);
            EXPECT_EQ(reg(u, VIF_REG_FBRST), 0u);
            send(u, {VifCode(MARK, 0, 0x42)});
            EXPECT_EQ(reg(u, VIF_REG_MARK), 0x42u) << "decoded as a VIFcode, not as UNPACK data";
        }
    }
}

// An MPG waits too, and NUM counts its pairs.
TEST_F(VifRegistersTest, WaitingMpgShowsItsPairs) {
    send(UNITS[1], {VifCode(MPG, 3, 0), 1, 2});
    EXPECT_EQ(reg(UNITS[1], VIF_REG_NUM), 3u);
    send(UNITS[1], {3, 4, 5, 6, VifCode(MARK, 0, 9)});
    EXPECT_EQ(reg(UNITS[1], VIF_REG_NUM), 0u);
    EXPECT_EQ(reg(UNITS[1], VIF_REG_STAT), VIF_STAT_MRK);
    EXPECT_EQ(VectorUnit1.MicroMemory[20], 6u);
}

// BASE and OFFSET set up two buffers; each microprogram start gives TOP the
// current TOPS and moves TOPS to the other buffer, DBF telling which.
TEST_F(VifRegistersTest, Vif1DoubleBuffer) {
    const Unit& u = UNITS[1];
    PutPairs(0, {{LOWER_NOP, UPPER_NOP | E_BIT}, {LOWER_NOP, UPPER_NOP}});
    send(u, {VifCode(BASE, 0, 0x20), VifCode(OFFSET, 0, 0x1C0)});
    EXPECT_EQ(reg(u, VIF_REG_BASE), 0x20u);
    EXPECT_EQ(reg(u, VIF_REG_OFST), 0x1C0u);
    EXPECT_EQ(reg(u, VIF_REG_TOPS), 0x20u);
    EXPECT_EQ(reg(u, VIF_REG_STAT) & VIF_STAT_DBF, 0u);
    const struct {
        u32 code;
        u32 top, tops, dbf;
    } starts[] = {
        {VifCode(MSCAL, 0, 0), 0x20, 0x1E0, VIF_STAT_DBF},
        {VifCode(MSCALF, 0, 0), 0x1E0, 0x20, 0},
        {VifCode(MSCNT, 0, 0), 0x20, 0x1E0, VIF_STAT_DBF},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.code);
        send(u, {s.code});
        EXPECT_EQ(reg(u, VIF_REG_TOP), s.top);
        EXPECT_EQ(reg(u, VIF_REG_TOPS), s.tops);
        EXPECT_EQ(reg(u, VIF_REG_STAT) & VIF_STAT_DBF, s.dbf);
    }
    // OFFSET starts over at BASE.
    send(u, {VifCode(OFFSET, 0, 0x100)});
    EXPECT_EQ(reg(u, VIF_REG_TOPS), 0x20u);
    EXPECT_EQ(reg(u, VIF_REG_STAT) & VIF_STAT_DBF, 0u);
}

// ITOP's value reaches ITOP at the next start, on both units.
TEST_F(VifRegistersTest, ItopsReachesItopAtTheStart) {
    for (const Unit& u : UNITS) {
        SetUp();
        SCOPED_TRACE(u.name);
        for (u32& r : VectorUnit0.CCR) r = 0;
        VectorUnit0.Running = 1;
        std::vector<u32> program = {LOWER_NOP, UPPER_NOP | E_BIT, LOWER_NOP, UPPER_NOP};
        send(u, {VifCode(MPG, 2, 0), program[0], program[1], program[2], program[3], VifCode(ITOP, 0, 0x2B)});
        EXPECT_EQ(reg(u, VIF_REG_ITOP), 0u);
        send(u, {VifCode(MSCAL, 0, 0)});
        EXPECT_EQ(reg(u, VIF_REG_ITOP), 0x2Bu);
    }
}

// VIF1's MSKPATH3 shows in GIF_STAT's M3P; VIF0 has no such command effect.
TEST_F(VifRegistersTest, Mskpath3SetsAndClearsM3p) {
    send(UNITS[1], {VifCode(MSKPATH3, 0, 0x8000)});
    EXPECT_EQ(GuestReadW(GIF_STAT) & 2u, 2u);
    send(UNITS[1], {VifCode(MSKPATH3, 0, 0)});
    EXPECT_EQ(GuestReadW(GIF_STAT) & 2u, 0u);
    send(UNITS[0], {VifCode(MSKPATH3, 0, 0x8000), VifCode(MARK, 0, 1)});
    EXPECT_EQ(GuestReadW(GIF_STAT) & 2u, 0u);
    EXPECT_EQ(reg(UNITS[0], VIF_REG_MARK), 1u);
}

}  // namespace
