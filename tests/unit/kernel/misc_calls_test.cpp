// The remaining calls: SetGsCrt's register writes, the GS interrupt mask,
// the memory-layout answers, DECI2 console output, FlushCache and iFlushCache,
// the OSD configuration, GetCop0 and SetVSyncFlag.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "base/debug_switches.h"
#include "kernel/intc.h"
#include "kernel/ps2bios.h"
#include "kernel/syscall_handlers.h"
#include "kernel_test_support.h"
#include "shell/run/machine_start.h"

using namespace kernel_test;
using zorvan_test::Captured;

namespace {

// Every 64-bit GS write in the order it happens, as (address, value) pairs; it is cleared in SetUp
// and again per case, so a test can compare the whole sequence at once.
std::vector<std::pair<u32, u64>> gsWrites;
void recordGsWrite(u32 address, u64 value) { gsWrites.emplace_back(address, value); }
// The value readGsImr answers for 0x12001010; a test sets it between calls to show that a later
// read goes through the GS hook.
u64 gsImr = 0;
// Any other address reads as 0, so only this one register carries a value a test can trace.
u64 readGsImr(u32 address) { return address == 0x12001010 ? gsImr : 0; }

class MiscCalls : public ::testing::Test {
protected:
    // Each test starts from a reset machine, with GS reads and writes sent to the recorders above.
    void SetUp() override {
        zorvan_test::ResetMachine();
        gsWrites.clear();
        MemoryDevices.GSwrite64 = recordGsWrite;
        MemoryDevices.GSread64 = readGsImr;
    }
    // Reinstalls the device entries, which replaces the recorders that SetUp put in.
    void TearDown() override { InstallDeviceEntries(); }
};

// The seven writes always come in the same order. The first and last go to the same address with
// different values, so any reordering or a missing write fails the comparison.
TEST_F(MiscCalls, SetGsCrtWritesTheVideoRegistersInOrder) {
    struct Case {
        u64 interlace, field;
        u64 syncv, smode2;
    };
    // Interlace picks between the two syncv values, and a nonzero SMODE2 appears only with
    // interlace on. The second case passes 0x10000, which keeps all low 16 bits zero and so
    // matches the interlace-off case exactly.
    const Case cases[] = {
        {0, 0, 0x00C7800601A01802ull, 0},
        {0x10000, 1, 0x00C7800601A01802ull, 0},  // only the low 16 bits of a0 count
        {1, 1, 0x00C7800601A01801ull, 0x0000000200000001ull},
        {1, 0, 0x00C7800601A01801ull, 1},
    };
    for (const Case& c : cases) {
        gsWrites.clear();
        // The word is set to all ones first, so reading it back as 0 proves the call cleared it.
        const u32 marker = 0xFFFFFFFF;
        CopyToMainRam(0x0002F344, &marker, 4);
        // v0 is preset so the check below shows that SetGsCrt leaves it as it was.
        SetV0(0x31);
        // The arguments are a0 interlace, a1 a fixed 2, and a2 field.
        Call(2, {c.interlace, 2, c.field});
        const std::vector<std::pair<u32, u64>> expected = {
            {0x12000010, 0x0000000740834504ull}, {0x12000040, 0x0007F5B61F06F040ull},
            {0x12000050, 0x000000000033A4D8ull}, {0x12000060, c.syncv},
            {0x12000020, c.smode2},              {0x12000030, 8},
            {0x12000010, 0x0000000740814504ull},
        };
        EXPECT_EQ(gsWrites, expected) << "interlace " << c.interlace << " field " << c.field;
        // The word starts at 1, so a read that did nothing cannot pass as the cleared 0.
        u32 word = 1;
        CopyFromMainRam(&word, 0x0002F344, 4);
        EXPECT_EQ(word, 0u);
        EXPECT_EQ(V0(), 0x31u);
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    }
}

// With no GS write hook, the call must still return to the instruction after the syscall.
TEST_F(MiscCalls, SetGsCrtWithoutAGsPluginOnlyClearsTheWord) {
    MemoryDevices.GSwrite64 = nullptr;
    Call(2, {1, 2, 1});
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
}

// Call 113 passes a0 unchanged to 0x12001010 and answers that same value. Call 112 then reads
// through GSread64, so changing gsImr in between shows that 112 reads the register and does not
// repeat the last value written.
TEST_F(MiscCalls, GsInterruptMaskGoesThroughTheGsRegister) {
    Call(113, {0x0000FF00AABBCCDDull});
    EXPECT_EQ(V0(), 0x0000FF00AABBCCDDull);
    ASSERT_EQ(gsWrites.size(), 1u);
    EXPECT_EQ(gsWrites[0], (std::pair<u32, u64>{0x12001010, 0x0000FF00AABBCCDDull}));
    gsImr = 0x1234567890ull;
    Call(112);
    EXPECT_EQ(V0(), 0x1234567890ull);
}

TEST_F(MiscCalls, AnswersAsATable) {
    struct Case {
        const char* name;
        s64 call;
        u64 a0, a1;
        u64 v0;
    };
    // The cases share state and must stay in this order. Call 62 first answers the end of main
    // RAM. Then call 61 sets the heap end to a0 + a1, for example 0x00100000 + 0x01000000 =
    // 0x01100000. A sign-extended a0 gives 0xFFFFFFFF80000000 + 0x100 = 0xFFFFFFFF80000100. The
    // next call 62 reports that last end.
    const Case cases[] = {
        {"end of heap before any SetupHeap: the end of main RAM", 62, 0, 0, 0x2000000},
        {"heap end", 61, 0x00100000, 0x01000000, 0x01100000},
        {"heap end as a 32-bit address", 61, 0xFFFFFFFF80000000ull, 0x100, 0xFFFFFFFF80000100ull},
        {"end of heap after SetupHeap", 62, 0, 0, 0xFFFFFFFF80000100ull},
        {"exec OSD", 123, 0, 0, 1},
        {"PS mode", 125, 3, 4, 1},
        {"machine type", 126, 0, 0, 0xFFFFFFFF},
        {"memory size", 127, 0, 0, 0x2000000},
        {"deci2 poll", 124, 4, 0, 1},
    };
    for (const Case& c : cases) {
        // v0 gets a nonzero upper half before each call, so every answer must write all 64 bits.
        SetV0(0xFFFFFFFFFFFF0000ull);
        Call(c.call, {c.a0, c.a1});
        EXPECT_EQ(V0(), c.v0) << c.name;
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4) << c.name;
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING) << c.name;
    }
    // Call 125 traces both of its arguments in hex to the emulator output.
    EXPECT_TRUE(zorvan_test::EmuOutputContains("|PSMODE: A000000003 , A1: 00000004\n"));
}

