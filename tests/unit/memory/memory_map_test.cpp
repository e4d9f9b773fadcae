// The decoded guest accesses: which store or device each address reaches, the
// widths, the device notices and the GS window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/debug_switches.h"
#include "ee/r5900_cpu.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "vu/vu_state.h"
#include "memory_fakes.h"
#include "support/test_support.h"

using memory_test::Calls;
using memory_test::EmuLineEquals;
using memory_test::FakeDevices;
using zorvan_test::EmuOutputContains;

namespace {

// Each test starts from a reset machine and then installs the fake devices. TearDown deletes them,
// so the device table they saved on construction is put back before the next test.
class MemoryMap : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        fakes_ = new FakeDevices();
    }
    void TearDown() override { delete fakes_; }

private:
    // Owned by the fixture. Tests that loop over cases also build their own FakeDevices inside the
    // loop, nested over this one.
    FakeDevices* fakes_ = nullptr;
};

// Builds a guest register with low in UD[0] and high in UD[1]. Narrower writes take their bytes
// from the low end, so Value128(word) is enough to feed a W write.
Reg128 Value128(u64 low, u64 high = 0) {
    Reg128 value{};
    value.UD[0] = low;
    value.UD[1] = high;
    return value;
}

// Word store with zero displacement that goes through the full decoder, so the address alone picks
// the store or device that receives it.
void WriteWord(u32 address, u32 word) { MipsMemoryWrite(Value128(word), DataType::W, address, 0); }

// Decoded read whose result is cut to its first eight bytes. Narrower widths come back
// zero-extended there, and the upper half of a DQ read is dropped.
u64 ReadLow64(DataType type, u64 address, s32 offset = 0) {
    Reg128 dest{};
    MipsMemoryRead(&dest, type, address, offset);
    return dest.UD[0];
}

// Reads a word straight from a host store, bypassing the address decoder. The raw accessor yields
// eight zero-extended bytes and the low four are kept; offsets past the store's size wrap inside
// it.
u32 StoreWord(const u8* store, u32 offset) {
    u64 value = 0;
    MipsMemoryReadW(store, &value, offset);
    return u32(value);
}

enum class Target { MainRam, Special, Bios, Spr, GsPlugin };

// Maps a case's target to its host store. The GS plugin has no store and yields nullptr, so
// callers must handle that target before using the result.
const u8* StoreOf(Target target) {
    switch (target) {
    case Target::MainRam: return MipsMemory;
    case Target::Special: return SpecialAreaMemory;
    case Target::Bios: return BiosMemory;
    case Target::Spr: return SPRMemory;
    case Target::GsPlugin: return nullptr;
    }
    return nullptr;
}

// A distinct nonzero word: finding it in one store and zero in the others shows exactly where an
// access landed.
constexpr u32 kWord = 0xCAFEF00D;

// ---- Where writes land.

struct WriteCase {
    // One write through the decoder, where address plus signed displacement is the effective
    // address. For example, 0x6FFFFFF0 + 0x20 = 0x70000010 gives scratchpad index 0x10. The
    // address is 64-bit so sign-extended kernel addresses can be fed in.
    const char* name;
    u64 address;
    s32 offset;
    Target target;
    u32 index;  // within the target store
};

// Main RAM rows give the index as the address masked to 32 MiB: 0x12001084 gives 0x00001084 and
// 0x9FBFFFFC gives 0x1BFFFFC. BIOS rows keep the low 22 bits, so 0xBFFFFFFA gives 0x3FFFFA.
const WriteCase kWriteCases[] = {
    {"main RAM", 0x00100000, 0, Target::MainRam, 0x00100000},
    {"main RAM mirror 0x20000000", 0x20100000, 0, Target::MainRam, 0x00100000},
    {"cached segment", 0x80100000, 0, Target::MainRam, 0x00100000},
    {"uncached segment", 0xA0100000, 0, Target::MainRam, 0x00100000},
    {"sign-extended 64-bit address", 0xFFFFFFFF80100000ull, 0, Target::MainRam, 0x00100000},
    {"negative displacement", 0x00100010, -16, Target::MainRam, 0x00100000},
    {"displacement crossing into the scratchpad", 0x6FFFFFF0, 0x20, Target::Spr, 0x10},
    {"scratchpad read alias is RAM for writes", 0x80000010, 0, Target::MainRam, 0x10},
    {"second scratchpad read alias is RAM for writes", 0xF0000010, 0, Target::MainRam, 0x10},
    {"scratchpad", 0x70000010, 0, Target::Spr, 0x10},
    {"past the scratchpad", 0x70004000, 0, Target::MainRam, 0x4000},
    {"past the VU memories", 0x11010000, 0, Target::MainRam, 0x01010000},
    {"special-area gap", 0x10001FF4, 0, Target::Special, 0x1FF4},
    {"GS window", 0x12000010, 0, Target::GsPlugin, 0},
    {"past the GS window", 0x12001084, 0, Target::MainRam, 0x00001084},
    {"BIOS window", 0x1FC00010, 0, Target::Bios, 0x10},
    {"cached segment just below the BIOS window", 0x9FBFFFFC, 0, Target::MainRam, 0x1BFFFFC},
    {"cached BIOS window start", 0x9FC00000, 0, Target::Bios, 0},
    {"cached BIOS window", 0x9FC00010, 0, Target::Bios, 0x10},
    {"uncached BIOS window", 0xBFC00010, 0, Target::Bios, 0x10},
    {"BIOS window end", 0xBFFFFFFA, 0, Target::Bios, 0x3FFFFA},
};

