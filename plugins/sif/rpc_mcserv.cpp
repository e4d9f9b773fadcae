// The memory card server (0x80000400): a card that is always there, empty
// and formatted; opens answer a fixed descriptor, the rest only log.
#include <string>

#include "plugins/sif/nimbrel_services.h"

namespace {

// The getinfo record: type 2 (a console memory card), and the formatted flag at byte 144.
constexpr u32 MC_INFO_RECORD_SIZE = 148;
constexpr u32 MC_INFO_FORMATTED_OFFSET = 144;
constexpr u32 MC_OPEN_DESCRIPTOR = 4;
// sceMcInit's version words, given when the receive buffer has room for them.
constexpr u32 MC_SERVER_VERSION = 527;
// sceMcOpen's arguments: port, slot, mode words, then the file name.
constexpr u32 MC_OPEN_NAME_OFFSET = 16;
constexpr u32 MC_NAME_LIMIT = 1024;

void getInfo(const RpcCall& call) {
    u32 dest = SendWord(call, 7);
    NimbrelPrint("[RPC:mcserv;0x%08X] mc2serv_getinfo(%s, slot=%d, type=%d, free=%d, format=%d, dest=0x%08X)\n",
                 call.sendSize, SendWord(call, 1) ? "PORT1" : "PORT0", s32(SendWord(call, 2)), s32(SendWord(call, 5)),
                 s32(SendWord(call, 4)), s32(SendWord(call, 3)), dest);
    u8 record[MC_INFO_RECORD_SIZE] = {};
    record[0] = 2;
    record[MC_INFO_FORMATTED_OFFSET] = 1;
    BlockCopyIn(GuestBlockAt(dest), 0, record, sizeof record);
    RpcAnswer(call, 0);
}

void mcOpen(const RpcCall& call) {
    std::string name = BlockText(call.send, MC_OPEN_NAME_OFFSET, MC_NAME_LIMIT).text;
    NimbrelPrint("[RPC:mcserv] sceMcOpen(port=%d, slot=%d, \"%s\", mode=0x%08X)\n", s32(SendWord(call, 0)),
                 s32(SendWord(call, 1)), name.c_str(), SendWord(call, 2));
    RpcAnswer(call, MC_OPEN_DESCRIPTOR);
}

void mcInit(const RpcCall& call) {
    NimbrelPrint("[RPC:mcserv] sceMcInit()\n");
    RpcAnswer(call, 0);
    if (call.recvSize > 7) RecvPutWord(call, 1, MC_SERVER_VERSION);
    if (call.recvSize > 11) RecvPutWord(call, 2, MC_SERVER_VERSION);
}

}  // namespace

void RPC_80000400_McServ(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    switch (call.function) {
    case 1: getInfo(call); break;
    case 2:
    case 113: mcOpen(call); break;
    case 3:
    case 114:
        NimbrelPrint("[RPC:mcserv] sceMcClose(fd=%d)\n", s32(SendWord(call, 0)));
        RpcAnswer(call, 0);
        break;
    case 4: NimbrelPrint("[RPC:mcserv;0x%08X] mc2serv_seek()\n", call.sendSize); break;
    case 5: NimbrelPrint("[RPC:mcserv;0x%08X] mc2serv_read()\n", call.sendSize); break;
    case 6: NimbrelPrint("[RPC:mcserv;0x%08X] mc2serv_write()\n", call.sendSize); break;
    case 112:
    case 254: mcInit(call); break;
    case 115: NimbrelPrint("[RPC:mcserv;0x%08X] sceMcRead()\n", call.sendSize); break;
    case 116: NimbrelPrint("[RPC:mcserv;0x%08X] sceMcWrite()\n", call.sendSize); break;
    case 117: NimbrelPrint("[RPC:mcserv;0x%08X] sceMcSeek()\n", call.sendSize); break;
    case 118: NimbrelPrint("[RPC:mcserv;0x%08X] sceMcGetDir()\n", call.sendSize); break;
    case 119: NimbrelPrint("[RPC:mcserv;0x%08X] sceMcFormat()\n", call.sendSize); break;
    case 120: NimbrelPrint("[RPC:mcserv;0x%08X] sceMcGetInfo()\n", call.sendSize); break;
    default: NimbrelPrint("[RPC:mcserv] <%04X> function is not implemented\n", call.function); break;
    }
}