// FlushCache, call 100, has no result, so v0 keeps the 0x123 it was given.
TEST_F(MiscCalls, CallsWithoutAResultLeaveV0) {
    const s64 calls[] = {100};
    for (s64 call : calls) {
        SetV0(0x123);
        Call(call, {5, 6, 7});
        EXPECT_EQ(V0(), 0x123u) << call;
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4) << call;
    }
}

// NbFlushCache is measured against its value before the calls, so the test does not depend on
// where the count starts.
TEST_F(MiscCalls, FlushCacheCounts) {
    const u64 before = NbFlushCache;
    Call(100);
    Call(100);
    EXPECT_EQ(NbFlushCache, before + 2);
}

// Call -104 adds to the same counter as 100, and the CPU stays running at the next instruction.
TEST_F(MiscCalls, IFlushCacheCountsWithoutPausing) {
    const u64 before = NbFlushCache;
    Call(-104);
    EXPECT_EQ(NbFlushCache, before + 1);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
}

// Reads one 32-bit main-RAM word; value starts at 0 and is returned as the result.
u32 word(u32 address) {
    u32 value = 0;
    CopyFromMainRam(&value, address, 4);
    return value;
}

// English (language 1, not Japanese), 4:3, RGB, configuration version 2;
// SetOsdConfigParam stores the word Get then answers.
TEST_F(MiscCalls, OsdConfigurationDefaultsAndStore) {
    // The buffer is filled with all ones, so the default word call 75 writes must replace all four
    // bytes.
    constexpr u32 BUFFER = 0x00200000;
    CopyToMainRam(BUFFER, "\xff\xff\xff\xff", 4);
    Call(75, {BUFFER});
    EXPECT_EQ(word(BUFFER), 0x00014010u);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    // The new word is stored from BUFFER + 16, so when call 75 later writes to BUFFER, the match
    // comes from the stored configuration and not from bytes left in the source.
    const u32 changed = 0x00034016;
    CopyToMainRam(BUFFER + 16, &changed, 4);
    Call(74, {BUFFER + 16});
    Call(75, {BUFFER});
    EXPECT_EQ(word(BUFFER), changed);
    // After the reset, call 75 must answer the defaults again and not the word stored above.
    zorvan_test::ResetMachine();
    Call(75, {BUFFER});
    EXPECT_EQ(word(BUFFER), 0x00014010u) << "a program start brings the defaults back";
}

