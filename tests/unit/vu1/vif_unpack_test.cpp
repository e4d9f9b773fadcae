// UNPACK on both VIFs as the console does it: every format with sign or
// zero extension, the MASK register's four choices per field under each
// addition mode, and the write cycle (filling, skipping, wrapping). The
// expected values are those a console printed for the same streams.
#include <cstring>
#include <string>
#include <vector>

#include "memory/r5900_memory.h"
#include "support/test_support.h"
#include "unit/vu1/vu1_test_support.h"
#include "vu/VIF_main.h"
#include "vu/vu_state.h"

using namespace vu1_test;

namespace {

constexpr u32 STCYCL = 0x01, STMOD = 0x05, MARK = 0x07, STMASK = 0x20, STROW = 0x30, STCOL = 0x31;
constexpr u32 S32 = 0x60, S16 = 0x61, S8 = 0x62, V2_32 = 0x64, V2_16 = 0x65, V2_8 = 0x66, V3_32 = 0x68,
              V3_16 = 0x69, V3_8 = 0x6A, V4_32 = 0x6C, V4_16 = 0x6D, V4_8 = 0x6E, V4_5 = 0x6F;
constexpr u32 MASKED = 0x10;  // CMD bit: MASK applies
constexpr u32 USN = 0x4000;

// One interface as a test sees it.
struct Unit {
    const char* name;
    void (*decode)(const u32*, u32);
    u8* dataMemory;
    u32 dataSize;
    u32 registers;  // special-area offset of STAT
};
const Unit UNITS[] = {
    {"VIF0", VIF0Transfer, VectorUnit0.DataMemory, VU0_MEMORY_SIZE, VIF0_STAT_OFFSET},
    {"VIF1", VIF1Transfer, VectorUnit1.DataMemory, VU1_MEMORY_SIZE, VIF1_STAT_OFFSET},
};

u32 word(const Unit& u, u32 index) {
    u32 value;
    std::memcpy(&value, u.dataMemory + index * 4, 4);
    return value;
}

void send(const Unit& u, std::vector<u32> words) { u.decode(words.data(), u32(words.size())); }

class VifUnpackTest : public Vu1Test {};

struct FormatCase {
    const char* name;
    u32 cmd;
    bool zeroExtend;
    u32 data[4];
    u32 expected[4];
};

// One vector in each format into memory filled with 0xFF.
TEST_F(VifUnpackTest, EveryFormatWithSignOrZeroExtension) {
    const FormatCase cases[] = {
        {"S8 sign", S8, false, {0x88}, {0xffffff88, 0xffffff88, 0xffffff88, 0xffffff88}},
        {"S8 zero", S8, true, {0x88}, {0x88, 0x88, 0x88, 0x88}},
        {"S16 sign", S16, false, {0x8888}, {0xffff8888, 0xffff8888, 0xffff8888, 0xffff8888}},
        {"S16 zero", S16, true, {0x8888}, {0x8888, 0x8888, 0x8888, 0x8888}},
        {"S32", S32, false, {0x88888888}, {0x88888888, 0x88888888, 0x88888888, 0x88888888}},
        {"V2-8 sign", V2_8, false, {0x9988}, {0xffffff88, 0xffffff99, 0xffffff88, 0xffffff99}},
        {"V2-8 zero", V2_8, true, {0x9988}, {0x88, 0x99, 0x88, 0x99}},
        {"V2-16 sign", V2_16, false, {0x99998888}, {0xffff8888, 0xffff9999, 0xffff8888, 0xffff9999}},
        {"V2-16 zero", V2_16, true, {0x99998888}, {0x8888, 0x9999, 0x8888, 0x9999}},
        {"V2-32", V2_32, false, {0x88888888, 0x99999999}, {0x88888888, 0x99999999, 0x88888888, 0x99999999}},
        {"V3-8 sign", V3_8, false, {0xAA9988}, {0xffffff88, 0xffffff99, 0xffffffaa, 0}},
        {"V3-8 zero", V3_8, true, {0xAA9988}, {0x88, 0x99, 0xaa, 0}},
        {"V3-16 sign", V3_16, false, {0x99998888, 0xAAAA}, {0xffff8888, 0xffff9999, 0xffffaaaa, 0}},
        {"V3-16 zero", V3_16, true, {0x99998888, 0xAAAA}, {0x8888, 0x9999, 0xaaaa, 0}},
        {"V3-32", V3_32, false, {0x88888888, 0x99999999, 0xAAAAAAAA}, {0x88888888, 0x99999999, 0xaaaaaaaa, 0}},
        {"V4-8 sign", V4_8, false, {0xBBAA9988}, {0xffffff88, 0xffffff99, 0xffffffaa, 0xffffffbb}},
        {"V4-8 zero", V4_8, true, {0xBBAA9988}, {0x88, 0x99, 0xaa, 0xbb}},
        {"V4-16 sign", V4_16, false, {0x99998888, 0xBBBBAAAA}, {0xffff8888, 0xffff9999, 0xffffaaaa, 0xffffbbbb}},
        {"V4-16 zero", V4_16, true, {0x99998888, 0xBBBBAAAA}, {0x8888, 0x9999, 0xaaaa, 0xbbbb}},
        {"V4-32", V4_32, false, {0x88888888, 0x99999999, 0xAAAAAAAA, 0xBBBBBBBB},
         {0x88888888, 0x99999999, 0xaaaaaaaa, 0xbbbbbbbb}},
        {"V4-5", V4_5, false, {0xFFFF}, {0xf8, 0xf8, 0xf8, 0x80}},
        {"V4-5 fields", V4_5, false, {0x7C1F}, {0xf8, 0, 0xf8, 0}},
    };
    for (const Unit& u : UNITS) {
        for (const FormatCase& c : cases) {
            SetUp();
            SCOPED_TRACE(std::string(u.name) + " " + c.name);
            std::memset(u.dataMemory, 0xFF, 16);
            send(u, {VifCode(STCYCL, 0, 0x0404), VifCode(c.cmd, 1, c.zeroExtend ? USN : 0), c.data[0], c.data[1],
                     c.data[2], c.data[3]});
            for (u32 f = 0; f < 4; ++f) EXPECT_EQ(word(u, f), c.expected[f]) << "field " << f;
        }
    }
}

// Data words each format takes for 3 vectors: a MARK right after them
// must decode as a MARK.
TEST_F(VifUnpackTest, EachFormatTakesItsWordsRoundedUp) {
    const struct {
        u32 cmd;
        u32 words;
    } cases[] = {{S32, 3}, {S16, 2}, {S8, 1}, {V2_32, 6}, {V2_16, 3}, {V2_8, 2}, {V3_32, 9},
                 {V3_16, 5}, {V3_8, 3}, {V4_32, 12}, {V4_16, 6}, {V4_8, 3}, {V4_5, 2}};
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.cmd);
        std::vector<u32> stream{VifCode(STCYCL, 0, 0x0101), VifCode(c.cmd, 3, 0)};
        stream.insert(stream.end(), c.words, 0);
        stream.push_back(VifCode(MARK, 0, 0x77));
        send(UNITS[1], stream);
        EXPECT_EQ(SpecialAreaReadW(VIF1_MARK_OFFSET), 0x77u);
    }
}

