// The I/O processor's side of the SIF command protocol: the receive buffer a
// program names, the answers to its RPC packets (RPC end, software register
// 0 for the RPC layer's initialise) and their delivery over SIF0.
#include "kernel/sif_commands.h"

#include <cstring>
#include <initializer_list>

#include "base/print.h"
#include "dma/DMA_main.h"
#include "kernel/bios_main.h"
#include "kernel/ps2bios.h"
#include "kernel/sif_bridge.h"
#include "kernel/syscall_handlers.h"
#include "memory/r5900_memory.h"

SifCommandLink SifLink{};

namespace {

// What the I/O processor's RPC layer sets software register 0 to once it runs.
constexpr u32 RPC_LAYER_READY = 1;
// The server a bind names is the service id itself: the program only hands it
// back in its calls. Its buffers are addresses in the I/O processor's memory,
// which the program only hands back as the destination of its send data.
constexpr u32 SERVER_RECEIVE_BUFFER = 0x000A0000;
constexpr u32 SERVER_SECOND_BUFFER = 0x000A8000;

// Main-RAM offset of a block at a guest address, or false (with a log line)
// when it would run past the end of the store.
bool locate(const char* what, u32 guestAddress, u32 bytes, u32& offset) {
    if (SifBlockInMainRam(guestAddress, bytes, offset)) return true;
    PrintfToEmuOutput("Emu:SIF command refused: %s at 0x%8.8x lies outside main RAM\n", what, guestAddress);
    return false;
}

void queueAnswer(const SifAnswer& answer) {
    if (SifLink.QueueCount == SIF_ANSWER_QUEUE) {
        PrintfToEmuOutput("Emu:SIF answer dropped: %u answers already wait for the receive buffer\n",
                          unsigned(SIF_ANSWER_QUEUE));
        return;
    }
    SifLink.Queue[(SifLink.QueueHead + SifLink.QueueCount) % SIF_ANSWER_QUEUE] = answer;
    ++SifLink.QueueCount;
}

void setWord(SifAnswer& answer, u32 offset, u32 value) { answer.Words[offset / 4] = value; }

SifAnswer headerOnly(u32 command, u32 bytes) {
    SifAnswer answer{};
    answer.Bytes = bytes;
    setWord(answer, SIF_HEADER_SIZES, bytes);
    setWord(answer, SIF_PACKET_COMMAND, command);
    return answer;
}

// RPC end for the packet at `packet`: its record id, own address, RPC id and
// client come back as they were sent, so the program finds its client record
// and frees the packet.
SifAnswer rpcEnd(u32 packet, u32 endedCommand) {
    SifAnswer answer = headerOnly(SIF_CMDC_RPC_END, SIF_RPC_PACKET_BYTES);
    for (u32 offset : {SIF_RPC_RECORD_ID, SIF_RPC_PACKET_ADDR, SIF_RPC_ID, SIF_RPC_CLIENT}) {
        setWord(answer, offset, SifRamWord(packet + offset));
    }
    setWord(answer, SIF_END_COMMAND, endedCommand);
    return answer;
}

void nameReceiveBuffer(u32 packet) {
    const u32 address = SifRamWord(packet + SIF_INIT_RECEIVE_BUFFER);
    u32 offset = 0;
    if (address == 0 || !locate("the receive buffer", address, SIF_RECEIVE_BUFFER_BYTES, offset)) return;
    SifLink.ReceiveBuffer = offset;
    SifLink.BufferNamed = 1;
    SifLink.AnswerInBuffer = 0;
}

// The size byte of the packet in the receive buffer: the program's handler
// clears it once it has taken the packet.
bool receiveBufferBusy() { return (SifRamWord(SifLink.ReceiveBuffer + SIF_HEADER_SIZES) & SIF_PACKET_SIZE_MASK) != 0; }

bool sif0StatusRaised() { return SpecialAreaReadW(DMAC_STAT_OFFSET) & (1u << DMA_CH_SIF0); }

void writeNextAnswer() {
    const SifAnswer& answer = SifLink.Queue[SifLink.QueueHead];
    CopyToMainRam(SifLink.ReceiveBuffer, answer.Words, answer.Bytes);
    SifLink.QueueHead = (SifLink.QueueHead + 1) % SIF_ANSWER_QUEUE;
    --SifLink.QueueCount;
}

}  // namespace

void SifResetCommandLink() { SifLink = {}; }

bool SifSpeaksProtocol() { return SifLink.BufferNamed != 0; }

void SifInitCommand(u32 packet) {
    if (SifRamWord(packet + SIF_HEADER_OPTION) != SIF_INIT_RPC_LAYER) return nameReceiveBuffer(packet);
    if (!SifSpeaksProtocol()) return;
    SifAnswer answer = headerOnly(SIF_CMDC_SET_SREG, SIF_SREG_PACKET_BYTES);
    setWord(answer, SIF_SREG_NUMBER, 0);
    setWord(answer, SIF_SREG_VALUE, RPC_LAYER_READY);
    queueAnswer(answer);
}

