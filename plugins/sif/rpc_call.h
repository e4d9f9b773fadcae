// One RPC call as a handler sees it: the call packet, the send and receive
// buffers as bounded guest blocks, and the packet fields the handlers read.
#pragma once

#include "plugins/sif/nimbrel_host.h"

// What the host calls for a bound service: host pointers to the call packet,
// the send data and the receive buffer, all in guest main RAM.
extern "C" {
using RpcHandler = void (*)(void* packet, void* send, void* recv);
}

// Call packet fields.
constexpr u32 RPC_PACKET_FUNCTION = 0x20;
constexpr u32 RPC_PACKET_SEND_SIZE = 0x24;
constexpr u32 RPC_PACKET_RECV_SIZE = 0x2C;

struct RpcCall {
    GuestBlock packet;
    GuestBlock send;
    GuestBlock recv;
    u32 function;
    u32 sendSize;
    u32 recvSize;
};

RpcCall RpcCallFrom(void* packet, void* send, void* recv);
// The first receive word: the result of most operations.
inline void RpcAnswer(const RpcCall& call, u32 value) { BlockPutWord(call.recv, 0, value); }
inline u32 SendWord(const RpcCall& call, u32 index) { return BlockWord(call.send, index * 4); }
inline void RecvPutWord(const RpcCall& call, u32 index, u32 value) { BlockPutWord(call.recv, index * 4, value); }
constexpr u32 RPC_ERROR = 0xFFFFFFFF;
