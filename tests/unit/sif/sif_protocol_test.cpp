// The command protocol of a program that named a receive buffer: the answer
// packets each command gets, reply mode 0, answers waiting for the buffer,
// and hostile addresses in packets behind guard pages.
#include <gtest/gtest.h>

#include <memory>

#include "dma/DMA_main.h"
#include "kernel/sif_commands.h"
#include "sif_test_support.h"

using namespace kernel_test;
using namespace sif_test;

namespace {

// Fixed addresses 0x100 apart inside main RAM serve as receive buffers and as source and
// destination for get-other-data. RECORD_ID and RPC_ID are values every answer must echo back.
constexpr u32 TEST_SERVICE = 0x0B001337;
constexpr u32 BUFFER = 0x00400800;
constexpr u32 OTHER_BUFFER = 0x00400900;
constexpr u32 SOURCE = 0x00400A00;
constexpr u32 DEST = 0x00400B00;
constexpr u32 RECORD_ID = 0x00030005;
constexpr u32 RPC_ID = 77;
// The DMAC status bit of the SIF0 channel, which an answer raises.
constexpr u32 SIF0_BIT = 1u << DMA_CH_SIF0;
constexpr u32 END = MAIN_RAM_SIZE;

// Two-element list: the send data first, then the command packet as the last element. The packet's
// size word defaults to a full RPC packet.
void sendCommand(u32 command, u32 packetBytes = SIF_RPC_PACKET_BYTES) {
    PutWord(PACKET + SIF_HEADER_SIZES, packetBytes);
    PutWord(PACKET + SIF_PACKET_COMMAND, command);
    SetElement(ARRAY, 0, SEND);
    SetElement(ARRAY, 1, PACKET);
    SetDma(ARRAY, 2);
}

// A 20-byte packet carrying the option word and the receive-buffer address, used for both INIT_CMD
// and CHANGE_SADDR.
void nameBuffer(u32 command, u32 buffer, u32 option = 0) {
    PutWord(PACKET + SIF_HEADER_OPTION, option);
    PutWord(PACKET + SIF_INIT_RECEIVE_BUFFER, buffer);
    sendCommand(command, 20);
}

// An RPC packet as the SDK's client fills it; the command's own words follow.
void rpcPacket(u32 client = CLIENT) {
    // The whole packet is zeroed first so words written by an earlier case cannot leak into this
    // one.
    for (u32 offset = 0; offset < SIF_RPC_PACKET_BYTES; offset += 4) PutWord(PACKET + offset, 0);
    PutWord(PACKET + SIF_RPC_RECORD_ID, RECORD_ID);
    // The packet-address word names PACKET itself; the reply-mode-0 test overrides it to point at
    // the program's own copy.
    PutWord(PACKET + SIF_RPC_PACKET_ADDR, PACKET);
    PutWord(PACKET + SIF_RPC_ID, RPC_ID);
    PutWord(PACKET + SIF_RPC_CLIENT, client);
}

void callPacket(u32 replyMode, u32 receive, u32 receiveSize, u32 client = CLIENT) {
    rpcPacket(client);
    PutWord(PACKET + SIF_RPC_SERVICE, 3);
    PutWord(PACKET + SIF_RPC_SEND_SIZE, 16);
    PutWord(PACKET + SIF_RPC_RECEIVE, receive);
    PutWord(PACKET + SIF_RPC_RECEIVE_SIZE, receiveSize);
    PutWord(PACKET + SIF_RPC_REPLY_MODE, replyMode);
    PutWord(PACKET + SIF_RPC_SERVER, TEST_SERVICE);
}

// Reads the DMAC status register through the special-area accessor.
u32 dStat() { return SpecialAreaReadW(DMAC_STAT_OFFSET); }

// The program's handler taking the packet: its size byte cleared.
void takeAnswer(u32 buffer = BUFFER) { PutWord(buffer + SIF_HEADER_SIZES, 0); }

class SifProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        // A recording service is registered for TEST_SERVICE and BUFFER is named. The status is
        // then cleared so each test sees only the SIF0 bits its own commands raise.
        zorvan_test::ResetMachine();
        RecorderRecords({TEST_SERVICE});
        nameBuffer(SIF_CMDC_INIT_CMD, BUFFER);
        ASSERT_TRUE(SifSpeaksProtocol());
        SpecialAreaWriteW(DMAC_STAT_OFFSET, 0);
    }
    void TearDown() override { SifPlugin = {}; }
};