void SifChangeAddressCommand(u32 packet) { nameReceiveBuffer(packet); }

void SifProtocolBind(u32 packet) {
    u32 client = 0;
    if (!locate("the client record", SifRamWord(packet + SIF_RPC_CLIENT), SIF_CLIENT_BYTES, client)) return;
    TraceThreadActivity("(%d)[SIFRPC]SIF_CMDC_BIND \n", int(Ps2Bios.CurrentThread));
    scldat = MipsMemory + client;
    SifAnswer answer = rpcEnd(packet, SIF_CMDC_BIND);
    setWord(answer, SIF_END_SERVER, SifRamWord(packet + SIF_RPC_SERVICE));
    setWord(answer, SIF_END_BUFFER, SERVER_RECEIVE_BUFFER);
    setWord(answer, SIF_END_SECOND_BUFFER, SERVER_SECOND_BUFFER);
    queueAnswer(answer);
}

// A call without end command (reply mode 0) is complete once its reply is in
// the receive buffer; the packet then comes back with record id 0 written over
// the program's copy, which frees it, whether or not there was a reply (a
// program making such calls must not run out of packets).
void SifProtocolCall(u32 packet, u32 send) {
    u32 client = 0;
    if (!locate("the client record", SifRamWord(packet + SIF_RPC_CLIENT), SIF_CLIENT_BYTES, client)) return;
    const u32 serviceId = SifRamWord(packet + SIF_RPC_SERVER);
    const u32 receive = SifRamWord(packet + SIF_RPC_RECEIVE);
    srpccall = MipsMemory + packet;
    scldat = MipsMemory + client;
    TraceCallDetail("    |_CallRPC\n");
    TraceThreadActivity("(%d)[SIFRPC]SIF_CMDC_CALL ( 0x%8.8lx )\n", int(Ps2Bios.CurrentThread),
                        (unsigned long)serviceId);
    SifServeCall(packet, serviceId, true, send, receive);
    if (SifRamWord(packet + SIF_RPC_REPLY_MODE) != 0) {
        // The reply went ahead of the end as its extra data; the header says so.
        SifAnswer answer = rpcEnd(packet, SIF_CMDC_CALL);
        const u32 replyBytes = SifRamWord(packet + SIF_RPC_RECEIVE_SIZE) & SIF_EXTRA_SIZE_MASK;
        if (receive != 0 && replyBytes != 0) {
            setWord(answer, SIF_HEADER_SIZES, SIF_RPC_PACKET_BYTES | (replyBytes << 8));
            setWord(answer, SIF_HEADER_EXTRA_DEST, receive);
        }
        return queueAnswer(answer);
    }
    u32 original = 0;
    if (!locate("the packet", SifRamWord(packet + SIF_RPC_PACKET_ADDR), SIF_RPC_PACKET_BYTES, original)) return;
    u8 copy[SIF_RPC_PACKET_BYTES];
    std::memcpy(copy, MipsMemory + packet, sizeof copy);
    std::memset(copy + SIF_RPC_RECORD_ID, 0, 4);
    CopyToMainRam(original, copy, sizeof copy);
}

// The I/O processor's memory is served from main RAM by the same mapping the
// SIF plugin uses for the addresses it is handed, so the source is read there.
void SifProtocolGetOtherData(u32 packet) {
    const u32 bytes = SifRamWord(packet + SIF_RDATA_SIZE);
    u32 client = 0;
    u32 source = 0;
    u32 dest = 0;
    if (!locate("the client record", SifRamWord(packet + SIF_RPC_CLIENT), SIF_CLIENT_BYTES, client)) return;
    if (!locate("the other data", SifRamWord(packet + SIF_RDATA_SOURCE), bytes, source)) return;
    if (!locate("the other data's destination", SifRamWord(packet + SIF_RDATA_DEST), bytes, dest)) return;
    std::memmove(MipsMemory + dest, MipsMemory + source, bytes);
    NoteMainRamWriteRange(dest, bytes);
    queueAnswer(rpcEnd(packet, SIF_CMDC_GET_OTHER_DATA));
}

void SifDeliverAnswers() {
    if (!SifSpeaksProtocol() || SifLink.Delivering || !MipsMemory || !SpecialAreaMemory) return;
    SifLink.Delivering = 1;
    for (;;) {
        if (receiveBufferBusy()) {
            // An answer not yet taken keeps the channel's status up until the
            // handler runs (interrupts off, or a status lost meanwhile).
            if (SifLink.AnswerInBuffer && !sif0StatusRaised()) SifRaiseSif0Status();
            break;
        }
        SifLink.AnswerInBuffer = 0;
        if (SifLink.QueueCount == 0) break;
        writeNextAnswer();
        SifLink.AnswerInBuffer = 1;
        SifRaiseSif0Status();
    }
    SifLink.Delivering = 0;
}