TEST_F(MemoryMap, WritesReachTheStoreOfTheirWindow) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a reset machine and its own fakes, so counts and store contents
        // from earlier cases are not expected to carry over.
        zorvan_test::ResetMachine();
        FakeDevices fakes;
        MipsMemoryWrite(Value128(kWord), DataType::W, c.address, c.offset);
        // The GS window has no store to inspect. The plugin must have been called exactly once,
        // and neither main RAM nor the GS register image may have picked up the word.
        if (c.target == Target::GsPlugin) {
            EXPECT_EQ(Calls().gsWrite32, 1);
            EXPECT_EQ(StoreWord(MipsMemory, 0x10), 0u);
            EXPECT_EQ(StoreWord(GSAreaMemory, 0x10), 0u);
            continue;
        }
        EXPECT_EQ(StoreWord(StoreOf(c.target), c.index), kWord);
        // The same word is nowhere else at that index.
        for (Target other : {Target::MainRam, Target::Special, Target::Bios, Target::Spr}) {
            if (other == c.target) continue;
            EXPECT_EQ(StoreWord(StoreOf(other), c.index), 0u);
        }
    }
}

// The BIOS windows end one byte short: their last byte goes to main RAM.
TEST_F(MemoryMap, LastByteOfTheBiosWindowIsMainRam) {
    MipsMemoryWrite(Value128(0x5A), DataType::B, 0x1FFFFFFF, 0);
    u64 ram = 0;
    // 0x1FFFFFFF masked to 32 MiB is RAM index 0x1FFFFFF, the last byte of the store.
    MipsMemoryReadB(MipsMemory, &ram, 0x1FFFFFF);
    EXPECT_EQ(ram, 0x5Au);
    EXPECT_EQ(BiosMemory[BIOS_AREA_SIZE - 1], 0u);
}

// ---- Where reads come from.

struct ReadCase {
    // One read through the decoder, with source and index naming the host store that must supply
    // the word. Some windows read from a different store than they write to: 0x1FC00000 and
    // 0x9FC00000 read main RAM, and the 0x80000000 and 0xF0000000 aliases read the scratchpad.
    const char* name;
    u32 address;
    Target source;
    u32 index;
};

// The 0x80000000 alias covers exactly 16 KiB: 0x80003FFF is still scratchpad byte 0x3FFF, while
// 0x80004000 is main RAM 0x4000.
const ReadCase kReadCases[] = {
    {"main RAM", 0x00100000, Target::MainRam, 0x00100000},
    {"mirror 0x30000000", 0x30100000, Target::MainRam, 0x00100000},
    {"scratchpad", 0x70000010, Target::Spr, 0x10},
    {"scratchpad alias 0xF0000000", 0xF0000010, Target::Spr, 0x10},
    {"scratchpad alias 0x80000000", 0x80000010, Target::Spr, 0x10},
    {"last byte of the 0x80000000 alias", 0x80003FFF, Target::Spr, 0x3FFF},
    {"just past the 0x80000000 alias", 0x80004000, Target::MainRam, 0x4000},
    {"cached BIOS window reads main RAM", 0x9FC00010, Target::MainRam, 0x1C00010},
    {"special area gap", 0x10001FF4, Target::Special, 0x1FF4},
    {"BIOS window reads main RAM", 0x1FC00010, Target::MainRam, 0x1C00010},
    {"past the VU memories", 0x11010000, Target::MainRam, 0x01010000},
};

TEST_F(MemoryMap, ReadsComeFromTheStoreOfTheirWindow) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        zorvan_test::ResetMachine();
        FakeDevices fakes;
        // A different word in each store at the index, so the source shows.
        MipsMemoryWriteW(MipsMemory, 0x11111111, c.index);
        MipsMemoryWriteW(SpecialAreaMemory, 0x22222222, c.index);
        MipsMemoryWriteW(BiosMemory, 0x33333333, c.index);
        MipsMemoryWriteW(SPRMemory, 0x44444444, c.index);
        EXPECT_EQ(ReadLow64(DataType::W, c.address), StoreWord(StoreOf(c.source), c.index));
    }
}

TEST_F(MemoryMap, WordStoredAtRamReadsBackAtEveryMirror) {
    // The word is written once through kuseg. The same RAM bytes must then appear at the
    // 0x20000000 mirror and in the cached and uncached segments.
    WriteWord(0x00100000, kWord);
    for (u32 mirror : {0x00100000u, 0x20100000u, 0x80100000u, 0xA0100000u}) {
        EXPECT_EQ(ReadLow64(DataType::W, mirror), kWord) << std::hex << mirror;
    }
}