TEST_F(SifProtocol, OnlyAProgramThatNamesABufferSpeaksIt) {
    struct Case { u32 command; u32 buffer; bool speaks; };
    const Case cases[] = {
        {SIF_CMDC_INIT_CMD, BUFFER, true},
        {SIF_CMDC_CHANGE_SADDR, BUFFER, true},
        {SIF_CMDC_INIT_CMD, 0, false},  // our own runtime's way: no buffer
        {SIF_CMDC_CALL, BUFFER, false},
    };
    for (const Case& c : cases) {
        // The link is reset for each case so a buffer named in an earlier case cannot make the
        // protocol appear spoken.
        SifResetCommandLink();
        nameBuffer(c.command, c.buffer);
        EXPECT_EQ(SifSpeaksProtocol(), c.speaks) << std::hex << c.command << " " << c.buffer;
    }
}

TEST_F(SifProtocol, EachRequestIsEndedWithItsOwnWordsAndTheRequestsId) {
    // SOURCE holds 0xA0 to 0xA7, so DEST+28 reading 0xA7 proves that all 32 bytes were copied.
    for (u32 i = 0; i < 8; ++i) PutWord(SOURCE + 4 * i, 0xA0 + i);
    // word8 to word10 are the packet words at offsets 0x20, 0x24 and 0x28. Their meaning depends
    // on the command: the service id for bind; service, send size and receive buffer for call;
    // source, destination and size for get-other-data.
    struct Case { u32 command; u32 word8, word9, word10; u32 sizes, extraDest; };
    const Case cases[] = {
        {SIF_CMDC_BIND, TEST_SERVICE, 0, 0, SIF_RPC_PACKET_BYTES, 0},
        // The call's reply went ahead as the end's extra data (4 bytes to the receive buffer).
        {SIF_CMDC_CALL, 3, 16, RECEIVE, SIF_RPC_PACKET_BYTES | (4 << 8), RECEIVE},
        {SIF_CMDC_GET_OTHER_DATA, SOURCE, DEST, 32, SIF_RPC_PACKET_BYTES, 0},
    };
    for (const Case& c : cases) {
        // The previous answer is taken first so this one lands in the buffer at once instead of
        // queueing.
        takeAnswer();
        rpcPacket();
        PutWord(PACKET + 0x20, c.word8);
        PutWord(PACKET + 0x24, c.word9);
        PutWord(PACKET + 0x28, c.word10);
        PutWord(PACKET + SIF_RPC_RECEIVE_SIZE, 4);
        PutWord(PACKET + SIF_RPC_REPLY_MODE, 1);
        PutWord(PACKET + SIF_RPC_SERVER, TEST_SERVICE);
        sendCommand(c.command);
        EXPECT_EQ(V0(), 1u);
        EXPECT_EQ(Word(BUFFER + SIF_HEADER_SIZES), c.sizes) << std::hex << c.command;
        EXPECT_EQ(Word(BUFFER + SIF_HEADER_EXTRA_DEST), c.extraDest) << std::hex << c.command;
        EXPECT_EQ(Word(BUFFER + SIF_PACKET_COMMAND), SIF_CMDC_RPC_END);
        EXPECT_EQ(Word(BUFFER + SIF_RPC_RECORD_ID), RECORD_ID);
        EXPECT_EQ(Word(BUFFER + SIF_RPC_PACKET_ADDR), PACKET);
        EXPECT_EQ(Word(BUFFER + SIF_RPC_ID), RPC_ID);
        EXPECT_EQ(Word(BUFFER + SIF_RPC_CLIENT), CLIENT);
        EXPECT_EQ(Word(BUFFER + SIF_END_COMMAND), c.command);
        EXPECT_EQ(dStat() & SIF0_BIT, SIF0_BIT) << "SIF0 raised for the answer";
    }
    // Only the call case reaches the service, so exactly one record is expected.
    EXPECT_EQ(Recorded().size(), 1u) << "the call reached the service";
    EXPECT_EQ(Word(RECEIVE), RECORDER_ANSWER);
    EXPECT_EQ(Word(DEST + 28), 0xA7u) << "get-other-data copied before its end";
}

