// The pad services as tables: PadMan1 and XPadMan1 commands and answers, the
// open command's pad areas, refused ports and areas, and the pad read
// through a stand-in input plugin.
#include <gtest/gtest.h>

#include <vector>

#include "base/debug_switches.h"
#include "kernel/kernel_reset.h"
#include "kernel/pad_services.h"
#include "sif_test_support.h"

using namespace kernel_test;
using namespace sif_test;

namespace {

// STATE and SECOND are the two guest areas an open names: the first becomes PadState and holds the
// pad data, the second becomes PadBuffer.
constexpr u32 STATE = 0x00480000;
constexpr u32 SECOND = 0x00481000;
// The PadMan1 open command word.
constexpr u32 PADMAN_OPEN = 0x80000100;
// Send data runs to word 132, so the receive buffer sits well apart.
constexpr u32 PAD_SEND = 0x00470000;
// The receive buffer is filled with 0xEE bytes before each command, so an untouched answer word
// reads 0xEEEEEEEE.
constexpr u32 PAD_RECEIVE = 0x00471000;

// The stand-in input plugin: answers the queued reply after PADstartPoll.
struct FakePad {
    // Bytes the following poll calls return, in order.
    std::vector<u8> reply;
    size_t next = 0;
    int startPolls = 0;
    int polls = 0;
    int startedPort = 0;
};
// The input entries are plain functions, so the fake's state is one global, reset in SetUp.
FakePad pad;
// Starting a poll records the port and rewinds the reply, so every read starts at the reply's
// first byte.
u8 startPoll(int port) {
    ++pad.startPolls;
    pad.startedPort = port;
    pad.next = 0;
    return 0xFF;
}
// Past the end of the reply the fake answers 0xFF. Counting calls shows how many bytes a read
// took.
u8 poll(u8) {
    ++pad.polls;
    return pad.next < pad.reply.size() ? pad.reply[pad.next++] : 0xFF;
}

class PadServices : public ::testing::Test {
protected:
    // PadResetBookkeeping forgets earlier opens, and PadInput is pointed at the fake.
    void SetUp() override {
        zorvan_test::ResetMachine();
        PadResetBookkeeping();
        pad = {};
        PadInput = {startPoll, poll};
    }
    // Cleared so no later test calls into the fake.
    void TearDown() override { PadInput = {}; }