// The extended block: copies bounded to its 16 bytes, whatever offset and
// size the program names; call 111 is GetOsdConfigParam2.
TEST_F(MiscCalls, OsdConfiguration2CopiesStayInsideTheBlock) {
    // The block is 16 bytes. A write of 4 bytes at offset 14 reaches only offsets 14 and 15, so
    // the bytes 1 and 2 land there. The 0x5A in v0 must become 0.
    constexpr u32 SOURCE = 0x00200000, DEST = 0x00200100;
    const u8 bytes[4] = {1, 2, 3, 4};
    CopyToMainRam(SOURCE, bytes, sizeof bytes);
    SetV0(0x5A);
    Call(110, {SOURCE, 4, 14});  // only two bytes fit
    EXPECT_EQ(V0(), 0u);
    // Each case reads the block back into DEST. Size 4 at offset 12 gives 0, 0, 1, 2, since
    // offsets 12 and 13 were never written. Size 8 at 14 is cut to two bytes. Offset 16 or
    // 0xFFFFFFFF copies nothing. Size 0xFFFFFFFF at 15 copies only the byte 2.
    const struct {
        u64 size, offset;
        std::vector<u8> expected;  // DEST onwards; 0xEE untouched
    } cases[] = {
        {4, 12, {0, 0, 1, 2, 0xEE}},
        {8, 14, {1, 2, 0xEE}},
        {4, 16, {0xEE}},
        {4, 0xFFFFFFFF, {0xEE}},
        {0xFFFFFFFF, 15, {2, 0xEE}},
    };
    for (const auto& c : cases) {
        // The eight 0xEE bytes show whether anything was written past the expected bytes.
        const u8 fill[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        CopyToMainRam(DEST, fill, sizeof fill);
        Call(111, {DEST, c.size, c.offset});
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
        std::vector<u8> got(c.expected.size());
        CopyFromMainRam(got.data(), DEST, u32(got.size()));
        EXPECT_EQ(got, c.expected) << "size " << c.size << " offset " << c.offset;
    }
}

TEST_F(MiscCalls, GetCop0ReadsTheRegisterNumberedByA0) {
    // Each register holds 0x100 plus its number, so the answer shows which register was read.
    for (int n = 0; n < 32; ++n) MipsCpu.COP0[n] = 0x100 + n;
    // Status gets its top bit set so that its answer shows sign extension from 32 bits,
    // 0xFFFFFFFF80000000.
    MipsCpu.COP0[COP0_STATUS] = 0x80000000u;
    // Number 35 answers 0x103, the value of register 3, so only the low five bits pick the
    // register. Call -103 reads register 1 the same way.
    const struct {
        s64 call;
        u64 number, v0;
    } cases[] = {
        {99, 15, 0x10F}, {99, 9, 0x109}, {99, 12, 0xFFFFFFFF80000000ull}, {99, 32 + 3, 0x103}, {-103, 1, 0x101},
    };
    for (const auto& c : cases) {
        Call(c.call, {c.number});
        EXPECT_EQ(V0(), c.v0) << c.number;
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    }
}

// The flag word is set to 1 and GS CSR stored at each V-blank start only.
TEST_F(MiscCalls, SetVSyncFlagStoresAtVBlankStart) {
    constexpr u32 FLAG = 0x00200000, CSR = 0x00200010;
    gsImr = 0;
    Call(115, {FLAG, CSR});
    // A V-blank end leaves the flag word alone.
    IntcRaise(IntcCause::VBlankEnd);
    EXPECT_EQ(word(FLAG), 0u);
    IntcRaise(IntcCause::VBlankStart);
    EXPECT_EQ(word(FLAG), 1u);
    // The flag is cleared, then call 115 with zero addresses turns the store off, so the next
    // V-blank start writes nothing.
    CopyToMainRam(FLAG, "\0\0\0\0", 4);
    Call(115, {0, 0});
    IntcRaise(IntcCause::VBlankStart);
    EXPECT_EQ(word(FLAG), 0u) << "forgotten once set to 0";
}

// GPR 8 becomes ThreadRoot. Given a stack at 0x00800000 of size 0x8000, call 60 answers 0x00808000
// - 0x2A0. With -1 and a size of 0x20000, the stack becomes 0x2000000 - 0x20000 = 0x1FE0000. Call
// 61 with -1 as its size then ends the heap there.
TEST_F(MiscCalls, HeapUpToTheStackEndsBelowTheMainThreadsStack) {
    // The start-up code: SetupThread(gp, -1, 128 KiB, args, root), then
    // SetupHeap(end of program, -1).
    MipsCpu.GPR[8].UD[0] = 0x00100224;
    Call(60, {0x00147EF0, 0x00800000, 0x8000, 0x0013FF40});
    EXPECT_EQ(V0(), 0x00808000u - 0x2A0u) << "a stack given: its top less the context area";
    Call(60, {0x00147EF0, 0xFFFFFFFF, 0x20000, 0x0013FF40});
    EXPECT_EQ(V0(), 0x2000000u - 0x2A0u) << "-1: the stack ends at the end of main RAM";
    EXPECT_EQ(Ps2Bios.MainThreadParam.stack_add, 0x1FE0000u);
    EXPECT_EQ(Ps2Bios.MainThreadParam.stackSize, 0x20000u);
    EXPECT_EQ(Ps2Bios.ThreadKernel.ThreadRoot, 0x00100224u);
    Call(61, {0x00158740, 0xFFFFFFFF});
    EXPECT_EQ(V0(), 0x1FE0000u);
    Call(62);
    EXPECT_EQ(V0(), 0x1FE0000u) << "a 32 MB request cannot fit below it";
}

// DECI2: an open block at 0x00560000 naming a data block at 0x00570000 whose
// text packet sits at 0x00580000 (12-byte header, then the text).
class Deci2 : public MiscCalls {
protected:
    // These three blocks lie well apart in main RAM, so they cannot overlap.
    static constexpr u32 OPEN_BLOCK = 0x00560000, DATA_BLOCK = 0x00570000, PACKET = 0x00580000;

    // Word 1 of the open block names the data block. In the data block, word 1 holds the packet
    // size, word 3 holds 0x99 (later checked to become 0), and word 4 holds the packet address.
    // The text is copied with its NUL after the 12-byte header, and call 124 with a0 = 1 opens it.
    void openWithText(const char* text, u32 sizeIn) {
        const u32 open[2] = {0, DATA_BLOCK};
        CopyToMainRam(OPEN_BLOCK, open, sizeof open);
        const u32 data[8] = {0, sizeIn, 0, 0x99, PACKET, 0, 0, 0};
        CopyToMainRam(DATA_BLOCK, data, sizeof data);
        CopyToMainRam(PACKET + 12, text, u32(std::strlen(text) + 1));
        Call(124, {1, OPEN_BLOCK});
    }
    // Keeps only the captured emulator lines that begin with the prefix; rfind at position 0 tests
    // for a prefix.
    std::vector<std::string> deci2Lines() {
        std::vector<std::string> lines;
        for (const std::string& line : Captured().emu)
            if (line.rfind("[Deci2Call]:", 0) == 0) lines.push_back(line);
        return lines;
    }
};

TEST_F(Deci2, SendCutsTheLineAtThePacketSize) {
    struct Case {
        u32 sizeIn;
        const char* expected;  // null: nothing written
    };
    // The size counts the 12-byte header. So 20 leaves 8 text bytes, "hello wo"; 17 leaves
    // "hello"; 12 or 5 leave no text, and no line is written; 1000 covers the whole text with its
    // newline.
    const Case cases[] = {
        {20, "[Deci2Call]:hello wo"},
        {17, "[Deci2Call]:hello"},
        {12, nullptr},
        {5, nullptr},
        {1000, "[Deci2Call]:hello world\n"},
    };
    for (const Case& c : cases) {
        zorvan_test::ClearCapturedOutput();
        openWithText("hello world\n", c.sizeIn);
        // Call 124 with a0 = 3 sends the packet and answers 1.
        Call(124, {3, 0});
        EXPECT_EQ(V0(), 1u);
        const auto lines = deci2Lines();
        if (c.expected) {
            ASSERT_EQ(lines.size(), 1u) << c.sizeIn;
            EXPECT_EQ(lines[0], c.expected);
        } else {
            EXPECT_TRUE(lines.empty()) << c.sizeIn;
        }
        // left starts at 1. Word 3 of the data block must become 0 even when the printed text was
        // cut short.
        u32 left = 1;
        CopyFromMainRam(&left, DATA_BLOCK + 12, 4);
        EXPECT_EQ(left, 0u) << "the whole text counts as sent";
    }
}

// The 600 characters come out as one line of 255 characters, the 12-character prefix included.
TEST_F(Deci2, LongTextIsCutToTheLineBuffer) {
    std::string text(600, 'x');
    openWithText(text.c_str(), 0xFFFFFFFF);
    Call(124, {3, 0});
    const auto lines = deci2Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 255u);
}

