// sceSifSetDma as a table of packets: every command id, bind and call with
// their semaphore arithmetic, the completion function, the pad and unknown
// services, the reset text and the SIF0 status raised afterwards.
#include <gtest/gtest.h>

#include <string>

#include "base/debug_switches.h"
#include "dma/DMA_main.h"
#include "kernel/bios_main.h"
#include "kernel/kernel_reset.h"
#include "kernel/pad_services.h"
#include "sif_test_support.h"

using namespace kernel_test;
using namespace sif_test;

namespace {

// Guest addresses of the completion function and the SIF0 handler, and of the words where each
// stores its a0.
constexpr u32 COMPLETION = 0x00300000;
constexpr u32 COMPLETION_STORE = 0x00400500;
constexpr u32 SIF0_HANDLER = 0x00300100;
constexpr u32 SIF0_HANDLER_STORE = 0x00400504;
// A service id the recorder answers. SetUp also binds the pad ids.
constexpr u32 TEST_SERVICE = 0x0B001337;
// The SIF0 channel's status bit in DMAC_STAT.
constexpr u32 SIF0_BIT = 1u << DMA_CH_SIF0;
// Register 9 is t1 in the MIPS numbering.
constexpr u32 REG_T1 = 9;

// Guest code that stores its a0 at `store` and returns.
void putStoringFunction(u32 entry, u32 store) {
    // lui and ori build store in t1, sw writes a0 there, and jr ra returns with a nop in the delay
    // slot. The stored word therefore shows whether the function ran and with which argument.
    zorvan_test::PutInstructions(entry, {Lui(REG_T1, store >> 16), Ori(REG_T1, REG_T1, store & 0xFFFF),
                                         Sw(REG_A0, REG_T1, 0), Jr(REG_RA), Nop});
}

u32 dStat() { return SpecialAreaReadW(DMAC_STAT_OFFSET); }

// Filled by the plugin's SetRPCVersion entry: whether it was called and the text pointer it got,
// null when no text was passed.
const char* lastVersionText;
bool versionCalled;
void recordVersion(const char* text) {
    versionCalled = true;
    lastVersionText = text;
}

class SifSetDma : public ::testing::Test {
protected:
    // RecorderRecords binds the recording plugin to the test service and both pad ids.
    // SetRPCVersion is hooked and the pad opens are forgotten.
    void SetUp() override {
        zorvan_test::ResetMachine();
        RecorderRecords({TEST_SERVICE, SIF_SERVER_PADMAN, SIF_SERVER_XPADMAN});
        SifPlugin.SetRPCVersion = recordVersion;
        versionCalled = false;
        lastVersionText = nullptr;
        PadResetBookkeeping();
    }
    // SifPlugin is global, so its entries are dropped after each test.
    void TearDown() override { SifPlugin = {}; }

    s32 createSema(u32 count) { return s32(CreateSemaWith(count)); }
    // Reads the count through the semaphore's parameter block; the count goes below zero as the
    // semaphore is taken.
    s32 semaCount(s32 id) { return Ps2Bios.SemaTable[id].Param->count; }
};

TEST_F(SifSetDma, CountZeroPrintsAndLeavesV0) {
    // A count of 0 only prints, then returns to the instruction after the call, leaving v0 and the
    // SIF0 bit alone.
    SetV0(0x77);
    SetDma(ARRAY, 0);
    EXPECT_TRUE(BiosOutputContains("|data count < 0\n"));
    EXPECT_EQ(V0(), 0x77u);
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
    EXPECT_EQ(dStat() & SIF0_BIT, 0u);
}

TEST_F(SifSetDma, LastElementWithoutAddressOnlyAnswers1) {
    struct Case { u32 source, destination; };
    // Zero source with a destination, then a source with zero destination. Either way only v0 = 1
    // is answered, and nothing is read or raised.
    for (const Case& c : {Case{0, IOP_ADDRESS}, Case{PACKET, 0}}) {
        BuildPacket(PACKET, SIF_CMDC_BIND, CLIENT, TEST_SERVICE);
        SetElement(ARRAY, 0, c.source, c.destination);
        SetV0(0);
        SetDma(ARRAY, 1);
        EXPECT_EQ(V0(), 1u);
        EXPECT_EQ(Word(CLIENT + SIF_CLIENT_SERVICE), 0u) << "no packet read";
        EXPECT_EQ(dStat() & SIF0_BIT, 0u) << "no status raised";
    }
}

TEST_F(SifSetDma, EveryCommandIdIsAnsweredAndRaisesSif0) {
    struct Case { u32 command; const char* traced; };
    // Each row gives a command id and the line traced for it; an unknown id prints its fcode.
    const Case cases[] = {
        {SIF_CMDC_CHANGE_SADDR, "    |CHANGE_SADDR\n"},
        {SIF_CMDC_SET_SREG, "    |SET_SREG\n"},
        {SIF_CMDC_INIT_CMD, "    |INIT_CMD\n"},
        {SIF_CMDC_RESET_CMD, "    |RESET_CMD\n"},
        {0x12345678, "     |fcode:12345678 is unknown\n"},
    };
    debug_print_syscall = 1;
    for (const Case& c : cases) {
        zorvan_test::ClearCapturedOutput();
        // DMAC_STAT is cleared per row so each row's SIF0 bit is its own.
        SpecialAreaWriteW(DMAC_STAT_OFFSET, 0);
        BuildPacket(PACKET, c.command);
        SetElement(ARRAY, 0, PACKET);
        SetV0(0);
        SetDma(ARRAY, 1);
        EXPECT_EQ(V0(), 1u) << c.traced;
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4) << c.traced;
        EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING) << c.traced;
        EXPECT_TRUE(BiosOutputContains(c.traced)) << c.traced;
        EXPECT_EQ(dStat() & SIF0_BIT, SIF0_BIT) << c.traced;
    }
}