    // Lays out 133 words of send data: the command in word 0, the port in word 1, word3 in word 3,
    // the state area in word 4 and the second area at word secondWord. secondWord is 68 for
    // PadMan1 and 132 for XPadMan1.
    void send(u32 command, u32 port = 0, u32 word3 = 0, u32 state = STATE, u32 second = SECOND, u32 secondWord = 68) {
        std::vector<u32> words(133, 0);
        words[0] = command;
        words[1] = port;
        words[3] = word3;
        words[4] = state;
        words[secondWord] = second;
        CopyToMainRam(PAD_SEND, words.data(), u32(words.size() * 4));
        std::vector<u8> clear(0x20, 0xEE);
        CopyToMainRam(PAD_RECEIVE, clear.data(), u32(clear.size()));
    }
    // Both services are called with function 1 unless given another, with the fixed send and
    // receive buffers.
    void padman(u32 function = 1) { RPC_8000010f_PadMan1(function, PAD_SEND, 0, PAD_RECEIVE, 0); }
    void xpadman(u32 function = 1) { RPC_80000100_XPadMan1(function, PAD_SEND, 0, PAD_RECEIVE, 0); }
    // Reads one byte of main RAM, masking the address as MipsMemory is indexed.
    static u8 Byte(u32 address) { return MipsMemory[address & MAIN_RAM_MASK]; }
};

TEST_F(PadServices, PadMan1CommandsAnswerInTheirWords) {
    struct Case { u32 command; u32 port; u32 word3; u32 offset; u32 answer; const char* traced; };
    // Each row gives the command, port, word 3, the answer's offset in the receive buffer, its
    // value and the name traced. SET_MMODE answers 1 on port 0 and 0 on port 1.
    const Case cases[] = {
        {0x80000104, 0, 1, 0x14, 4, "PAD_RPCCMD_INFO_MOD"},
        {0x80000105, 0, 0, 0x14, 1, "PAD_RPCCMD_SET_MMODE"},
        {0x80000105, 1, 0, 0x14, 0, "PAD_RPCCMD_SET_MMODE"},
        {0x80000108, 0, 0, 0x0C, 0, "PAD_RPCCMD_GET_BTNMASK"},
        {0x80000109, 0, 0, 0x10, 1, "PAD_RPCCMD_SET_BTNINFO"},
        {0x8000010B, 0, 0, 0x0C, 2, "PAD_RPCCMD_GET_PORTMAX"},
        {0x8000010C, 0, 0, 0x0C, 1, "PAD_RPCCMD_GET_SLOTMAX"},
    };
    // With syscall tracing on, every command prints its name and a header line.
    debug_print_syscall = 1;
    for (const Case& c : cases) {
        zorvan_test::ClearCapturedOutput();
        send(c.command, c.port, c.word3);
        padman();
        EXPECT_EQ(Word(PAD_RECEIVE + c.offset), c.answer) << c.traced;
        EXPECT_TRUE(BiosOutputContains(std::string("      |_PadMan1_RPCCommand:") + c.traced + "\n")) << c.traced;
        EXPECT_TRUE(BiosOutputContains("        |Header: ")) << c.traced;
    }
    // INFO_MOD with an item of 7 instead of 1 is reported as unknown.
    send(0x80000104, 0, 7);
    padman();
    EXPECT_TRUE(BiosOutputContains("      |Item to checked Unknow\n"));
}

TEST_F(PadServices, PadMan1UnknownsAreReportedEvenWithoutTracing) {
    // An unknown command is printed even without tracing and leaves the answer word at its 0xEE
    // fill.
    send(0x80000199);
    padman();
    EXPECT_TRUE(BiosOutputContains("      |PadMan1_RPCCommand:80000199 Unknow\n"));
    EXPECT_EQ(Word(PAD_RECEIVE + 0x0C), 0xEEEEEEEEu);
    send(PADMAN_OPEN);
    // Function 2 with the open command is reported as an unknown function and opens nothing.
    padman(2);
    EXPECT_TRUE(BiosOutputContains("      |PadMan1Command:00000002 Unknow\n"));
    EXPECT_EQ(Ps2Bios.PadData[0], 0u) << "function 2 opens nothing";
}

TEST_F(PadServices, XPadMan1CommandsAnswerAndOthersStaySilent) {
    struct Case { u32 command; u32 offset; u32 answer; };
    // Commands 6, 12, 13 and 18 answer 4, 2, 1 and 0x400 at the offsets given.
    for (const Case& c : {Case{6, 0x14, 4}, Case{12, 0x0C, 2}, Case{13, 0x0C, 1}, Case{18, 0x0C, 0x400}}) {
        send(c.command);
        xpadman();
        EXPECT_EQ(Word(PAD_RECEIVE + c.offset), c.answer) << c.command;
    }
    zorvan_test::ClearCapturedOutput();
    // Command 7 and function 3 answer nothing and print nothing.
    send(7);
    xpadman();
    send(1);
    xpadman(3);
    EXPECT_EQ(Word(PAD_RECEIVE + 0x0C), 0xEEEEEEEEu);
    EXPECT_TRUE(zorvan_test::Captured().bios.empty());
    EXPECT_TRUE(zorvan_test::Captured().emu.empty());
    EXPECT_EQ(Ps2Bios.PadData[0], 0u);
}

TEST_F(PadServices, OpenLaysOutThePadAreas) {
    // Both areas are filled with 0x55 first, so the checks show exactly which bytes the open
    // writes.
    std::vector<u8> junk(0x100, 0x55);
    CopyToMainRam(STATE, junk.data(), 0x100);
    CopyToMainRam(SECOND, junk.data(), 0x100);
    // PadMan1 opens port 1 and answers 1. PadState and PadBuffer take the two areas, and PadData
    // points 8 bytes into the state area. Byte 4 becomes 6, bytes 10 and 11 become 0xFF, word 0x28
    // becomes 0x20 and the second area's first word becomes 0.
    send(PADMAN_OPEN, 1);
    padman();
    EXPECT_EQ(Word(PAD_RECEIVE + 0x0C), 1u);
    EXPECT_EQ(Ps2Bios.PadState[1], STATE);
    EXPECT_EQ(Ps2Bios.PadBuffer[1], SECOND);
    EXPECT_EQ(Ps2Bios.PadData[1], STATE + 8);
    EXPECT_EQ(Word(STATE), 0u);
    EXPECT_EQ(Byte(STATE + 4), 6);
    EXPECT_EQ(Byte(STATE + 5), 0);
    EXPECT_EQ(Byte(STATE + 8), 0);
    EXPECT_EQ(Byte(STATE + 10), 0xFF);
    EXPECT_EQ(Byte(STATE + 11), 0xFF);
    EXPECT_EQ(Word(STATE + 0x28), 0x20u);
    EXPECT_EQ(Word(SECOND), 0u);

    CopyToMainRam(STATE, junk.data(), 0x100);
    CopyToMainRam(SECOND, junk.data(), 0x100);
    // XPadMan1 reads its second area from word 132 and opens port 0. Its PadData is the state area
    // itself, and byte 0x70 becomes 6. In the second area only the word at +0x58 is written.
    send(1, 0, 0, STATE, SECOND, 132);
    xpadman();
    EXPECT_EQ(Word(PAD_RECEIVE + 0x0C), 1u);
    EXPECT_EQ(Ps2Bios.XPadState[0], STATE);
    EXPECT_EQ(Ps2Bios.XPadBuffer[0], SECOND);
    EXPECT_EQ(Ps2Bios.PadData[0], STATE);
    EXPECT_EQ(Byte(STATE + 0), 0);
    EXPECT_EQ(Byte(STATE + 2), 0xFF);
    EXPECT_EQ(Byte(STATE + 3), 0xFF);
    EXPECT_EQ(Word(STATE + 0x58), 0u);
    EXPECT_EQ(Word(STATE + 0x60), 0x20u);
    EXPECT_EQ(Byte(STATE + 0x70), 6);
    EXPECT_EQ(Byte(STATE + 0x71), 0);
    EXPECT_EQ(Word(SECOND + 0x58), 0u);
    EXPECT_EQ(Byte(SECOND), 0x55) << "only the word at +0x58 of the second area";
}

TEST_F(PadServices, OpensOfMissingPortsOrAreasPastTheEndAreRefused) {
    struct Case { bool extended; u32 port; u32 state; u32 second; const char* logged; };
    // Each row names the service, port, both areas and the refusal line expected. Ports 2 and
    // 0xFFFFFFFF (printed unsigned) do not exist. The other rows start an area too near the end of
    // main RAM for the bytes the open writes; 0x81FFFFA0 is the same case through the kernel
    // segment.
    const Case cases[] = {
        {false, 2, STATE, SECOND, "Emu:PadMan1 open refused: port 2 does not exist"},
        {true, 0xFFFFFFFF, STATE, SECOND, "Emu:XPadMan1 open refused: port 4294967295 does not exist"},
        {false, 0, 0x01FFFFE0, SECOND, "Emu:PadMan1 open refused: pad areas"},
        {true, 0, 0x81FFFFA0, SECOND, "Emu:XPadMan1 open refused: pad areas"},
        {false, 0, STATE, 0x01FFFFFE, "Emu:PadMan1 open refused: pad areas"},
        {true, 1, STATE, 0x01FFFFB0, "Emu:XPadMan1 open refused: pad areas"},
    };
    for (const Case& c : cases) {
        zorvan_test::ClearCapturedOutput();
        send(c.extended ? 1 : PADMAN_OPEN, c.port, 0, c.state, c.second, c.extended ? 132 : 68);
        c.extended ? xpadman() : padman();
        // A refused open answers 0 and records pad data for neither port.
        EXPECT_EQ(Word(PAD_RECEIVE + 0x0C), 0u) << c.logged;
        EXPECT_TRUE(zorvan_test::EmuOutputContains(c.logged)) << c.logged;
        EXPECT_EQ(Ps2Bios.PadData[0], 0u);
        EXPECT_EQ(Ps2Bios.PadData[1], 0u);
    }
}

TEST_F(PadServices, SendDataRunningPastTheEndIsRefused) {
    // The message shows this address as 0x01ffff00, so main RAM ends at 0x02000000. The 0x100
    // bytes left hold words 0 to 63, and word 68, the PadMan1 second area, lies past the end.
    const u32 send = MAIN_RAM_SIZE - 0x100;  // words 0-63 fit, word 68 would not
    PutWord(send, PADMAN_OPEN);
    RPC_8000010f_PadMan1(1, send, 0, PAD_RECEIVE, 0);
    EXPECT_TRUE(zorvan_test::EmuOutputContains("Emu:PadMan1 open refused: send data at 0x01ffff00"));
    EXPECT_EQ(Ps2Bios.PadData[0], 0u);
}

// The reply's first byte decides how many data bytes follow: 0x41 gives 2, 0x73 gives 6, 0x40
// gives 32 and 0x7F gives 30.
TEST_F(PadServices, ReadTakesTheReplyLengthFromTheId) {
    struct Case { u8 id; int dataBytes; };
    for (const Case& c : {Case{0x41, 2}, Case{0x73, 6}, Case{0x40, 32}, Case{0x7F, 30}}) {
        send(PADMAN_OPEN);
        padman();
        pad.reply = {c.id, 0x5A, 0x12, 0x34};
        // Eight extra filler bytes show the read stops at the length the first byte gives, not at
        // the reply's end.
        pad.reply.resize(2 + c.dataBytes + 8, 0x99);
        pad.polls = 0;
        PadReadStatus(1);
        EXPECT_EQ(pad.startedPort, 1);
        // Two header bytes plus the data bytes are polled. PadReadStatus(1) starts the poll on
        // port 1 after an open of port 0.
        EXPECT_EQ(pad.polls, 2 + c.dataBytes) << std::hex << int(c.id);
        // The first two data bytes land at bytes 10 and 11 of the state area, and byte 8 stays 0.
        EXPECT_EQ(Byte(STATE + 10), 0x12);
        EXPECT_EQ(Byte(STATE + 11), 0x34);
        EXPECT_EQ(Byte(STATE + 8), 0);
    }
}

TEST_F(PadServices, HeldButtonsMoveTheAdjustedByteWithinItsRange) {
    send(PADMAN_OPEN);
    padman();
    // Byte 5 of the pad data, which starts 8 bytes into the state area.
    const u32 adjusted = STATE + 8 + 5;
    struct Case { u8 buttons; u8 before; u8 after; };
    // 0xBF raises the byte by one up to 0xFF, and 0xEF lowers it by one down to 0. 0xFF and 0xBE
    // leave it as it was.
    const Case cases[] = {
        {0xBF, 0x00, 0x01}, {0xBF, 0xFE, 0xFF}, {0xBF, 0xFF, 0xFF},
        {0xEF, 0x05, 0x04}, {0xEF, 0x01, 0x00}, {0xEF, 0x00, 0x00},
        {0xFF, 0x42, 0x42}, {0xBE, 0x42, 0x42},
    };
    for (const Case& c : cases) {
        MipsMemory[adjusted] = c.before;
        pad.reply = {0x41, 0x5A, c.buttons, 0xFF};
        PadReadStatus(1);
        EXPECT_EQ(MipsMemory[adjusted], c.after) << std::hex << int(c.buttons) << " from " << int(c.before);
    }
}

TEST_F(PadServices, ReadMarksBothAreasStable) {
    send(PADMAN_OPEN);
    padman();
    // The XPadMan1 area is placed 0x200 further on so the two areas do not overlap.
    send(1, 0, 0, STATE + 0x200, SECOND, 132);
    xpadman();
    // Bytes 4 and 0x70, which the opens set to 6, are set to 1, so the read must write 6 back into
    // both.
    MipsMemory[STATE + 4] = 1;
    MipsMemory[STATE + 0x200 + 0x70] = 1;
    pad.reply = {0x41, 0x5A, 0xAA, 0xBB};
    PadReadStatus(1);
    EXPECT_EQ(Byte(STATE + 4), 6);
    EXPECT_EQ(Byte(STATE + 0x270), 6);
    // The XPadMan1 open came last and took PadData[0], so the data lands at its byte 2. The
    // PadMan1 state area keeps its 0xFF.
    EXPECT_EQ(Byte(STATE + 0x202), 0xAA) << "data of the last open";
    EXPECT_EQ(Byte(STATE + 10), 0xFF);
}

TEST_F(PadServices, PollPeriodReadsOnlyAnOpenPort) {
    // A due poll with nothing open reads nothing but still clears the due flag.
    Ps2Bios.PadPollDue = 1;
    PadPollUpdate();
    EXPECT_EQ(pad.startPolls, 0) << "no open, no poll";
    EXPECT_EQ(Ps2Bios.PadPollDue, 0);

    // With only port 1 open, a due poll reads nothing.
    send(PADMAN_OPEN, 1);
    padman();
    Ps2Bios.PadPollDue = 1;
    PadPollUpdate();
    EXPECT_EQ(pad.startPolls, 0) << "only port 0 is read";

    send(PADMAN_OPEN, 0);
    padman();
    // The earlier call cleared the due flag, so this one reads nothing.
    PadPollUpdate();
    EXPECT_EQ(pad.startPolls, 0) << "not due";
    Ps2Bios.PadPollDue = 1;
    // With the poll due and port 0 open, one poll writes the buttons at bytes 10 and 11 and clears
    // the flag.
    pad.reply = {0x41, 0x5A, 0x7F, 0xFD};
    PadPollUpdate();
    EXPECT_EQ(pad.startPolls, 1);
    EXPECT_EQ(Byte(STATE + 10), 0x7F);
    EXPECT_EQ(Byte(STATE + 11), 0xFD);
    EXPECT_EQ(Ps2Bios.PadPollDue, 0);

    // Without input entries a due poll reads nothing.
    PadInput = {};
    Ps2Bios.PadPollDue = 1;
    PadPollUpdate();
    EXPECT_EQ(pad.startPolls, 1) << "without an input plugin nothing is read";
}

}  // namespace
