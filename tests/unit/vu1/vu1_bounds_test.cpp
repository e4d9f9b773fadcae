// Hostile inputs for every bound of VIF1 and VU1: guest-chosen addresses,
// counts and microprograms never reach outside VU1's memories or the words
// handed to the decoder. The decoder's input sits against a guard page, so
// a read past it ends the test; the sanitizer build watches the rest.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"
#include "support/test_support.h"
#include "unit/vu1/vu1_test_support.h"
#include "vu/VIF_main.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/vu_state.h"

using namespace vu1_test;
using zorvan_test::EmuOutputContains;

namespace {

constexpr u32 MPG = 0x4A, DIRECT = 0x50, UNPACK = 0x6C, MSCAL = 0x14, MARK = 0x07;

// Words placed so that the last one ends exactly where an unreadable page begins.
class GuardedWords {
public:
    explicit GuardedWords(const std::vector<u32>& words) {
        page_ = size_t(sysconf(_SC_PAGESIZE));
        bytes_ = ((words.size() * 4 + page_ - 1) / page_) * page_;
        base_ = static_cast<u8*>(mmap(nullptr, bytes_ + page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        EXPECT_NE(base_, MAP_FAILED);
        mprotect(base_ + bytes_, page_, PROT_NONE);
        data_ = reinterpret_cast<u32*>(base_ + bytes_) - words.size();
        std::memcpy(data_, words.data(), words.size() * 4);
        count_ = u32(words.size());
    }
    ~GuardedWords() { munmap(base_, bytes_ + page_); }
    const u32* data() const { return data_; }
    u32 count() const { return count_; }

private:
    size_t page_ = 0, bytes_ = 0;
    u8* base_ = nullptr;
    u32* data_ = nullptr;
    u32 count_ = 0;
};

bool TailUntouched() {
    for (u32 i = VU1_MEMORY_SIZE; i < sizeof VectorUnit1.DataMemory; ++i) {
        if (VectorUnit1.DataMemory[i] != 0) return false;
    }
    return true;
}

u32 dataWord(u32 byte) {
    u32 value;
    std::memcpy(&value, VectorUnit1.DataMemory + byte, 4);
    return value;
}

class Vu1BoundsTest : public Vu1Test {};

struct ShortDataCase {
    const char* name;
    std::vector<u32> words;
};

// Each command's data runs one quadword (or pair) past the words handed in:
// the decoder reads none of the missing words, waits, and finishes the
// command when the next transfer brings them.
TEST_F(Vu1BoundsTest, DataPastTheTransferWaitsForTheNext) {
    const ShortDataCase cases[] = {
        {"MPG", {VifCode(MARK, 0, 1), VifCode(MPG, 2, 0), 1, 2, 3}},
        {"MPG NUM 0", {VifCode(MARK, 0, 1), VifCode(MPG, 0, 0), 1, 2, 3, 4}},
        {"DIRECT", {VifCode(MARK, 0, 1), VifCode(DIRECT, 0, 2), 1, 2, 3, 4, 5, 6, 7}},
        {"DIRECT 0", {VifCode(MARK, 0, 1), VifCode(DIRECT, 0, 0), 1, 2, 3, 4}},
        {"UNPACK", {VifCode(MARK, 0, 1), VifCode(UNPACK, 2, 0), 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const ShortDataCase& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        SpecialAreaWriteW(VIF1_CYCLE_OFFSET, 0x0404);
        GuardedWords words(c.words);
        VIF1Transfer(words.data(), words.count());
        EXPECT_EQ(SpecialAreaReadW(VIF1_MARK_OFFSET), 1u);
        EXPECT_TRUE(Recorded().empty());
        EXPECT_EQ(VectorUnit1.MicroMemory[0], 0u);
        EXPECT_EQ(dataWord(0), 0u);
        EXPECT_EQ(SpecialAreaReadW(VIF1_STAT_OFFSET) & VIF_STAT_VPS, VIF_STAT_VPS_WAITING);
        EXPECT_EQ(SpecialAreaReadW(VIF1_STAT_OFFSET + VIF_REG_CODE), c.words[1]);

        // The rest, then a MARK that runs only once the command is done.
        const u32 missing = Vif1Decoder.dataWords - u32(c.words.size() - 2);
        std::vector<u32> rest(missing, 0x99);
        rest.push_back(VifCode(MARK, 0, 2));
        GuardedWords more(rest);
        VIF1Transfer(more.data(), more.count());
        EXPECT_EQ(SpecialAreaReadW(VIF1_MARK_OFFSET), 2u);
        EXPECT_EQ(SpecialAreaReadW(VIF1_STAT_OFFSET) & VIF_STAT_VPS, 0u);
        EXPECT_FALSE(Vif1Decoder.waiting);
        const bool direct = VifCmd(c.words[1]) == DIRECT;
        EXPECT_EQ(Recorded().size(), direct ? 1u : 0u);
        if (VifCmd(c.words[1]) == MPG) {
            EXPECT_EQ(VectorUnit1.MicroMemory[0], 1u);
        }
        if (VifCmd(c.words[1]) == UNPACK) {
            EXPECT_EQ(dataWord(28), 0x99u);
        }
    }
}

// MPG's IMMEDIATE names any of VU1's 2048 pairs and wraps past the last.
TEST_F(Vu1BoundsTest, MpgAtTheHighestAddressStaysInside) {
    std::vector<u32> words{VifCode(MPG, 0, 0xFFFF)};
    for (u32 i = 0; i < 512; ++i) words.push_back(0x1000 + i);
    GuardedWords guarded(words);
    VIF1Transfer(guarded.data(), guarded.count());
    u32 first, last;
    std::memcpy(&first, VectorUnit1.MicroMemory + 0x7FF * 8, 4);
    std::memcpy(&last, VectorUnit1.MicroMemory + 254 * 8 + 4, 4);
    EXPECT_EQ(first, 0x1000u);
    EXPECT_EQ(last, 0x1000u + 511);
}

// IMMEDIATE + TOPS names a quadword anywhere; the unpack wraps at the end of
// data memory and goes on at its start.
TEST_F(Vu1BoundsTest, UnpackWrapsAtTheEndOfDataMemory) {
    SpecialAreaWriteW(VIF1_CYCLE_OFFSET, 0x0404);
    SpecialAreaWriteW(VIF1_TOPS_OFFSET, 0xFFFFFFFF);
    std::vector<u32> words{VifCode(UNPACK, 3, 0x83FF)};
    for (u32 i = 0; i < 12; ++i) words.push_back(0x500 + i);
    GuardedWords guarded(words);
    VIF1Transfer(guarded.data(), guarded.count());
    EXPECT_EQ(dataWord(0x3FE0), 0x500u);  // (0x3FF + 0xFFFFFFFF) mod 1024 = 0x3FE
    EXPECT_EQ(dataWord(0x3FF0), 0x504u);
    EXPECT_EQ(dataWord(0x0000), 0x508u);
    EXPECT_TRUE(TailUntouched());
}

TEST_F(Vu1BoundsTest, MscalWrapsTheMicroPc) {
    PutPairs(0x3FF8 / 8, {{LOWER_NOP, UPPER_NOP | E_BIT}});
    PutPairs(0, {{Imm15(0x08, 1, 1, 5), UPPER_NOP}});
    const u32 code = VifCode(MSCAL, 0, 0xFFFF);
    VIF1Transfer(&code, 1);
    EXPECT_EQ(Vi(1), 5u) << "ran 0x3FF8, then the extra pair from the start of micro memory";
}

struct AddressCase {
    const char* name;
    Pair pair;
    u32 vi;          // value of VI01 before
    u32 wordAt;      // data-memory byte that must hold the stored value
};

// Every data-memory address wraps at 16 KiB, whatever the guest computed.
TEST_F(Vu1BoundsTest, DataMemoryAddressesWrap) {
    const AddressCase cases[] = {
        {"SQ at 64 KiB - 16", {Lower(0x01, 0x8, 1, 2, 0x3FF), UPPER_NOP}, 0xFC00, 0x3FF0},
        {"SQI at index 0xFFF", {LowerSub(1, 0x0D, 0x8, 1, 2), UPPER_NOP}, 0xFFF, 0x3FF0},
        {"SQD below zero", {LowerSub(3, 0x0D, 0x8, 1, 2), UPPER_NOP}, 0, 0x3FF0},
        {"ISW far above", {Lower(0x05, 0x8, 3, 1, 0x3FF), UPPER_NOP}, 0xFFFF, 0x3FE0},
        {"ISWR at the top", {LowerSub(3, 0x0F, 0x8, 3, 1), UPPER_NOP}, 0xFFFF, 0x3FF0},
    };
    for (const AddressCase& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        SetVi(1, c.vi);
        SetVi(3, 0x7777);
        VectorUnit1.VF[2].UW[0] = 0x7777;
        PutPairs(0, {c.pair, {LOWER_NOP, UPPER_NOP | E_BIT}, {LOWER_NOP, UPPER_NOP}});
        RunMicroprogram();
        EXPECT_EQ(dataWord(c.wordAt), 0x7777u);
        EXPECT_TRUE(TailUntouched());
    }
}

TEST_F(Vu1BoundsTest, LoadsWrapToo) {
    const u32 word = 0x1234;
    std::memcpy(VectorUnit1.DataMemory + 0x3FF0, &word, 4);
    std::memcpy(VectorUnit1.DataMemory + 0x10, &word, 4);
    SetVi(1, 0xFFFF);
    SetVi(2, 0x0400);
    PutPairs(0, {{Lower(0x00, 0x8, 5, 1, 0), UPPER_NOP},         // LQ (0xFFFF) -> 0x3FF0
                 {Lower(0x04, 0x8, 6, 2, 1), UPPER_NOP},         // ILW (0x400 + 1) -> 0x10
                 {LowerSub(0, 0x0D, 0x8, 7, 1), UPPER_NOP},      // LQI (0xFFFF) -> 0x3FF0
                 {LowerSub(2, 0x0F, 0x8, 8, 1), UPPER_NOP},      // ILWR (0) after LQI wrapped VI01 to 0
                 {LOWER_NOP, UPPER_NOP | E_BIT}, {LOWER_NOP, UPPER_NOP}});
    RunMicroprogram();
    EXPECT_EQ(VectorUnit1.VF[5].UW[0], 0x1234u);
    EXPECT_EQ(Vi(6), 0x1234u);
    EXPECT_EQ(VectorUnit1.VF[7].UW[0], 0x1234u);
    EXPECT_EQ(Vi(1), 0u);
    EXPECT_EQ(Vi(8), 0u);
}

// A GIF tag of NLOOP items in PACKED mode with one descriptor, EOP set.
void PutGifTag(u32 quadword, u32 nloop, bool eop) {
    const u32 tag[4] = {nloop | (eop ? 0x8000u : 0), 1u << 28, 0xE, 0};
    std::memcpy(VectorUnit1.DataMemory + quadword * 16, tag, 16);
}

TEST_F(Vu1BoundsTest, XgkickInPlaceWhenThePacketFits) {
    PutGifTag(0x10, 2, true);
    SetVi(1, 0x10 + 1024 * 5);  // the cell's upper bits name the same quadword
    PutPairs(0, {{LowerSub(0, 0x1B, 0, 0, 1), UPPER_NOP | E_BIT}, {LOWER_NOP, UPPER_NOP}});
    RunMicroprogram();
    auto blocks = Recorded();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].entry, 2);
    EXPECT_EQ(blocks[0].pointer, reinterpret_cast<const u32*>(VectorUnit1.DataMemory + 256));
    EXPECT_EQ(blocks[0].quadwords, 3u);
}

// A packet starting in the last quadword wraps to the start of data memory;
// the plugin gets it in order, from a copy.
TEST_F(Vu1BoundsTest, XgkickWrapsAPacketPastTheEnd) {
    PutGifTag(1023, 2, false);
    const u32 item0[4] = {0xA0, 0, 0, 0}, item1[4] = {0xA1, 0, 0, 0};
    std::memcpy(VectorUnit1.DataMemory + 0, item0, 16);
    std::memcpy(VectorUnit1.DataMemory + 16, item1, 16);
    PutGifTag(2, 1, true);
    SetVi(1, 1023);
    PutPairs(0, {{LowerSub(0, 0x1B, 0, 0, 1), UPPER_NOP | E_BIT}, {LOWER_NOP, UPPER_NOP}});
    RunMicroprogram();
    auto blocks = Recorded();
    ASSERT_EQ(blocks.size(), 1u);
    const u8* pointer = reinterpret_cast<const u8*>(blocks[0].pointer);
    EXPECT_TRUE(pointer < VectorUnit1.DataMemory || pointer >= VectorUnit1.DataMemory + sizeof VectorUnit1.DataMemory);
    ASSERT_EQ(blocks[0].quadwords, 5u);
    EXPECT_EQ(blocks[0].words[4], 0xA0u);
    EXPECT_EQ(blocks[0].words[8], 0xA1u);
    EXPECT_EQ(blocks[0].words[12], 0x8001u);
}

// Without EOP anywhere the plugin may read a whole data memory: from any
// quadword but the first, that is a wrapped copy.
TEST_F(Vu1BoundsTest, XgkickWithoutEndOfPacketReadsOneMemoryInOrder) {
    SetVi(1, 1000);
    PutGifTag(1000, 0, false);
    PutPairs(0, {{LowerSub(0, 0x1B, 0, 0, 1), UPPER_NOP | E_BIT}, {LOWER_NOP, UPPER_NOP}});
    RunMicroprogram();
    auto blocks = Recorded();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].quadwords, 1024u);
    EXPECT_EQ(blocks[0].words[0], 0u);
    EXPECT_NE(reinterpret_cast<const u8*>(blocks[0].pointer), VectorUnit1.DataMemory + 1000 * 16);
}

// One start runs at most one run-loop turn's slice of pairs; the program
// stays running for the turns after it.
TEST_F(Vu1BoundsTest, EndlessMicroprogramRunsOneSliceAStart) {
    // B to itself with a NOP delay slot.
    PutPairs(0, {{Lower(0x20, 0, 0, 0, u32(-1)), UPPER_NOP}, {LOWER_NOP, UPPER_NOP}});
    const u64 before = MipsCpu.InstrNumber;
    RunMicroprogram();
    EXPECT_EQ(MipsCpu.InstrNumber - before, VU_PAIR_SLICE);
    EXPECT_TRUE(Vu1Busy());
    EXPECT_TRUE(zorvan_test::Captured().emu.empty());
}

// The rest of the transfer that started it goes on as far as VU1 lets it:
// the DIRECT after MSCAL goes to the GS and the channel ends, with VU1 busy.
TEST_F(Vu1BoundsTest, EndlessMicroprogramLetsItsTransferGoOn) {
    PutPairs(0, {{Lower(0x20, 0, 0, 0, u32(-1)), UPPER_NOP}, {LOWER_NOP, UPPER_NOP}});
    const std::vector<u32> words{VifCode(MSCAL, 0, 0), VifCode(0, 0, 0), VifCode(0, 0, 0), VifCode(DIRECT, 0, 1),
                                 1, 2, 3, 4};
    PutWords(0x2000, words);
    GuestWriteW(0x10009010, 0x2000);
    GuestWriteW(0x10009020, 2);
    GuestWriteW(0x10009000, 0x101);
    EXPECT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(GuestReadW(0x10009000), 0x001u);
    EXPECT_TRUE(Vu1Busy());
}

// Every pair a branch whose delay slot is the next branch: nesting is cut.
TEST_F(Vu1BoundsTest, BranchesInDelaySlotsAreBounded) {
    std::vector<Pair> pairs(2048, Pair{Lower(0x20, 0, 0, 0, 0), UPPER_NOP});
    PutPairs(0, pairs);
    RunMicroprogram();
    EXPECT_TRUE(EmuOutputContains("VU1: branches nested 16 deep in delay slots"));
}

// A normal-mode transfer whose QWC runs past the end of main RAM is cut there.
TEST_F(Vu1BoundsTest, NormalTransferStopsAtTheEndOfMainRam) {
    const u32 last = MAIN_RAM_SIZE - 16;
    PutWords(last, {0, 0, 0, VifCode(DIRECT, 0, 1)});
    GuestWriteW(0x10009010, last);
    GuestWriteW(0x10009020, 0xFFFF);
    GuestWriteW(0x10009000, 0x101);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(SpecialAreaReadW(VIF1_STAT_OFFSET) & VIF_STAT_VPS, VIF_STAT_VPS_WAITING);
}

}  // namespace