struct MaskCase {
    const char* name;
    u32 mask;       // MASK, write row 0 only
    u32 mode;       // STMOD
    u32 expected[4];
    u32 rowAfter[4];
};

// One V4-32 vector {1, 2, 3, 4} with R = 0x10.., C0 = 0xC0 into memory of
// 0xEEEEEEEE, masked field by field.
TEST_F(VifUnpackTest, MaskFieldsUnderEachMode) {
    constexpr u32 E = 0xEEEEEEEE;
    const MaskCase cases[] = {
        {"data", 0x00, 0, {1, 2, 3, 4}, {0x10, 0x20, 0x30, 0x40}},
        {"row, column, protect, data", 0x39, 0, {0x10, 0xC0, E, 4}, {0x10, 0x20, 0x30, 0x40}},
        {"offset adds the row to data fields only", 0x39, 1, {0x10, 0xC0, E, 0x44}, {0x10, 0x20, 0x30, 0x40}},
        {"difference keeps the sums in the row", 0x00, 2, {0x11, 0x22, 0x33, 0x44}, {0x11, 0x22, 0x33, 0x44}},
        {"difference leaves masked fields' rows", 0xE4, 2, {0x11, 0x20, 0xC0, E}, {0x11, 0x20, 0x30, 0x40}},
        {"mode 3 adds nothing", 0x00, 3, {1, 2, 3, 4}, {0x10, 0x20, 0x30, 0x40}},
    };
    for (const Unit& u : UNITS) {
        for (const MaskCase& c : cases) {
            SetUp();
            SCOPED_TRACE(std::string(u.name) + " " + c.name);
            std::memset(u.dataMemory, 0xEE, 16);
            send(u, {VifCode(STROW, 0, 0), 0x10, 0x20, 0x30, 0x40, VifCode(STCOL, 0, 0), 0xC0, 0xC1, 0xC2, 0xC3,
                     VifCode(STMASK, 0, 0), c.mask, VifCode(STMOD, 0, c.mode), VifCode(STCYCL, 0, 0x0101),
                     VifCode(V4_32 | MASKED, 1, 0), 1, 2, 3, 4});
            for (u32 f = 0; f < 4; ++f) {
                EXPECT_EQ(word(u, f), c.expected[f]) << "field " << f;
                EXPECT_EQ(SpecialAreaReadW(u.registers + VIF_REG_R0 + 16 * f), c.rowAfter[f]) << "R" << f;
            }
        }
    }
}