TEST_F(SifSetDma, Sif0HandlerRunsBeforeTheCallReturns) {
    putStoringFunction(SIF0_HANDLER, SIF0_HANDLER_STORE);
    AddHandlerToChain(DMAC_CHAIN_BASE + DMA_CH_SIF0, SIF0_HANDLER, HANDLER_LAST, 0, 0);
    // Bit 16 + DMA_CH_SIF0 of DMAC_STAT is set beside the chain entry. With it, the handler runs
    // inside SetDma with the channel number in a0, and the status bit is cleared once delivered.
    SpecialAreaWriteW(DMAC_STAT_OFFSET, SpecialAreaReadW(DMAC_STAT_OFFSET) | 1u << (16 + DMA_CH_SIF0));
    BuildPacket(PACKET, SIF_CMDC_INIT_CMD);
    SetElement(ARRAY, 0, PACKET);
    SetDma(ARRAY, 1);
    EXPECT_EQ(Word(SIF0_HANDLER_STORE), u32(DMA_CH_SIF0));
    EXPECT_EQ(dStat() & SIF0_BIT, 0u) << "delivered and cleared";
    EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
}

TEST_F(SifSetDma, BindCopiesTheServiceIdAndTakesTheSemaphoreDown) {
    const s32 zero = createSema(0);
    const s32 other = createSema(3);
    struct Case { s32 clientSema; s32 decremented; };
    // -1 stands for semaphore 0; an id naming no semaphore is skipped.
    for (const Case& c : {Case{other, other}, Case{-1, zero}, Case{17, -1}, Case{0x7FFFFFFF, -1}}) {
        // Both counts are read before each row, and only the semaphore the row expects may drop by
        // one.
        const s32 before[2] = {semaCount(zero), semaCount(other)};
        BuildClient(CLIENT, c.clientSema, 0);
        BuildPacket(PACKET, SIF_CMDC_BIND, CLIENT, TEST_SERVICE);
        SetElement(ARRAY, 0, PACKET);
        SetDma(ARRAY, 1);
        EXPECT_EQ(Word(CLIENT + SIF_CLIENT_SERVICE), TEST_SERVICE);
        // scldat is left pointing at the client data in guest memory.
        EXPECT_EQ(scldat, MipsMemory + CLIENT);
        EXPECT_EQ(semaCount(zero), before[0] - (c.decremented == zero ? 1 : 0)) << c.clientSema;
        EXPECT_EQ(semaCount(other), before[1] - (c.decremented == other ? 1 : 0)) << c.clientSema;
    }
}