TEST_F(SifProtocol, BindEndNamesServerAndBuffers) {
    rpcPacket();
    PutWord(PACKET + SIF_RPC_SERVICE, TEST_SERVICE);
    sendCommand(SIF_CMDC_BIND);
    EXPECT_EQ(Word(BUFFER + SIF_END_SERVER), TEST_SERVICE);
    EXPECT_NE(Word(BUFFER + SIF_END_BUFFER), 0u);
    EXPECT_NE(Word(BUFFER + SIF_END_SECOND_BUFFER), 0u);
    // The emulator fills the end packet but never writes into the client record.
    EXPECT_EQ(Word(CLIENT + SIF_CLIENT_SERVICE), 0u) << "the client record is the program's to fill";
}

TEST_F(SifProtocol, RpcLayerInitialiseSetsSoftwareRegisterZero) {
    // A buffer word of 0 with the RPC-layer option must not rename the buffer; the answer instead
    // sets software register 0 to a non-zero value.
    nameBuffer(SIF_CMDC_INIT_CMD, 0, SIF_INIT_RPC_LAYER);
    EXPECT_EQ(Word(BUFFER + SIF_HEADER_SIZES), SIF_SREG_PACKET_BYTES);
    EXPECT_EQ(Word(BUFFER + SIF_PACKET_COMMAND), SIF_CMDC_SET_SREG);
    EXPECT_EQ(Word(BUFFER + SIF_SREG_NUMBER), 0u);
    EXPECT_NE(Word(BUFFER + SIF_SREG_VALUE), 0u);
    EXPECT_EQ(Word(BUFFER + SIF_INIT_RECEIVE_BUFFER), 0u) << "the buffer stays where it was named";
}

// The client's semaphore is the program's to wait on until the end arrives.
TEST_F(SifProtocol, CallLeavesTheClientSemaphoreAlone) {
    const s32 sema = s32(CreateSemaWith(0));
    // The semaphore starts at 0 and must still be 0 after the call, because the emulator does not
    // signal it.
    PutWord(CLIENT + SIF_CLIENT_SEMA, u32(sema));
    callPacket(1, RECEIVE, 4);
    sendCommand(SIF_CMDC_CALL);
    EXPECT_EQ(Ps2Bios.SemaTable[sema].Param->count, 0);
    // srpccall and scldat point into host memory at the last call's packet and client.
    EXPECT_EQ(srpccall, MipsMemory + PACKET) << "the last call's packet and client, for the debugger";
    EXPECT_EQ(scldat, MipsMemory + CLIENT);
}

TEST_F(SifProtocol, ReplyModeZeroSendsNoEnd) {
    struct Case { u32 receive, receiveSize; };
    const Case cases[] = {{RECEIVE, 4}, {0, 0}};
    for (const Case& c : cases) {
        // The program's own copy of the packet, named by the packet's address word.
        constexpr u32 ORIGINAL = 0x00400C00;
        // ORIGINAL's RPC id is set to 0 and must read RPC_ID afterwards, so the sent packet was
        // copied back over it with only the record id cleared. The second case, with no receive
        // buffer, checks only the freeing.
        PutWord(RECEIVE, 0);
        PutWord(ORIGINAL + SIF_RPC_RECORD_ID, RECORD_ID);
        PutWord(ORIGINAL + SIF_RPC_ID, 0);
        callPacket(0, c.receive, c.receiveSize);
        PutWord(PACKET + SIF_RPC_PACKET_ADDR, ORIGINAL);
        sendCommand(SIF_CMDC_CALL);
        EXPECT_EQ(Word(BUFFER + SIF_HEADER_SIZES), 0u) << "no answer packet";
        EXPECT_EQ(dStat() & SIF0_BIT, 0u);
        EXPECT_EQ(Word(ORIGINAL + SIF_RPC_RECORD_ID), 0u) << "the packet came back freed";
        EXPECT_EQ(Word(ORIGINAL + SIF_RPC_ID), RPC_ID) << "the rest of the packet as it was sent";
        if (c.receive) {
            EXPECT_EQ(Word(RECEIVE), RECORDER_ANSWER);
        }
    }
}

