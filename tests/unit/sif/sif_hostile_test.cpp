// Hostile SIF transfers with main RAM between guard pages: element arrays,
// packets, client records and plugin buffers at and past the end of the
// store are refused or cut there, never read or written outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "sif_test_support.h"

using namespace kernel_test;
using namespace sif_test;

namespace {

constexpr u32 TEST_SERVICE = 0x0B001337;
constexpr u32 END = MAIN_RAM_SIZE;

// A service that uses the whole reach the host promises on each buffer.
u8 spanPattern = 0;
void reachWholeSpan(void* packet, void* send, void* receive) {
    volatile u32 sum = 0;
    for (u8* buffer : {static_cast<u8*>(packet), static_cast<u8*>(send)}) {
        for (u32 i = 0; i < SIF_RPC_BUFFER_SPAN; ++i) sum = sum + buffer[i];
    }
    std::memset(receive, spanPattern, SIF_RPC_BUFFER_SPAN);
}

const char* versionText;
void recordVersion(const char* text) { versionText = text; }

class SifHostile : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        // After the reset, which would otherwise reallocate the store.
        ram = std::make_unique<GuardedMainRam>();
        ASSERT_TRUE(ram->ok());
        static SifBindRecord records[32];
        std::memset(records, 0, sizeof records);
        records[0] = {TEST_SERVICE, reinterpret_cast<void*>(&reachWholeSpan)};
        SifPlugin = {recordVersion, records, 32};
        versionText = nullptr;
    }
    void TearDown() override {
        SifPlugin = {};
        ram.reset();
    }

    std::unique_ptr<GuardedMainRam> ram;
};

TEST_F(SifHostile, ElementArraysOutsideMainRamAreRefused) {
    struct Case { u32 array; u32 count; };
    const Case cases[] = {
        {END - 8, 1},                 // the last element straddles the end
        {0x80000000 | (END - 4), 1},  // the same through the kernel segment
        {0x00100000, 0x10000000},     // a count reaching far past the store
        {0x00100000, 0xFFFFFFFF},
        {END - 16, 2},
    };
    for (const Case& c : cases) {
        zorvan_test::ClearCapturedOutput();
        SetV0(0x77);
        SetDma(c.array, c.count);
        EXPECT_EQ(V0(), 0u) << std::hex << c.array << " x" << c.count;
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
        EXPECT_TRUE(zorvan_test::EmuOutputContains("Emu:SIF transfer refused: the element array")) << c.count;
    }
}

TEST_F(SifHostile, PacketsAndClientRecordsPastTheEndAreRefused) {
    // A packet whose mode word would lie beyond the store.
    SetElement(ARRAY, 0, END - 0x20);
    SetDma(ARRAY, 1);
    EXPECT_EQ(V0(), 0u);
    EXPECT_TRUE(zorvan_test::EmuOutputContains("the command packet at 0x01ffffe0"));

    // A bind or call whose client record runs past the end.
    for (u32 command : {SIF_CMDC_BIND, SIF_CMDC_CALL}) {
        zorvan_test::ClearCapturedOutput();
        BuildPacket(PACKET, command, END - 0x10, TEST_SERVICE);
        CallList();
        SetDma(ARRAY, 2);
        EXPECT_TRUE(zorvan_test::EmuOutputContains("the client record at 0x01fffff0")) << std::hex << command;
    }
}

// A one-element call whose list starts at the very beginning of main RAM has
// nothing in front of it: the call is refused, and the guest's wait still
// passes so the program does not hang.
TEST_F(SifHostile, OneElementCallWithNothingInFrontOfTheArray) {
    const s32 sema = s32(CreateSemaWith(0));
    for (u32 array : {0u, 8u, 0x80000000u}) {
        zorvan_test::ClearCapturedOutput();
        BuildClient(CLIENT, sema, TEST_SERVICE);
        BuildPacket(PACKET, SIF_CMDC_CALL, CLIENT, 1, RECEIVE);
        SetElement(array, 0, PACKET);
        PutWord(RECEIVE, 0);
        SetDma(array, 1);
        EXPECT_EQ(Word(RECEIVE), 0xFFFFFFFFu) << array;
        EXPECT_TRUE(zorvan_test::EmuOutputContains("send-data element lies outside main RAM")) << array;
    }
    EXPECT_EQ(Ps2Bios.SemaTable[sema].Param->count, -3);
}