TEST_F(SifSetDma, CallHandsThePluginItsThreeBuffers) {
    const s32 sema = createSema(0);
    BuildClient(CLIENT, sema, TEST_SERVICE);
    // A call packet for procedure 7 with the receive buffer. CallList places the packet and the
    // send data SEND as the two elements.
    BuildPacket(PACKET, SIF_CMDC_CALL, CLIENT, 7, RECEIVE);
    CallList();
    SetDma(ARRAY, 2);
    // The recorder sees one call, with pointers into MipsMemory for all three buffers, and writes
    // RECORDER_ANSWER to the receive buffer.
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].packet, MipsMemory + PACKET);
    EXPECT_EQ(Recorded()[0].send, MipsMemory + SEND);
    EXPECT_EQ(Recorded()[0].receive, MipsMemory + RECEIVE);
    EXPECT_EQ(Word(RECEIVE), RECORDER_ANSWER);
    EXPECT_EQ(srpccall, MipsMemory + PACKET);
    // The client's semaphore, created at 0, is taken once to -1.
    EXPECT_EQ(semaCount(sema), -1);
    EXPECT_EQ(V0(), 1u);

    // Kernel-segment addresses reach the same bytes.
    BuildPacket(PACKET, SIF_CMDC_CALL, 0x80000000 | CLIENT, 7, 0x80000000 | RECEIVE);
    CallList(0x80000000 | PACKET, 0x80000000 | SEND);
    SetDma(0x80000000 | ARRAY, 2);
    ASSERT_EQ(Recorded().size(), 2u);
    EXPECT_EQ(Recorded()[1].send, MipsMemory + SEND);
    EXPECT_EQ(semaCount(sema), -2);
}

TEST_F(SifSetDma, CompletionFunctionRunsOnlyWithModeAndFunction) {
    putStoringFunction(COMPLETION, COMPLETION_STORE);
    struct Case { u32 mode; u32 function; bool runs; };
    // Mode 1 or 0x100 with a function runs it; mode 0 or function 0 does not.
    for (const Case& c : {Case{1, COMPLETION, true}, Case{0x100, COMPLETION, true}, Case{0, COMPLETION, false},
                          Case{1, 0, false}}) {
        // The store word and a0 are zeroed per row so a leftover value cannot pass for a run.
        PutWord(COMPLETION_STORE, 0);
        MipsCpu.GPR[REG_A0].UD[0] = 0;
        BuildClient(CLIENT, -1, TEST_SERVICE, c.function, 0xABCD);
        BuildPacket(PACKET, SIF_CMDC_CALL, CLIENT, 1, RECEIVE, c.mode);
        CallList();
        // ra is set beforehand so the check can show it is restored after the guest function runs.
        MipsCpu.GPR[REG_RA].UD[0] = 0x12345678;
        SetDma(ARRAY, 2);
        EXPECT_EQ(Word(COMPLETION_STORE), c.runs ? 0xABCDu : 0u) << c.mode << "/" << c.function;
        EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
        EXPECT_EQ(MipsCpu.GPR[REG_RA].UD[0], 0x12345678u) << "ra restored";
        if (c.runs) {
            // 0xABCD is the argument given to BuildClient, passed to the function in a0.
            EXPECT_EQ(MipsCpu.GPR[REG_A0].UD[0], 0xABCDu) << "a0 keeps the argument";
        }
    }
}

TEST_F(SifSetDma, ServiceNoOneServesAnswers1) {
    SifBindRecord* records = RecorderRecords({TEST_SERVICE, 0x0B0110C5});
    // Nulling the second record's handler leaves that id bound but unserved.
    records[1].Handler = nullptr;  // the plugin failed to bind it
    // Three ids: one never bound, one bound with no handler, and 0. Each answers 1 in the receive
    // buffer and prints its id as 8 hex digits.
    for (u32 service : {0x12345678u, 0x0B0110C5u, 0u}) {
        zorvan_test::ClearCapturedOutput();
        PutWord(RECEIVE, 0xEEEEEEEE);
        BuildClient(CLIENT, -1, service);
        BuildPacket(PACKET, SIF_CMDC_CALL, CLIENT, 1, RECEIVE);
        CallList();
        SetDma(ARRAY, 2);
        EXPECT_EQ(Word(RECEIVE), 1u) << service;
        char line[64];
        std::snprintf(line, sizeof line, " SIF RPC serve_add:%8.8x Unknown\n", service);
        EXPECT_TRUE(zorvan_test::EmuOutputContains(line)) << line;
    }
    // The recorder is called for none of them.
    EXPECT_TRUE(Recorded().empty());
}

