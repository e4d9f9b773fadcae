// The I/O processor's side of the SIF command protocol, for programs that
// speak it: such a program names a receive buffer (initialise or change-
// address command) and receives every answer there as a command packet over
// SIF0 (DMA channel 5), which its channel-5 handler reads and dispatches.
// Programs that never name a buffer keep the direct answers of sif_dma.cpp.
#pragma once

#include "base/types.h"

// Command ids the protocol adds to those of sif_bridge.h.
constexpr u32 SIF_CMDC_RPC_END = 0x80000008;
constexpr u32 SIF_CMDC_GET_OTHER_DATA = 0x8000000C;

// The 16-byte header every command packet starts with (byte offsets).
constexpr u32 SIF_HEADER_SIZES = 0x00;       // bits 0-7 packet size, bits 8-31 extra-data size
constexpr u32 SIF_HEADER_EXTRA_DEST = 0x04;  // where the extra data goes
constexpr u32 SIF_HEADER_OPTION = 0x0C;
constexpr u32 SIF_HEADER_BYTES = 16;
constexpr u32 SIF_PACKET_SIZE_MASK = 0xFF;
// The extra-data size fills the header word's upper 24 bits.
constexpr u32 SIF_EXTRA_SIZE_MASK = 0x00FFFFFF;

// Initialise and change-address: the EE's receive buffer.
constexpr u32 SIF_INIT_RECEIVE_BUFFER = 0x10;
// Initialise's option: 0 the command layer, 1 the RPC layer.
constexpr u32 SIF_INIT_RPC_LAYER = 1;
// Set software register: its number and value.
constexpr u32 SIF_SREG_NUMBER = 0x10;
constexpr u32 SIF_SREG_VALUE = 0x14;
constexpr u32 SIF_SREG_PACKET_BYTES = 0x18;

// RPC packets after the header.
constexpr u32 SIF_RPC_RECORD_ID = 0x10;     // bit 0: the packet is in use
constexpr u32 SIF_RPC_PACKET_ADDR = 0x14;   // the packet's own address
constexpr u32 SIF_RPC_ID = 0x18;
constexpr u32 SIF_RPC_CLIENT = 0x1C;
constexpr u32 SIF_RPC_SERVICE = 0x20;       // bind: service id; call: function number
constexpr u32 SIF_RPC_SEND_SIZE = 0x24;     // call
constexpr u32 SIF_RPC_RECEIVE = 0x28;       // call
constexpr u32 SIF_RPC_RECEIVE_SIZE = 0x2C;  // call
constexpr u32 SIF_RPC_REPLY_MODE = 0x30;    // call: 0 = no end command
constexpr u32 SIF_RPC_SERVER = 0x34;        // call
// Get-other-data: IOP source, EE destination, size.
constexpr u32 SIF_RDATA_SOURCE = 0x20;
constexpr u32 SIF_RDATA_DEST = 0x24;
constexpr u32 SIF_RDATA_SIZE = 0x28;
// RPC end: the command it ends, then the server and its two buffers (bind).
constexpr u32 SIF_END_COMMAND = 0x20;
constexpr u32 SIF_END_SERVER = 0x24;
constexpr u32 SIF_END_BUFFER = 0x28;
constexpr u32 SIF_END_SECOND_BUFFER = 0x2C;
// Every RPC packet (bind, call, end, get-other-data) is this long.
constexpr u32 SIF_RPC_PACKET_BYTES = 64;

// The EE's receive buffer: the largest packet the command layer accepts.
constexpr u32 SIF_RECEIVE_BUFFER_BYTES = 128;
// Answers waiting for the receive buffer. A program has at most one per RPC
// packet of its pool (32) plus a few system commands in flight; beyond this
// an answer is dropped with a log line.
constexpr u32 SIF_ANSWER_QUEUE = 64;

struct SifAnswer {
    u32 Words[SIF_RECEIVE_BUFFER_BYTES / 4];
    u32 Bytes;
};

struct SifCommandLink {
    u32 ReceiveBuffer;  // main-RAM offset of the EE's receive buffer; 0: not named
    u8 BufferNamed;
    SifAnswer Queue[SIF_ANSWER_QUEUE];
    u32 QueueHead;
    u32 QueueCount;
    u8 AnswerInBuffer;  // written there and not yet seen taken
    u8 Delivering;      // an answer's handler is running from SifDeliverAnswers
};
extern SifCommandLink SifLink;

// Forgets the receive buffer and the waiting answers (program start).
void SifResetCommandLink();
// Whether the program named a receive buffer and so gets the protocol.
bool SifSpeaksProtocol();
// The initialise and change-address commands: a receive buffer named in RAM
// turns the protocol on; initialise's RPC-layer option is answered by setting
// software register 0.
void SifInitCommand(u32 packet);
void SifChangeAddressCommand(u32 packet);
// Bind, call and get-other-data of a program that speaks the protocol.
// `send` is the call's send data (0 when the list carries none).
void SifProtocolBind(u32 packet);
void SifProtocolCall(u32 packet, u32 send);
void SifProtocolGetOtherData(u32 packet);
// Writes waiting answers into the receive buffer, one at a time, each with
// D_STAT's channel-5 bit raised and delivery run, while the program's handler
// takes them (it clears the size byte). Called after each transfer and at each
// run-loop turn.
void SifDeliverAnswers();