TEST_F(SifProtocol, AnswersWaitUntilTheHandlerTookThePreviousOne) {
    for (u32 id : {1u, 2u, 3u}) {
        // Three binds with ids 1, 2 and 3: the first fills the buffer and the other two queue
        // behind it, since nothing takes the answer in between.
        rpcPacket();
        PutWord(PACKET + SIF_RPC_ID, id);
        sendCommand(SIF_CMDC_BIND);
    }
    EXPECT_EQ(Word(BUFFER + SIF_RPC_ID), 1u);
    EXPECT_EQ(SifLink.QueueCount, 2u);
    // With the first answer still untaken, delivery re-raises SIF0 without moving to the next one.
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0);
    SifDeliverAnswers();
    EXPECT_EQ(dStat() & SIF0_BIT, SIF0_BIT) << "an answer not yet taken keeps SIF0 raised";
    EXPECT_EQ(Word(BUFFER + SIF_RPC_ID), 1u);
    for (u32 id : {2u, 3u}) {
        // Each take lets exactly one queued answer in, in the order sent.
        takeAnswer();
        SifDeliverAnswers();
        EXPECT_EQ(Word(BUFFER + SIF_RPC_ID), id);
    }
    EXPECT_EQ(SifLink.QueueCount, 0u);
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0);
    SifDeliverAnswers();
    EXPECT_EQ(dStat() & SIF0_BIT, SIF0_BIT) << "the last answer, not yet taken, is raised again";

    // A changed buffer receives the answers from then on.
    takeAnswer();
    // The buffer is renamed only after the last answer was taken.
    nameBuffer(SIF_CMDC_CHANGE_SADDR, OTHER_BUFFER);
    rpcPacket();
    sendCommand(SIF_CMDC_BIND);
    EXPECT_EQ(Word(OTHER_BUFFER + SIF_PACKET_COMMAND), SIF_CMDC_RPC_END);
}

// Whatever a buffer held before the first answer is no packet of ours.
TEST_F(SifProtocol, ABufferNamedWithOldContentsRaisesNothing) {
    // A non-zero size word (0x40) left over in the buffer before it was named must not count as a
    // pending answer.
    PutWord(OTHER_BUFFER + SIF_HEADER_SIZES, 0x40);
    nameBuffer(SIF_CMDC_CHANGE_SADDR, OTHER_BUFFER);
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0);
    SifDeliverAnswers();
    EXPECT_EQ(dStat() & SIF0_BIT, 0u);
}

TEST_F(SifProtocol, AFullQueueDropsAnswersWithALine) {
    // One answer sits in the buffer, a full queue behind it, then one more.
    for (u32 i = 0; i < SIF_ANSWER_QUEUE + 2; ++i) {
        rpcPacket();
        sendCommand(SIF_CMDC_BIND);
    }
    EXPECT_EQ(SifLink.QueueCount, SIF_ANSWER_QUEUE);
    EXPECT_TRUE(zorvan_test::EmuOutputContains("Emu:SIF answer dropped"));
}