TEST_F(MemoryMap, ScratchpadAliasWritesRamButReadsScratchpad) {
    // The scratchpad is primed with a different word so that a read through the alias can be told
    // apart from the RAM write.
    MipsMemoryWriteW(SPRMemory, 0x5C5C5C5C, 0x10);
    WriteWord(0x80000010, kWord);
    EXPECT_EQ(StoreWord(MipsMemory, 0x10), kWord);
    // Same address, other direction: reads through 0x80000000 take the scratchpad, while kuseg
    // 0x10 sees the RAM word.
    EXPECT_EQ(ReadLow64(DataType::W, 0x80000010), 0x5C5C5C5Cu);
    EXPECT_EQ(ReadLow64(DataType::W, 0x00000010), kWord);
}

TEST_F(MemoryMap, VuWindowPastTheMemoriesReportsEachAccess) {
    // 0x11010000 lies beyond the four VU memories. The access falls through to main RAM 0x01010000
    // and logs one line per direction.
    WriteWord(0x11010000, kWord);
    EXPECT_TRUE(EmuLineEquals("[ VU0 & VU1 MEMORY : WRITE ACCESS DETECTED ]\n"));
    EXPECT_EQ(ReadLow64(DataType::W, 0x11010000), kWord);
    EXPECT_TRUE(EmuLineEquals("[ VU0 & VU1 MEMORY : READ ACCESS DETECTED ]\n"));
    // Unlike an unknown width, this logging does not pause the CPU.
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
}