// Without the CMD's mask bit MASK is ignored, but the mode still adds.
TEST_F(VifUnpackTest, UnmaskedUnpackIgnoresMaskButNotMode) {
    send(UNITS[1], {VifCode(STROW, 0, 0), 5, 5, 5, 5, VifCode(STMASK, 0, 0), 0xFFFFFFFF, VifCode(STMOD, 0, 1),
                    VifCode(STCYCL, 0, 0x0101), VifCode(V4_32, 1, 0), 1, 2, 3, 4});
    for (u32 f = 0; f < 4; ++f) EXPECT_EQ(word(UNITS[1], f), 6 + f);
}

// The console's writes of 8 V4-32 vectors with every field taken from the
// column register of its write row (MASK 0xAAAAAAAA, C = 1, 2, 3, 4): the x
// field of quadwords 0-63 in hexadecimal, as a console printed it.
struct CycleCase {
    u32 cl, wl;
    const char* vif0;
    const char* vif1;  // nullptr: as VIF0
};

std::string xFields(const Unit& u) {
    std::string s;
    for (u32 q = 0; q < 64; ++q) s += "0123456789abcdef"[word(u, q * 4) & 0xF];
    return s;
}

std::vector<u32> cycleStream(u32 cl, u32 wl, u32 dataWords) {
    std::vector<u32> s{0, VifCode(STCYCL, 0, (wl << 8) | cl), VifCode(STMASK, 0, 0), 0xAAAAAAAA, 0, 0, 0,
                       VifCode(STCOL, 0, 0), 1, 2, 3, 4, 0, 0, 0, VifCode(V4_32 | MASKED, 8, 0)};
    for (u32 i = 0; i < dataWords; ++i) s.push_back(i);
    return s;
}

const CycleCase CYCLE_CASES[] = {
    {0, 0, "1234444400000000000000000000000000000000000000000000000000000000", nullptr},
    {0, 3, "1231231200000000000000000000000000000000000000000000000000000000", nullptr},
    {1, 0, "1234444400000000000000000000000000000000000000000000000000000000", nullptr},
    {1, 1, "1111111100000000000000000000000000000000000000000000000000000000", nullptr},
    {1, 5, "1234412300000000000000000000000000000000000000000000000000000000", nullptr},
    {2, 1, "1010101010101010000000000000000000000000000000000000000000000000", nullptr},
    {3, 2, "1201201201200000000000000000000000000000000000000000000000000000", nullptr},
    {5, 4, "1234012340000000000000000000000000000000000000000000000000000000", nullptr},
    {7, 6, "1234440120000000000000000000000000000000000000000000000000000000", nullptr},
    {8, 1, "1000000010000000100000001000000010000000100000001000000010000000", nullptr},
    {8, 7, "1234444010000000000000000000000000000000000000000000000000000000", nullptr},
    {251, 0, "1234444400000000000000000000000000000000000000000000000000000000", nullptr},
    {251, 4, "1234000000000000000000000000000000000000000000000000000000000000", nullptr},
    // VU0's 256 quadwords wrap where VU1's 1024 do not.
    {253, 4, "4234000000000000000000000000000000000000000000000000000000000000",
     "1234000000000000000000000000000000000000000000000000000000000000"},
    {254, 3, "3230000000000000000000000000000000000000000000000000000000000000",
     "1230000000000000000000000000000000000000000000000000000000000000"},
    {255, 6, "2234440000000000000000000000000000000000000000000000000000000000",
     "1234440000000000000000000000000000000000000000000000000000000000"},
    {4, 251, "1234444400000000000000000000000000000000000000000000000000000000", nullptr},
};