class SifProtocolHostile : public SifProtocol {
protected:
    void SetUp() override {
        // Once the guarded RAM is set up, the link is reset and BUFFER named again, so the
        // protocol state is built on the guarded store.
        SifProtocol::SetUp();
        ram = std::make_unique<GuardedMainRam>();
        ASSERT_TRUE(ram->ok());
        SifResetCommandLink();
        nameBuffer(SIF_CMDC_INIT_CMD, BUFFER);
    }
    void TearDown() override {
        // Torn down in the reverse order of SetUp.
        ram.reset();
        SifProtocol::TearDown();
    }
    std::unique_ptr<GuardedMainRam> ram;
};

TEST_F(SifProtocolHostile, AddressesPastTheEndAreRefusedWithALine) {
    struct Case { const char* name; void (*build)(); u32 command; const char* line; };
    // END is 0x02000000, as the expected lines show: END-64 is reported as 0x01ffffc0 and END-8 as
    // 0x01fffff8. In the last case, a size of 0xFFFFFFF0 from SOURCE is refused with the source
    // address 0x00400a00.
    const Case cases[] = {
        {"receive buffer", [] { PutWord(PACKET + SIF_INIT_RECEIVE_BUFFER, END - 64); }, SIF_CMDC_CHANGE_SADDR,
         "the receive buffer at 0x01ffffc0"},
        {"bind client", [] { rpcPacket(END - 8); }, SIF_CMDC_BIND, "the client record at 0x01fffff8"},
        {"call client", [] { callPacket(1, RECEIVE, 4, END - 8); }, SIF_CMDC_CALL,
         "the client record at 0x01fffff8"},
        {"freed packet", [] { callPacket(0, 0, 0); PutWord(PACKET + SIF_RPC_PACKET_ADDR, END - 32); },
         SIF_CMDC_CALL, "the packet at 0x01ffffe0"},
        {"other data", [] { rpcPacket(); PutWord(PACKET + SIF_RDATA_SOURCE, END - 16);
                            PutWord(PACKET + SIF_RDATA_DEST, DEST); PutWord(PACKET + SIF_RDATA_SIZE, 32); },
         SIF_CMDC_GET_OTHER_DATA, "the other data at 0x01fffff0"},
        {"other data too long", [] { rpcPacket(); PutWord(PACKET + SIF_RDATA_SOURCE, SOURCE);
                                          PutWord(PACKET + SIF_RDATA_DEST, DEST);
                                          PutWord(PACKET + SIF_RDATA_SIZE, 0xFFFFFFF0); },
         SIF_CMDC_GET_OTHER_DATA, "the other data at 0x00400a00"},
    };
    for (const Case& c : cases) {
        zorvan_test::ClearCapturedOutput();
        c.build();
        // CHANGE_SADDR uses the 20-byte packet that nameBuffer sends; the others use a full RPC
        // packet.
        sendCommand(c.command, c.command == SIF_CMDC_CHANGE_SADDR ? 20 : SIF_RPC_PACKET_BYTES);
        // The transfer itself is accepted (V0 is 1); only the command is refused, with no answer
        // sent.
        EXPECT_EQ(V0(), 1u) << c.name;
        EXPECT_TRUE(zorvan_test::EmuOutputContains(c.line)) << c.name;
        EXPECT_EQ(Word(BUFFER + SIF_HEADER_SIZES), 0u) << c.name << ": no answer";
    }
    // The refused CHANGE_SADDR leaves the link on the buffer named in SetUp.
    EXPECT_EQ(SifLink.ReceiveBuffer, BUFFER) << "a refused buffer leaves the named one";
}

// A packet whose 64 bytes would run past the store is refused before any word is read.
TEST_F(SifProtocolHostile, PacketAtTheEndIsRefused) {
    SetElement(ARRAY, 0, SEND);
    // At END-48 (0x01ffffd0), a 64-byte packet would end 16 bytes past the store, so the whole
    // transfer is refused and V0 is 0.
    SetElement(ARRAY, 1, END - 48);
    SetDma(ARRAY, 2);
    EXPECT_EQ(V0(), 0u);
    EXPECT_TRUE(zorvan_test::EmuOutputContains("the command packet at 0x01ffffd0"));
}

}  // namespace