// The four VU memories: each address reaches its unit's store, VU0's 4 KiB
// repeat through their 16 KiB, and a quadword at a store's end wraps inside it.
TEST_F(MemoryMap, VuWindowReachesTheVectorUnits) {
    const struct {
        const char* name;
        u32 address;
        u8* store;
        u32 index;
    } cases[] = {
        {"VU0 micro", 0x11000010, VectorUnit0.MicroMemory, 0x10},
        {"VU0 micro repeats", 0x11003010, VectorUnit0.MicroMemory, 0x10},
        {"VU0 data", 0x11004FF0, VectorUnit0.DataMemory, 0xFF0},
        {"VU1 micro", 0x11008100, VectorUnit1.MicroMemory, 0x100},
        {"VU1 data end", 0x1100FFF0, VectorUnit1.DataMemory, 0x3FF0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A full quadword with distinct halves; the low half is checked directly in the unit's
        // store.
        MipsMemoryWrite(Value128(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull), DataType::DQ, c.address, 0);
        u64 low = 0;
        std::memcpy(&low, c.store + c.index, 8);
        EXPECT_EQ(low, 0x0123456789ABCDEFull);
        u8 read[16] = {};
        // Displacement -8 from address+8 gives back the case's address, which checks that the
        // offset is applied before decoding. The upper eight bytes must match the written high
        // half.
        MipsMemoryRead(read, DataType::DQ, c.address + 8, -8);
        u64 high = 0;
        std::memcpy(&high, read + 8, 8);
        EXPECT_EQ(high, 0xFEDCBA9876543210ull);
        // A halfword two bytes in covers bytes 2 and 3 of 0x0123456789ABCDEF in little-endian
        // order, 0xAB then 0x89, read as 0x89AB.
        EXPECT_EQ(ReadLow64(DataType::HW, c.address + 2), 0x89ABu);
        // Accesses inside the VU memories log nothing, unlike the window past them.
        EXPECT_TRUE(zorvan_test::Captured().emu.empty());
    }
    // A doubleword at the last bytes of VU0 data wraps to its start.
    MipsMemoryWrite(Value128(0x1122334455667788ull), DataType::DW, 0x11004FFC, 0);
    u32 first = 0;
    std::memcpy(&first, VectorUnit0.DataMemory, 4);
    EXPECT_EQ(first, 0x11223344u);
    EXPECT_EQ(MipsMemory[0x01004FFC], 0);
}

// ---- Widths.

struct WidthCase {
    // For widths up to DW, bytesCopied + bytesZeroed is 8, while DQ fills all 16. Bytes past that
    // sum must keep the caller's fill.
    DataType type;
    u32 bytesCopied;    // from the store into dest
    u32 bytesZeroed;    // zero extension after them (up to byte 8)
};

const WidthCase kWidthCases[] = {
    {DataType::DQ, 16, 0},
    {DataType::DW, 8, 0},
    {DataType::W, 4, 4},
    {DataType::HW, 2, 6},
    {DataType::B, 1, 7},
};

// One address per store that a plain access can reach, none of them a
// device register.
const u32 kWidthWindows[] = {0x00100000, 0x70000100, 0x80000100, 0x10001FF0};

TEST_F(MemoryMap, ReadsFillTheirWidthAndZeroExtendToEightBytes) {
    for (u32 address : kWidthWindows) {
        for (const WidthCase& c : kWidthCases) {
            SCOPED_TRACE(::testing::Message() << std::hex << address << " width " << c.bytesCopied);
            const Reg128 pattern = Value128(0x8877665544332211ull, 0xFFEEDDCCBBAA9988ull);
            // Reach the store through a full-width write of the same window.
            const u32 writeAddress = address == 0x80000100 ? 0x70000100 : address;
            MipsMemoryWrite(pattern, DataType::DQ, writeAddress, 0);
            u8 dest[16];
            // 0xEE marks bytes the read must not touch.
            std::memset(dest, 0xEE, sizeof dest);
            MipsMemoryRead(dest, c.type, address, 0);
            // Example for W: bytes 0..3 are 11 22 33 44, bytes 4..7 are zero, and bytes 8..15 stay
            // 0xEE.
            for (u32 i = 0; i < 16; ++i) {
                u8 expected = 0xEE;
                if (i < c.bytesCopied) expected = pattern.UB[i];
                else if (i < c.bytesCopied + c.bytesZeroed) expected = 0;
                EXPECT_EQ(dest[i], expected) << "byte " << i;
            }
        }
    }
}

TEST_F(MemoryMap, WritesStoreOnlyTheirWidth) {
    // The 0x80000100 alias is left out because its writes and reads reach different stores.
    for (u32 address : {0x00100000u, 0x70000100u, 0x10001FF0u}) {
        for (const WidthCase& c : kWidthCases) {
            SCOPED_TRACE(::testing::Message() << std::hex << address << " width " << c.bytesCopied);
            // Clear 16 bytes, then write all ones at the width under test. Reading the quadword
            // back shows exactly how many bytes the write stored.
            MipsMemoryWrite(Value128(0, 0), DataType::DQ, address, 0);
            MipsMemoryWrite(Value128(~0ull, ~0ull), c.type, address, 0);
            u8 stored[16];
            MipsMemoryRead(stored, DataType::DQ, address, 0);
            for (u32 i = 0; i < 16; ++i) EXPECT_EQ(stored[i], i < c.bytesCopied ? 0xFF : 0x00) << "byte " << i;
        }
    }
}

// ---- Width codes that do not exist.

struct UnhandledCase {
    // A width code cast from an integer that the map does not handle at that address, plus the
    // exact line the refusing handler must log. The GS window refuses HW reads and DQ writes, and
    // the BIOS window refuses HW and DQ writes.
    const char* name;
    bool write;
    u32 address;
    DataType type;
    const char* message;
};

const UnhandledCase kUnhandledCases[] = {
    {"main RAM read", false, 0x00100000, DataType(3), "Mem:Read DataType Not Handled\n"},
    {"main RAM write", true, 0x00100000, DataType(3), "Mem:Write DataType Not Handled\n"},
    {"mirror read", false, 0x80100000, DataType(0), "Mem:Read DataType Not Handled\n"},
    {"mirror write", true, 0xA0100000, DataType(32), "Mem:Write DataType Not Handled\n"},
    {"special read", false, 0x10001FF0, DataType(3), "MemSpecial:Read DataType Not Handled\n"},
    {"special write", true, 0x10001FF0, DataType(3), "MemSpecial:Write DataType Not Handled\n"},
    {"GS HW read", false, 0x12000000, DataType::HW, "MemGSArea:Read DataType Not Handled\n"},
    {"GS DQ write", true, 0x12000000, DataType::DQ, "MemGSArea:Write DataType Not Handled\n"},
    {"BIOS HW write", true, 0x1FC00000, DataType::HW, "MemBios:Write DataType Not Handled\n"},
    {"BIOS DQ write", true, 0xBFC00000, DataType::DQ, "MemBios:Write DataType Not Handled\n"},
    {"scratchpad read", false, 0x70000000, DataType(3), "MemSPR:Read DataType Not Handled\n"},
    {"scratchpad write", true, 0x70000000, DataType(3), "MemSPR:Write DataType Not Handled\n"},
};

TEST_F(MemoryMap, UnknownWidthReportsAndPauses) {
    for (const UnhandledCase& c : kUnhandledCases) {
        SCOPED_TRACE(c.name);
        zorvan_test::ResetMachine();
        FakeDevices fakes;
        u8 dest[16];
        // A refused read must leave every byte of the destination as it was.
        std::memset(dest, 0xEE, sizeof dest);
        if (c.write) {
            MipsMemoryWrite(Value128(~0ull, ~0ull), c.type, c.address, 0);
        } else {
            MipsMemoryRead(dest, c.type, c.address, 0);
            for (u8 byte : dest) EXPECT_EQ(byte, 0xEE);
        }
        EXPECT_TRUE(EmuLineEquals(c.message));
        // Besides logging, each refusal pauses the CPU.
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
        EXPECT_EQ(Calls().gsWrite32 + Calls().gsWrite64, 0);
        // A refused write stores nothing anywhere.
        EXPECT_EQ(StoreWord(MipsMemory, c.address & MAIN_RAM_MASK), 0u);
        EXPECT_EQ(StoreWord(SpecialAreaMemory, c.address & 0xFFFF), 0u);
        EXPECT_EQ(StoreWord(BiosMemory, c.address & 0x3FFFFF), 0u);
        EXPECT_EQ(StoreWord(SPRMemory, c.address & 0x3FFF), 0u);
    }
}

// The register image refuses the width, but its device still hears of the access.
TEST_F(MemoryMap, UnknownWidthInTheSpecialAreaStillNotifies) {
    // 0x10003000 is in the GIF range of the special area.
    MipsMemoryWrite(Value128(kWord), DataType(3), 0x10003000, 0);
    EXPECT_EQ(Ps2Bios.GifWriteNotice.Pending, 1);
    EXPECT_EQ(Calls().gif, 1);
    // The width was refused, so the register image keeps its zero even though the GIF notice
    // carries the access.
    EXPECT_EQ(SpecialAreaReadW(0x3000), 0u);
    u8 dest[16];
    std::memset(dest, 0xEE, sizeof dest);
    MipsMemoryRead(dest, DataType(3), 0x10003C00, 0);
    EXPECT_EQ(Ps2Bios.Vif1ReadNotice.Pending, 1);
    EXPECT_EQ(Calls().vif1, 1);
    // As with the write, the refused read leaves dest untouched while the VIF1 notice is still
    // posted and the device is called.
    EXPECT_EQ(dest[0], 0xEE);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
}

// ---- Device notices.

enum class Device { Timer, Ipu, Gif, Vif0, Vif1, Dma, Nobody };

// An offset inside the 64 KiB special area and the device whose notice it should raise. Nobody
// marks gaps that only store, and Ipu raises no notice but logs a line. The rows probe range ends;
// for example, 0x1FEF is still a timer offset, while 0x1FF4 is a gap.
struct NoticeCase {
    const char* name;
    u32 offset;
    Device device;
};

const NoticeCase kNoticeCases[] = {
    {"timer 0 count", 0x0000, Device::Timer},
    {"last timer offset", 0x1FEF, Device::Timer},
    {"gap after the timers", 0x1FF4, Device::Nobody},
    {"IPU", 0x2010, Device::Ipu},
    {"gap after the IPU", 0x2FF0, Device::Nobody},
    {"GIF", 0x3020, Device::Gif},
    {"gap after the GIF", 0x37F0, Device::Nobody},
    {"VIF0", 0x3800, Device::Vif0},
    {"VIF1", 0x3C00, Device::Vif1},
    {"last VIF1 offset", 0x3FEC, Device::Vif1},
    {"gap before DMA", 0x7FF0, Device::Nobody},
    {"DMA channel 2", 0xA000, Device::Dma},
    {"interrupt controller", 0xF000, Device::Dma},
};

// Returns nullptr for Ipu and Nobody, which have no notice record; the tests use this to choose
// the no-notice branch.
AccessNotice* WriteNoticeOf(Device device) {
    switch (device) {
    case Device::Timer: return &Ps2Bios.TimerWriteNotice;
    case Device::Gif: return &Ps2Bios.GifWriteNotice;
    case Device::Vif0: return &Ps2Bios.Vif0WriteNotice;
    case Device::Vif1: return &Ps2Bios.Vif1WriteNotice;
    case Device::Dma: return &Ps2Bios.DmaWriteNotice;
    default: return nullptr;
    }
}

// Same mapping for the read notices.
AccessNotice* ReadNoticeOf(Device device) {
    switch (device) {
    case Device::Timer: return &Ps2Bios.TimerReadNotice;
    case Device::Gif: return &Ps2Bios.GifReadNotice;
    case Device::Vif0: return &Ps2Bios.Vif0ReadNotice;
    case Device::Vif1: return &Ps2Bios.Vif1ReadNotice;
    case Device::Dma: return &Ps2Bios.DmaReadNotice;
    default: return nullptr;
    }
}

// Sums Pending over ten AccessNotice records read as an array starting at DmaWriteNotice. The
// tests compare the sum with 1 or 0 to show that no notice other than the expected one was posted.
int PendingNotices() {
    int pending = 0;
    const AccessNotice* notices = &Ps2Bios.DmaWriteNotice;
    for (int i = 0; i < 10; ++i) pending += notices[i].Pending;
    return pending;
}

// Call counts kept by the fake devices. Ipu and Nobody have no fake and give 0.
int DeviceCallsOf(Device device) {
    switch (device) {
    case Device::Timer: return Calls().timer;
    case Device::Gif: return Calls().gif;
    case Device::Vif0: return Calls().vif0;
    case Device::Vif1: return Calls().vif1;
    case Device::Dma: return Calls().dma;
    default: return 0;
    }
}

// The five device counters together; GS plugin calls and GS update calls are not included.
int AllDeviceCalls() { return Calls().timer + Calls().gif + Calls().vif0 + Calls().vif1 + Calls().dma; }

TEST_F(MemoryMap, SpecialAreaWritesStoreThenNotifyTheirDevice) {
    for (const NoticeCase& c : kNoticeCases) {
        SCOPED_TRACE(c.name);
        zorvan_test::ResetMachine();
        FakeDevices fakes;
        // Points the fake GIF's probe at this case's offset.
        Calls().gifProbeOffset = c.offset;
        const u64 written = 0x0123456789ABCDEFull;
        // A DW write, so the notice value shows that all 64 bits arrived, not just a word.
        MipsMemoryWrite(Value128(written), DataType::DW, SPECIAL_BASE + c.offset, 0);

        u64 stored = 0;
        // The register image is written in every case, whether the offset belongs to a device or a
        // gap.
        MipsMemoryReadDW(SpecialAreaMemory, &stored, c.offset);
        EXPECT_EQ(stored, written);
        if (AccessNotice* notice = WriteNoticeOf(c.device)) {
            EXPECT_EQ(notice->Pending, 1);
            EXPECT_EQ(notice->Offset, c.offset);
            EXPECT_EQ(notice->Value, written);
            EXPECT_EQ(PendingNotices(), 1);
            EXPECT_EQ(DeviceCallsOf(c.device), 1);
            EXPECT_EQ(AllDeviceCalls(), 1);
        } else {
            EXPECT_EQ(PendingNotices(), 0);
            EXPECT_EQ(AllDeviceCalls(), 0);
        }
        // Compared with whether the case is IPU, so this also checks that the line is absent for
        // every other offset.
        EXPECT_EQ(EmuLineEquals("[ IPU AREA : WRITE ACCESS DETECTED\n"), c.device == Device::Ipu);
    }
}

TEST_F(MemoryMap, SpecialAreaReadsNotifyTheirDevice) {
    for (const NoticeCase& c : kNoticeCases) {
        SCOPED_TRACE(c.name);
        zorvan_test::ResetMachine();
        FakeDevices fakes;
        // The register holds a doubleword but only a word is read. The low word 0x33334444 comes
        // back zero-extended and also becomes the notice's value.
        MipsMemoryWriteDW(SpecialAreaMemory, 0x1111222233334444ull, c.offset);
        u8 dest[16];
        std::memset(dest, 0xEE, sizeof dest);
        MipsMemoryRead(dest, DataType::W, SPECIAL_BASE + c.offset, 0);

        u64 low = 0;
        std::memcpy(&low, dest, 8);
        EXPECT_EQ(low, 0x33334444u);
        if (AccessNotice* notice = ReadNoticeOf(c.device)) {
            EXPECT_EQ(notice->Pending, 1);
            EXPECT_EQ(notice->Offset, c.offset);
            EXPECT_EQ(notice->Value, 0x33334444u);
            EXPECT_EQ(PendingNotices(), 1);
            // A DMA read is only posted; the controller sees it at its next update.
            EXPECT_EQ(DeviceCallsOf(c.device), c.device == Device::Dma ? 0 : 1);
        } else {
            EXPECT_EQ(PendingNotices(), 0);
            EXPECT_EQ(AllDeviceCalls(), 0);
        }
        EXPECT_EQ(EmuLineEquals("[ IPU AREA : READ ACCESS DETECTED ]\n"), c.device == Device::Ipu);
    }
}

TEST_F(MemoryMap, GifSeesTheWrittenWordWhenCalled) {
    // The probe is on the GIF register being written, and the fake must have seen kWord. This
    // shows the store happens before the device is called.
    Calls().gifProbeOffset = 0x3000;
    WriteWord(0x10003000, kWord);
    EXPECT_EQ(Calls().gif, 1);
    EXPECT_EQ(Calls().specialWordSeenByGif, kWord);
}

TEST_F(MemoryMap, ReadReturnsTheRegisterAsBeforeTheDeviceRan) {
    MipsMemoryWriteW(SpecialAreaMemory, 0x600DF00D, 0x3020);
    Calls().gifProbeOffset = 0x3020;
    // The fake GIF overwrites its register while it runs.
    Calls().gifScribbles = true;
    u8 dest[16];
    std::memset(dest, 0xEE, sizeof dest);
    MipsMemoryRead(dest, DataType::W, 0x10003020, 0);
    u64 low = 0;
    std::memcpy(&low, dest, 8);
    // The read returns the word stored before the call, so the value is taken before the device
    // runs; the 0xDEADDEAD found afterwards is what the fake left behind. dest[8] stays untouched
    // because only eight bytes are written.
    EXPECT_EQ(low, 0x600DF00Du);
    EXPECT_EQ(dest[8], 0xEE);
    EXPECT_EQ(Calls().gif, 1);
    EXPECT_EQ(Ps2Bios.GifReadNotice.Offset, 0x3020u);
    EXPECT_EQ(SpecialAreaReadW(0x3020), 0xDEADDEADu);
}

TEST_F(MemoryMap, TimerMayReplaceTheValueRead) {
    MipsMemoryWriteW(SpecialAreaMemory, 0x77, 0x0010);
    Calls().timerOverrides = true;
    // With the override on, the W read returns the fake's 64-bit value whole, while the notice
    // still records the stored word 0x77.
    EXPECT_EQ(ReadLow64(DataType::W, 0x10000010), memory_test::TIMER_OVERRIDE_VALUE);
    EXPECT_EQ(Ps2Bios.TimerReadNotice.Value, 0x77u);
    // A write is stored as written whatever the timer does with its slot.
    MipsMemoryWrite(Value128(0x99), DataType::W, 0x10000010, 0);
    EXPECT_EQ(SpecialAreaReadW(0x0010), 0x99u);
}

TEST_F(MemoryMap, EmptyDeviceEntriesAreSkipped) {
    // Empties every device entry; the fixture's FakeDevices puts the saved table back at TearDown.
    // GIF, DMA and GS writes and timer and GS reads still proceed without callbacks, GS reads
    // answer zero, and the notice and register image are still updated.
    MemoryDevices = {};
    WriteWord(0x10003000, kWord);
    WriteWord(0x1000A000, kWord);
    WriteWord(0x12000000, kWord);
    EXPECT_EQ(ReadLow64(DataType::W, 0x10000000), 0u);
    EXPECT_EQ(ReadLow64(DataType::DW, 0x12000000), 0u);
    EXPECT_EQ(Ps2Bios.GifWriteNotice.Pending, 1);
    EXPECT_EQ(SpecialAreaReadW(0x3000), kWord);
}

// ---- GS privileged registers.

TEST_F(MemoryMap, GsWindowWritesGoToThePluginWithTheFullAddress) {
    // The plugin is handed the full guest address 0x12000080, not an offset into the window.
    MipsMemoryWrite(Value128(0x1122334455667788ull), DataType::DW, 0x12000080, 0);
    EXPECT_EQ(Calls().gsWrite64, 1);
    EXPECT_EQ(Calls().gsAddress, 0x12000080u);
    EXPECT_EQ(Calls().gsValue, 0x1122334455667788ull);

    // A W write passes only the low 32 bits of the register, 0x55667788.
    MipsMemoryWrite(Value128(0x1122334455667788ull), DataType::W, 0x12001000, 0);
    EXPECT_EQ(Calls().gsWrite32, 1);
    EXPECT_EQ(Calls().gsAddress, 0x12001000u);
    EXPECT_EQ(Calls().gsValue, 0x55667788u);
    // The GS register image is never written through this window; the ASSERT stops at the first
    // nonzero byte.
    for (u32 i = 0; i < GS_AREA_SIZE; ++i) ASSERT_EQ(GSAreaMemory[i], 0) << i;
}

TEST_F(MemoryMap, GsWindowReadsComeFromThePlugin) {
    Calls().gsReadValue = 0xAABBCCDD11223344ull;
    // DW reads return the plugin's value whole; the W read two lines below keeps only its low 32
    // bits.
    EXPECT_EQ(ReadLow64(DataType::DW, 0x12000400), 0xAABBCCDD11223344ull);
    EXPECT_EQ(Calls().gsAddress, 0x12000400u);
    EXPECT_EQ(ReadLow64(DataType::W, 0x12000400), 0x11223344u);
    // 0x12000400 is not the CSR, so no vertical blank update runs.
    EXPECT_EQ(Calls().gsUpdate, 0);
}

TEST_F(MemoryMap, GsTraceLinesWhenSwitchedOn) {
    // The trace prints the PC as eight hex digits, and the address and value in hex without
    // leading zeros.
    MipsCpu.PC = 0x00100020;
    debug_gs = 1;
    Calls().gsReadValue = 0x42;
    MipsMemoryWrite(Value128(0x1234), DataType::DW, 0x12000000, 0);
    MipsMemoryWrite(Value128(0x5678), DataType::W, 0x12000010, 0);
    ReadLow64(DataType::DW, 0x12000020);
    ReadLow64(DataType::W, 0x12000030);
    // Tracing is switched off right after the four accesses, so later tests run without it.
    debug_gs = 0;
    EXPECT_TRUE(EmuLineEquals("00100020: GSwrite64 at 12000000 with 1234\n"));
    EXPECT_TRUE(EmuLineEquals("00100020: GSwrite32 at 12000010 with 5678\n"));
    EXPECT_TRUE(EmuLineEquals("00100020: GSread64 at 12000020 with 42\n"));
    EXPECT_TRUE(EmuLineEquals("00100020: GSread32 at 12000030 with 42\n"));
}

// expired is what the fake clock answers when the CSR is read. expected is the plugin's 0x100 with
// the bits the map ORs in. vblanks is how many vertical blanks the read must serve, as counted in
// GS update calls and in both Ps2Bios vertical-sync fields.
struct CsrCase {
    const char* name;
    DataType type;
    u32 address;
    u8 expired;
    u64 expected;
    int vblanks;
};

// A W read ORs in fewer bits than a DW read, 0x10C against 0x3210C. A register other than the CSR
// gets nothing, even when a blank is due.
const CsrCase kCsrCases[] = {
    {"DW while due", DataType::DW, GS_CSR_ADDRESS, 1, 0x100 | 0x3200C, 1},
    {"W while due", DataType::W, GS_CSR_ADDRESS, 1, 0x100 | 0x0C, 1},
    {"DW not due", DataType::DW, GS_CSR_ADDRESS, 0, 0x100, 0},
    {"other GS register while due", DataType::DW, 0x12001010, 1, 0x100, 0},
};

TEST_F(MemoryMap, CsrReadServesADueVerticalBlank) {
    for (const CsrCase& c : kCsrCases) {
        SCOPED_TRACE(c.name);
        zorvan_test::ResetMachine();
        FakeDevices fakes;
        Calls().gsReadValue = 0x100;
        Calls().csrVerticalBlank = c.expired;
        EXPECT_EQ(ReadLow64(c.type, c.address), c.expected);
        EXPECT_EQ(Calls().gsUpdate, c.vblanks);
        EXPECT_EQ(Ps2Bios.VSyncPending, u64(c.vblanks));
        EXPECT_EQ(Ps2Bios.VSyncByCsr, c.vblanks);
    }
}

// ---- Edges of the stores: bytes past the end wrap to the start of the same store.

TEST_F(MemoryMap, AccessesRunningPastAStoreEndWrapWithinIt) {
    // Bytes 0x11..0x88 in the low half and 0x88..0xFF in the high half, so every wrapped word is
    // recognisable.
    const Reg128 pattern = Value128(0x8877665544332211ull, 0xFFEEDDCCBBAA9988ull);

    // A DW at the last four bytes of main RAM keeps 0x44332211 at the end and wraps 0x88776655 to
    // byte 0. The cached mirror then reads the pair back whole.
    MipsMemoryWrite(pattern, DataType::DW, 0x01FFFFFC, 0);
    EXPECT_EQ(StoreWord(MipsMemory, 0x1FFFFFC), 0x44332211u);
    EXPECT_EQ(StoreWord(MipsMemory, 0), 0x88776655u);
    EXPECT_EQ(ReadLow64(DataType::DW, 0x81FFFFFC), 0x8877665544332211ull);

    // A DQ eight bytes before the scratchpad end wraps its high half to scratchpad byte 0; it is
    // read back through the 0xF0000000 alias.
    MipsMemoryWrite(pattern, DataType::DQ, 0x70003FF8, 0);
    Reg128 back{};
    MipsMemoryRead(&back, DataType::DQ, 0xF0003FF8, 0);
    EXPECT_EQ(back.UD[0], pattern.UD[0]);
    EXPECT_EQ(back.UD[1], pattern.UD[1]);
    EXPECT_EQ(StoreWord(SPRMemory, 0), 0xBBAA9988u);

    // 0x1FFFFFFC is still BIOS, so the whole doubleword goes there and its upper word wraps to
    // BIOS offset 0. This happens even though window byte 0x1FFFFFFF itself belongs to main RAM.
    MipsMemoryWrite(pattern, DataType::DW, 0x1FFFFFFC, 0);
    EXPECT_EQ(StoreWord(BiosMemory, 0), 0x88776655u);

    // In the special area the upper half wraps to offset 0, and the DMA notice records the
    // starting offset 0xFFF8.
    MipsMemoryWrite(pattern, DataType::DQ, 0x1000FFF8, 0);
    EXPECT_EQ(SpecialAreaReadW(0), 0xBBAA9988u);
    EXPECT_EQ(Ps2Bios.DmaWriteNotice.Offset, 0xFFF8u);
}

TEST_F(MemoryMap, MissingStoresReadZerosAndDropWrites) {
    // The three stores are saved and nulled, then put back at the end. Only EXPECTs run in
    // between, so the restore is always reached.
    u8* const savedRam = MipsMemory;
    u8* const savedSpr = SPRMemory;
    u8* const savedSpecial = SpecialAreaMemory;
    MipsMemory = nullptr;
    SPRMemory = nullptr;
    SpecialAreaMemory = nullptr;
    // 0x80000000 writes to the nulled RAM and reads the nulled scratchpad; 0x10003000 also reaches
    // the GIF fake.
    for (u32 address : {0x00100000u, 0x01FFFFFCu, 0x70000000u, 0x80000000u, 0x10003000u}) {
        SCOPED_TRACE(::testing::Message() << std::hex << address);
        MipsMemoryWrite(Value128(~0ull, ~0ull), DataType::DQ, address, 0);
        u8 dest[16];
        std::memset(dest, 0xEE, sizeof dest);
        MipsMemoryRead(dest, DataType::W, address, 0);
        // Eight zero bytes, as from a zero-extended read, while byte 8 keeps its fill.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(dest[i], 0);
        EXPECT_EQ(dest[8], 0xEE);
    }
    u8 block[8];
    std::memset(block, 0xEE, sizeof block);
    // With main RAM gone, the copy in is dropped and the copy out fills the block with zeros.
    CopyToMainRam(0x100, block, sizeof block);
    CopyFromMainRam(block, 0x100, sizeof block);
    for (u8 byte : block) EXPECT_EQ(byte, 0);
    MipsMemory = savedRam;
    SPRMemory = savedSpr;
    SpecialAreaMemory = savedSpecial;
    // A missing store is not treated as an error: the CPU keeps running.
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
}

}  // namespace