// The plugin binds the pad ids too; the emulator answers them itself.
TEST_F(SifSetDma, PadServicesAreAnsweredByTheEmulator) {
    struct Case { u32 service; u32 command; u32 answer; };
    // The pad commands answer 2 and 0x400 at offset 0x0C, as in the pad service tests, without
    // reaching the recorder.
    for (const Case& c : {Case{SIF_SERVER_PADMAN, 0x8000010B, 2}, Case{SIF_SERVER_XPADMAN, 18, 0x400}}) {
        PutWord(RECEIVE + 0x0C, 0);
        PutWord(SEND, c.command);
        BuildClient(CLIENT, -1, c.service);
        BuildPacket(PACKET, SIF_CMDC_CALL, CLIENT, 1, RECEIVE);
        CallList();
        SetDma(ARRAY, 2);
        EXPECT_EQ(Word(RECEIVE + 0x0C), c.answer) << std::hex << c.service;
    }
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(SifSetDma, OneElementCallTakesSendDataFromInFrontOfTheArray) {
    BuildClient(CLIENT, -1, TEST_SERVICE);
    BuildPacket(PACKET, SIF_CMDC_CALL, CLIENT, 1, RECEIVE);
    // Element -1 sits in front of the array. With one element it supplies the send data, here SEND
    // + 0x40.
    SetElement(ARRAY, -1, SEND + 0x40);
    SetElement(ARRAY, 0, PACKET);
    SetDma(ARRAY, 1);
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].send, MipsMemory + SEND + 0x40);
}

TEST_F(SifSetDma, ResetHandsThePluginTheTextFromCdromOn) {
    struct Case { const char* text; const char* passed; };
    // The text from "cdrom" on is passed. Text without it, or empty text, passes null.
    // SetRPCVersion is called in every case.
    const Case cases[] = {
        {"rom0:UDNL cdrom0:\\IOPRP23.IMG;1", "cdrom0:\\IOPRP23.IMG;1"},
        {"cdrom", "cdrom"},
        {"rom0:UDNL rom0:EELOADCNF", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        versionCalled = false;
        // The field is zero-filled to SIF_RESET_TEXT_BYTES before the text is copied, so the text
        // always ends inside it.
        std::vector<u8> field(SIF_RESET_TEXT_BYTES, 0);
        std::memcpy(field.data(), c.text, std::strlen(c.text));
        CopyToMainRam(PACKET + SIF_PACKET_RESET_TEXT, field.data(), SIF_RESET_TEXT_BYTES);
        PutWord(PACKET + SIF_PACKET_COMMAND, SIF_CMDC_RESET_CMD);
        SetElement(ARRAY, 0, PACKET);
        SetDma(ARRAY, 1);
        EXPECT_TRUE(versionCalled) << c.text;
        if (c.passed) {
            ASSERT_NE(lastVersionText, nullptr) << c.text;
            EXPECT_STREQ(lastVersionText, c.passed);
        } else {
            EXPECT_EQ(lastVersionText, nullptr) << c.text;
        }
    }
}

// The argument field has no terminator of its own: the text stops at it.
TEST_F(SifSetDma, ResetTextStopsAtItsField) {
    // The x's leave 5 bytes of the field, exactly "cdrom"; the rest of the string lies past the
    // field and is not passed.
    std::string text(SIF_RESET_TEXT_BYTES - 5, 'x');
    text += "cdromYYYYYYYY";  // runs past the field
    CopyToMainRam(PACKET + SIF_PACKET_RESET_TEXT, text.data(), u32(text.size()));
    PutWord(PACKET + SIF_PACKET_COMMAND, SIF_CMDC_RESET_CMD);
    SetElement(ARRAY, 0, PACKET);
    SetDma(ARRAY, 1);
    ASSERT_NE(lastVersionText, nullptr);
    EXPECT_STREQ(lastVersionText, "cdrom");
}

TEST_F(SifSetDma, WithoutASifPluginCallsAreUnknownAndResetIsQuiet) {
    // With every plugin entry cleared, the call answers 1 in the receive buffer as for an unknown
    // service, and the reset calls nothing.
    SifPlugin = {};
    BuildClient(CLIENT, -1, TEST_SERVICE);
    BuildPacket(PACKET, SIF_CMDC_CALL, CLIENT, 1, RECEIVE);
    CallList();
    SetDma(ARRAY, 2);
    EXPECT_EQ(Word(RECEIVE), 1u);
    PutWord(PACKET + SIF_PACKET_COMMAND, SIF_CMDC_RESET_CMD);
    SetElement(ARRAY, 0, PACKET);
    SetDma(ARRAY, 1);
    EXPECT_FALSE(versionCalled);
    EXPECT_EQ(V0(), 1u);
}

}  // namespace