// Buffers near the end of main RAM reach the plugin in place: what it writes
// inside the store stays, its reach past the end lands in the guard after it
// and is cleared.
TEST_F(SifHostile, PluginBuffersNearTheEndAreCutThere) {
    struct Case { u32 packet, send, receive; };
    const Case cases[] = {
        {PACKET, SEND, END - 4},
        {PACKET, END - 1, RECEIVE},
        {END - SIF_PACKET_BYTES, END - 0x100, END - SIF_RPC_BUFFER_SPAN + 1},
        {PACKET, 0xFFFFFFFF, 0x81FFFFFE},
    };
    for (const Case& c : cases) {
        spanPattern = u8(spanPattern + 0x11);
        BuildClient(CLIENT, -1, TEST_SERVICE);
        BuildPacket(c.packet, SIF_CMDC_CALL, CLIENT, 1, c.receive);
        CallList(c.packet, c.send);
        SetDma(ARRAY, 2);
        EXPECT_EQ(V0(), 1u);
        const u32 at = c.receive & MAIN_RAM_MASK;
        const u32 last = std::min(at + SIF_RPC_BUFFER_SPAN, END) - 1;
        EXPECT_EQ(MipsMemory[at], spanPattern) << std::hex << c.receive;
        EXPECT_EQ(MipsMemory[last], spanPattern) << std::hex << c.receive << ": answered to the end of its reach";
        EXPECT_EQ(MipsMemory[END], 0) << std::hex << c.receive << ": the guard is clear again";
    }
}

TEST_F(SifHostile, ResetTextAtTheEndOfMainRamStopsThere) {
    const u32 packet = END - SIF_PACKET_BYTES;
    std::memset(MipsMemory + packet + SIF_PACKET_RESET_TEXT, 'x', SIF_PACKET_BYTES - SIF_PACKET_RESET_TEXT);
    std::memcpy(MipsMemory + END - 5, "cdrom", 5);  // no terminator before the end
    PutWord(packet + SIF_PACKET_COMMAND, SIF_CMDC_RESET_CMD);
    SetElement(ARRAY, 0, packet);
    SetDma(ARRAY, 1);
    ASSERT_NE(versionText, nullptr);
    EXPECT_STREQ(versionText, "cdrom");
}

// Random lists, packets and records, many of them near the end of the store.
TEST_F(SifHostile, RandomTransfersStayInsideMainRam) {
    std::mt19937 random(20261213);
    auto address = [&random]() -> u32 {
        switch (random() % 4) {
        case 0: return END - (random() % 0x200);
        case 1: return u32(random());
        case 2: return 0x00400000 + (random() % 0x400);
        default: return random() % 0x40;
        }
    };
    const u32 commands[] = {SIF_CMDC_CHANGE_SADDR, SIF_CMDC_SET_SREG, SIF_CMDC_INIT_CMD, SIF_CMDC_RESET_CMD,
                            SIF_CMDC_BIND, SIF_CMDC_CALL, 0};
    const u32 services[] = {TEST_SERVICE, SIF_SERVER_PADMAN, SIF_SERVER_XPADMAN, 0x12345678};
    for (int round = 0; round < 3000; ++round) {
        const u32 array = address();
        const u32 count = random() % 5;
        for (u32 i = 0; i + 1 < count + 1; ++i) {
            const u32 at = (array & MAIN_RAM_MASK) + 16 * i;
            if (at + 16 <= END) SetElement(at, 0, address(), random() % 2 ? address() : 0);
        }
        const u32 packet = (array & MAIN_RAM_MASK) + 16 * (count ? count - 1 : 0);
        if (packet + 16 <= END) {
            const u32 p = Word(packet) & MAIN_RAM_MASK;
            if (p + SIF_PACKET_BYTES <= END) {
                BuildPacket(p, commands[random() % 7], address(), random() % 3, address(), random() % 2);
                const u32 client = Word(p + SIF_PACKET_CLIENT) & MAIN_RAM_MASK;
                if (client + SIF_CLIENT_BYTES <= END) {
                    BuildClient(client, s32(random() % 40) - 2, services[random() % 4], 0);
                }
            }
        }
        SetDma(array, count);
        ASSERT_EQ(MipsCpu.PC, CALL_SITE + 4) << round;
    }
}

}  // namespace
