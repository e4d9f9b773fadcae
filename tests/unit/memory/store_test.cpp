// The five stores: allocation, the raw accessors, the block copies, and the
// bounds that keep every access inside its host buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"
#include "memory_fakes.h"
#include "support/test_support.h"

using memory_test::EmuLineEquals;

namespace {

class Stores : public ::testing::Test {
protected:
    // Only a reset; no fake devices are installed for these tests.
    void SetUp() override { zorvan_test::ResetMachine(); }
};

struct StoreCase {
    const char* name;
    // Address of the global store pointer, so a test can both reach the store and swap it for
    // another buffer.
    u8** slot;
    u32 size;
};

const StoreCase kStores[] = {
    {"main RAM", &MipsMemory, MAIN_RAM_SIZE},
    {"special area", &SpecialAreaMemory, SPECIAL_AREA_SIZE},
    {"GS area", &GSAreaMemory, GS_AREA_SIZE},
    {"BIOS", &BiosMemory, BIOS_AREA_SIZE},
    {"scratchpad", &SPRMemory, SPR_SIZE},
};

TEST_F(Stores, RawAccessorsWrapAtTheEndOfEachStore) {
    for (const StoreCase& c : kStores) {
        SCOPED_TRACE(c.name);
        u8* store = *c.slot;
        // A DW at size-4 puts bytes 11..44 in the last four bytes and wraps 55..88 to bytes 0..3.
        MipsMemoryWriteDW(store, 0x8877665544332211ull, c.size - 4);
        EXPECT_EQ(store[c.size - 4], 0x11);
        EXPECT_EQ(store[c.size - 1], 0x44);
        EXPECT_EQ(store[0], 0x55);
        EXPECT_EQ(store[3], 0x88);

        u8 dest[16];
        std::memset(dest, 0xEE, sizeof dest);
        // A DQ read from the same offset reassembles the eight bytes; only its low half is
        // checked.
        MipsMemoryReadDQ(store, dest, c.size - 4);
        u64 low = 0;
        std::memcpy(&low, dest, 8);
        EXPECT_EQ(low, 0x8877665544332211ull);

        // Offsets beyond the store are taken modulo its size.
        MipsMemoryWriteW(store, 0xA1B2C3D4, c.size + 0x10);
        u64 word = 0;
        MipsMemoryReadW(store, &word, 0x10);
        EXPECT_EQ(word, 0xA1B2C3D4u);
    }
}

TEST_F(Stores, RawReadsZeroExtendToEightBytes) {
    MipsMemoryWriteDW(SPRMemory, 0x8877665544332211ull, 0x20);
    struct Case {
        // Every raw reader takes store, destination and offset, and writes eight bytes holding the
        // zero-extended value. For example, HW gives 0x2211 followed by six zero bytes.
        void (*read)(const u8*, void*, u32);
        u64 expected;
    };
    const Case cases[] = {
        {MipsMemoryReadDW, 0x8877665544332211ull},
        {MipsMemoryReadW, 0x44332211},
        {MipsMemoryReadHW, 0x2211},
        {MipsMemoryReadB, 0x11},
    };
    for (const Case& c : cases) {
        u8 dest[16];
        std::memset(dest, 0xEE, sizeof dest);
        c.read(SPRMemory, dest, 0x20);
        u64 low = 0;
        std::memcpy(&low, dest, 8);
        EXPECT_EQ(low, c.expected);
        // Bytes 8..15 stay at the fill: raw reads never write past eight bytes.
        for (int i = 8; i < 16; ++i) EXPECT_EQ(dest[i], 0xEE);
    }
}

TEST_F(Stores, RawWritesStoreOnlyTheirWidth) {
    // An odd offset is accepted. The halfword lands little-endian at 0x101 and 0x102, and its
    // neighbours stay untouched.
    MipsMemoryWriteHW(MipsMemory, 0xBEEF, 0x101);
    MipsMemoryWriteB(MipsMemory, 0x7F, 0x200);
    EXPECT_EQ(MipsMemory[0x100], 0);
    EXPECT_EQ(MipsMemory[0x101], 0xEF);
    EXPECT_EQ(MipsMemory[0x102], 0xBE);
    EXPECT_EQ(MipsMemory[0x103], 0);
    EXPECT_EQ(MipsMemory[0x200], 0x7F);
    EXPECT_EQ(MipsMemory[0x201], 0);
}

// A pointer inside a store counts from the store's start, so it wraps there too.
TEST_F(Stores, PointerInsideAStoreStaysInThatStore) {
    // SPRMemory + 0x3FF0 is offset 0x3FF0 into the scratchpad. Adding 0x10 reaches 0x4000, which
    // wraps to scratchpad byte 0.
    MipsMemoryWriteW(SPRMemory + 0x3FF0, 0x11223344, 0x10);
    EXPECT_EQ(SPRMemory[0], 0x44);
    u64 word = 0;
    // The offset counts from the start of main RAM, so this reads byte 0x104, which is expected to
    // be zero here.
    MipsMemoryReadW(MipsMemory + 0x100, &word, 4);
    EXPECT_EQ(word, 0u);
    MipsMemoryWriteW(MipsMemory + 0x100, 0x55, 4);
    EXPECT_EQ(MipsMemory[0x104], 0x55);
}

TEST_F(Stores, PointerOutsideEveryStoreReadsZerosAndDropsWrites) {
    u8 foreign[32];
    std::memset(foreign, 0xEE, sizeof foreign);
    // A stack buffer belongs to no store: the write leaves it untouched, and the read gives eight
    // zero bytes.
    MipsMemoryWriteDW(foreign, 0, 0);
    for (u8 byte : foreign) EXPECT_EQ(byte, 0xEE);
    u8 dest[8];
    std::memset(dest, 0xEE, sizeof dest);
    MipsMemoryReadDW(foreign, dest, 0);
    for (u8 byte : dest) EXPECT_EQ(byte, 0);
}

// Each store is swapped for a buffer with guard bytes around it; accesses at
// and beyond its edges must leave the guards alone.
TEST_F(Stores, EdgeAccessesNeverTouchMemoryOutsideTheStore) {
    constexpr u32 kGuard = 64;
    constexpr u8 kGuardByte = 0xA5;
    for (const StoreCase& c : kStores) {
        SCOPED_TRACE(c.name);
        // 64 guard bytes of 0xA5 on each side, with the store itself starting zeroed.
        std::vector<u8> buffer(c.size + 2 * kGuard, kGuardByte);
        std::memset(buffer.data() + kGuard, 0, c.size);
        u8* const saved = *c.slot;
        *c.slot = buffer.data() + kGuard;

        const Reg128 ones = {{~0ull, ~0ull}};
        Reg128 dest{};
        // Raw DW writes and DQ reads start 1 to 16 bytes before the end, so each one runs past it
        // at a different point.
        for (u32 back = 1; back <= 16; ++back) {
            MipsMemoryWriteDW(*c.slot, ~0ull, c.size - back);
            MipsMemoryReadDQ(*c.slot, &dest, c.size - back);
        }
        // Decoded accesses at the last bytes of each guest window.
        for (u32 address : {0x01FFFFF1u, 0x8000FFF1u, 0x1000FFF1u, 0x70003FF1u, 0xF0003FF1u, 0x1FFFFFF1u,
                            0xBFFFFFF1u}) {
            MipsMemoryWrite(ones, DataType::DQ, address, 0);
            MipsMemoryWrite(ones, DataType::DW, address, 0);
            MipsMemoryRead(&dest, DataType::DQ, address, 0);
        }
        u8 block[64];
        // 64 bytes from 0x01FFFFE0 cross the end of main RAM after 32 bytes.
        CopyToMainRam(0x01FFFFE0, block, sizeof block);
        CopyFromMainRam(block, 0x01FFFFE0, sizeof block);

        *c.slot = saved;
        // The store pointer is restored before these ASSERTs, so an early return cannot leave it
        // pointing at the vector destroyed at the end of the iteration.
        for (u32 i = 0; i < kGuard; ++i) {
            ASSERT_EQ(buffer[i], kGuardByte) << "before the store, byte " << i;
            ASSERT_EQ(buffer[kGuard + c.size + i], kGuardByte) << "after the store, byte " << i;
        }
    }
}

TEST_F(Stores, SpecialAreaWordsWrapAt64KiB) {
    // 0x13000 wraps to 0x3000.
    SpecialAreaWriteW(0x13000, 0x01020304);
    EXPECT_EQ(SpecialAreaReadW(0x3000), 0x01020304u);
    // A word at 0xFFFE splits: DD CC go to the last two bytes and BB AA to bytes 0 and 1, and the
    // read joins them again.
    SpecialAreaWriteW(0xFFFE, 0xAABBCCDD);
    EXPECT_EQ(SpecialAreaMemory[0xFFFE], 0xDD);
    EXPECT_EQ(SpecialAreaMemory[0xFFFF], 0xCC);
    EXPECT_EQ(SpecialAreaMemory[0], 0xBB);
    EXPECT_EQ(SpecialAreaMemory[1], 0xAA);
    EXPECT_EQ(SpecialAreaReadW(0xFFFE), 0xAABBCCDDu);
}

TEST_F(Stores, BlockCopiesWrapAt32MiB) {
    const u8 bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // 0x81FFFFFC maps to RAM 0x1FFFFFC: four bytes land at the end and the rest continue from byte
    // 0.
    CopyToMainRam(0x81FFFFFC, bytes, sizeof bytes);
    EXPECT_EQ(MipsMemory[MAIN_RAM_SIZE - 4], 1);
    EXPECT_EQ(MipsMemory[MAIN_RAM_SIZE - 1], 4);
    EXPECT_EQ(MipsMemory[0], 5);
    EXPECT_EQ(MipsMemory[3], 8);
    u8 back[8] = {};
    CopyFromMainRam(back, 0x01FFFFFC, sizeof back);
    EXPECT_EQ(std::memcmp(back, bytes, sizeof bytes), 0);
}

TEST_F(Stores, AllocatorsZeroTheirStoreAndReport) {
    struct Case {
        int (*alloc)();
        u8** slot;
        u32 size;
        const char* message;
    };
    const Case cases[] = {
        {MipsMemoryAlloc, &MipsMemory, MAIN_RAM_SIZE, "Mem:Allocation Main Memory 32 Mbits...OK"},
        {MipsSpecialAreaMemoryAlloc, &SpecialAreaMemory, SPECIAL_AREA_SIZE,
         "Mem:Allocation Special Memory 64 kbytes... OK"},
        {MipsGSAreaMemoryAlloc, &GSAreaMemory, GS_AREA_SIZE, "Mem:Allocation GS Register Memory 4288 bytes... OK"},
        {MipsBiosMemoryAlloc, &BiosMemory, BIOS_AREA_SIZE, "Mem:Allocation BIOS Memory 4 M bytes... OK "},
        {MipsSPRMemoryAlloc, &SPRMemory, SPR_SIZE, "Mem:Allocation SPR Memory 16 K bytes... OK "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Prefilled with 0x5A, so zeros afterwards show that the allocator cleared the store.
        std::memset(*c.slot, 0x5A, c.size);
        EXPECT_EQ(c.alloc(), 1);
        ASSERT_NE(*c.slot, nullptr);
        // Samples every 4093rd byte plus the last one rather than the whole store.
        for (u32 i = 0; i < c.size; i += 4093) ASSERT_EQ((*c.slot)[i], 0) << i;
        EXPECT_EQ((*c.slot)[c.size - 1], 0);
        // Messages are compared exactly, including trailing spaces.
        EXPECT_TRUE(EmuLineEquals(c.message));
    }
}

TEST_F(Stores, FreeingReleasesEveryStore) {
    // Afterwards every store pointer must be null.
    MipsMemoryFreeStores();
    EXPECT_EQ(MipsMemory, nullptr);
    EXPECT_EQ(SpecialAreaMemory, nullptr);
    EXPECT_EQ(GSAreaMemory, nullptr);
    EXPECT_EQ(BiosMemory, nullptr);
    EXPECT_EQ(SPRMemory, nullptr);
    // A second release of nothing is harmless.
    MipsMemoryFreeStores();
    EXPECT_EQ(MipsMemory, nullptr);
}

}  // namespace
