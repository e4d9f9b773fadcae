// Builds the call record from the three pointers the host hands a handler.
#include "plugins/sif/rpc_call.h"

RpcCall RpcCallFrom(void* packet, void* send, void* recv) {
    RpcCall call;
    call.packet = GuestBlockOf(packet);
    call.send = GuestBlockOf(send);
    call.recv = GuestBlockOf(recv);
    call.function = BlockWord(call.packet, RPC_PACKET_FUNCTION);
    call.sendSize = BlockWord(call.packet, RPC_PACKET_SEND_SIZE);
    call.recvSize = BlockWord(call.packet, RPC_PACKET_RECV_SIZE);
    return call;
}