// The data block named at 0x01FFFFFC starts four bytes below 0x2000000, so its words run past the
// end of main RAM. The send must still answer 1 and return.
TEST_F(Deci2, BlocksNearTheEndOfMemoryWrapInsideIt) {
    const u32 open[2] = {0, 0x01FFFFFC};
    CopyToMainRam(0x01FFFFF8, open, sizeof open);
    Call(124, {1, 0x01FFFFF8});
    Call(124, {3, 0});
    EXPECT_EQ(V0(), 1u);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
}

// Clearing the open state means a send has no data block. The marker at address 12 sits where word
// 3 of a data block at address 0 would be, and it must keep its value.
TEST_F(Deci2, SendBeforeAnyOpenWritesNothing) {
    BiosDeci2Opened = false;
    BiosDeci2Data = 0;
    const u32 marker = 0x12345678;
    CopyToMainRam(12, &marker, 4);
    Call(124, {3, 0});
    EXPECT_EQ(V0(), 1u);
    EXPECT_TRUE(deci2Lines().empty());
    u32 word = 0;
    CopyFromMainRam(&word, 12, 4);
    EXPECT_EQ(word, marker) << "no data block: string_left is not written";
}

// With syscall tracing on, each of these codes writes only its trace line and leaves v0 at 0x42.
TEST_F(Deci2, OtherFunctionsOnlyTrace) {
    debug_print_syscall = 1;
    const struct {
        u64 code;
        const char* line;
    } cases[] = {{2, "|sceDeci2Close\n"},       {0x10, "|kputs\n"},
                 {0xFFFFFFFB, "|sceDeci2ExRecv\n"}, {0xFFFFFFF7, "|sceDeci2ExUnLock\n"},
                 {0x77, "|UNKNOW\n"}};
    for (const auto& c : cases) {
        SetV0(0x42);
        Call(124, {c.code, 0});
        EXPECT_EQ(V0(), 0x42u) << c.line;
        EXPECT_TRUE(BiosOutputContains(c.line)) << c.line;
    }
    // Tracing is turned off again; it is a global and would otherwise stay on for later tests.
    debug_print_syscall = 0;
}

}  // namespace