TEST_F(VifUnpackTest, WriteCycleFillsSkipsAndWraps) {
    for (const Unit& u : UNITS) {
        for (const CycleCase& c : CYCLE_CASES) {
            SetUp();
            SCOPED_TRACE(std::string(u.name) + " cl " + std::to_string(c.cl) + " wl " + std::to_string(c.wl));
            send(u, cycleStream(c.cl, c.wl, 32));
            EXPECT_EQ(xFields(u), (u.dataMemory == VectorUnit1.DataMemory && c.vif1) ? c.vif1 : c.vif0);
            EXPECT_EQ(SpecialAreaReadW(u.registers + VIF_REG_CYCLE), (c.wl << 8) | c.cl);
            EXPECT_EQ(SpecialAreaReadW(u.registers) & VIF_STAT_VPS, 0u) << "done, not waiting";
        }
    }
}

// The same with the data split over two transfers: the UNPACK waits for
// its second half and writes as if it had come at once.
TEST_F(VifUnpackTest, WriteCycleAcrossTwoTransfers) {
    for (const Unit& u : UNITS) {
        for (const CycleCase& c : CYCLE_CASES) {
            if (c.cl > 8 || c.wl > 8) continue;
            SetUp();
            SCOPED_TRACE(std::string(u.name) + " cl " + std::to_string(c.cl) + " wl " + std::to_string(c.wl));
            send(u, cycleStream(c.cl, c.wl, 16));
            send(u, Counting(16, 16));
            EXPECT_EQ(xFields(u), c.vif0);
        }
    }
}

// Filling reads CL of every WL vectors from the data and writes the rest
// from the mask alone: with the mask off they keep memory.
TEST_F(VifUnpackTest, FillingTakesDataForTheFirstClRowsOnly) {
    const Unit& u = UNITS[1];
    std::vector<u32> stream{VifCode(STCYCL, 0, 0x0302), VifCode(V4_32, 6, 0)};
    const std::vector<u32> data = Counting(0x100, 16);
    stream.insert(stream.end(), data.begin(), data.end());
    stream.push_back(VifCode(MARK, 0, 0x55));
    std::memset(u.dataMemory, 0xAB, 6 * 16);
    send(u, stream);
    EXPECT_EQ(SpecialAreaReadW(VIF1_MARK_OFFSET), 0x55u) << "four vectors read, then the MARK";
    const u32 expectedX[6] = {0x100, 0x104, 0xABABABAB, 0x108, 0x10C, 0xABABABAB};
    for (u32 q = 0; q < 6; ++q) EXPECT_EQ(word(u, q * 4), expectedX[q]) << "quadword " << q;
}

// WL 0 means 256: with CL 1 one byte of S8 data fills 256 quadwords, each
// from the column register of its write row, as on the console.
TEST_F(VifUnpackTest, WlZeroFillsFromOneByte) {
    for (const Unit& u : UNITS) {
        SetUp();
        SCOPED_TRACE(u.name);
        std::memset(u.dataMemory, 0xFF, u.dataSize);
        send(u, {VifCode(STCOL, 0, 0), 0xFFEEDDCC, 0xBBAA9988, 0x77665544, 0x33221100, VifCode(STMASK, 0, 0),
                 0xAAAAAAAA, VifCode(STCYCL, 0, 0x0001), VifCode(S8 | MASKED, 0, 0), 0, VifCode(MARK, 0, 0x11)});
        EXPECT_EQ(word(u, 0), 0xffeeddccu);
        EXPECT_EQ(word(u, 1 * 4), 0xbbaa9988u);
        EXPECT_EQ(word(u, 2 * 4), 0x77665544u);
        EXPECT_EQ(word(u, 1023), 0x33221100u);
        if (u.dataSize > 4096) {
            EXPECT_EQ(word(u, 1024), 0xFFFFFFFFu) << "256 quadwords, no more";
        }
        EXPECT_EQ(SpecialAreaReadW(u.registers + VIF_REG_MARK), 0x11u) << "one word of data, then the MARK";
    }
}

}  // namespace
