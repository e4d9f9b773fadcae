// The disc servers: the homebrew CD file server and the six cdvdfsv servers.
// Discs are not read yet, so every call gets the server's not-implemented
// line and its fixed result.
#include "plugins/sif/nimbrel_services.h"

namespace {

void discNotServed(void* packet, void* send, void* recv, const char* tag) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    NimbrelPrint("[RPC:%s] <%04X> function is not implemented\n", tag, call.function);
    RpcAnswer(call, 0);
}

}  // namespace

void RPC_0BADCA11_HomebrewCd(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    NimbrelPrint("[RPC:cdvd] <%d> function is not implemented (version 2.0?!?)\n", s32(call.function));
    RpcAnswer(call, RPC_ERROR);
}

void RPC_80000592_CdvdInit(void* packet, void* send, void* recv) { discNotServed(packet, send, recv, "cdvdfsv2"); }
void RPC_80000593_CdvdSCommand(void* packet, void* send, void* recv) { discNotServed(packet, send, recv, "cdvdfsv3"); }
void RPC_80000595_CdvdNCommand(void* packet, void* send, void* recv) { discNotServed(packet, send, recv, "cdvdfsv5"); }
void RPC_80000596_CdvdPowerOff(void* packet, void* send, void* recv) { discNotServed(packet, send, recv, "cdvdfsv6"); }
void RPC_80000597_CdvdSearchFile(void* packet, void* send, void* recv) { discNotServed(packet, send, recv, "cdvdfsv7"); }
void RPC_8000059A_CdvdReady(void* packet, void* send, void* recv) { discNotServed(packet, send, recv, "cdvdfsvA"); }
