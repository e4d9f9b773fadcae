// The RPC servers Nimbrel answers: one handler per service id, the default
// handler for ids it does not know, and the binding of a host record.
#pragma once

#include "plugins/sif_entries.h"
#include "plugins/sif/rpc_call.h"

struct NimbrelService {
    u32 id;
    RpcHandler handler;
};
constexpr int NIMBREL_SERVICE_COUNT = 19;
extern const NimbrelService NimbrelServices[NIMBREL_SERVICE_COUNT];

// The handler of a service id, or null when the id is not served.
RpcHandler NimbrelServiceHandler(u32 id);
// Fills the record's handler: 1 for a known id, 0 (and the default handler) otherwise.
u32 NimbrelBindRecord(SifBindRecord* record);

// The handlers, named after their service id.
void RPC_Default(void* packet, void* send, void* recv);
void RPC_014D704E_Wendrel(void* packet, void* send, void* recv);
void RPC_0B001337_SjPCM(void* packet, void* send, void* recv);
void RPC_0B0110C5_AmigaMod(void* packet, void* send, void* recv);
void RPC_0BADCA11_HomebrewCd(void* packet, void* send, void* recv);
void RPC_80000001_FileIO(void* packet, void* send, void* recv);
void RPC_80000003_SysMem(void* packet, void* send, void* recv);
void RPC_80000006_LoadFile(void* packet, void* send, void* recv);
void RPC_80000400_McServ(void* packet, void* send, void* recv);
void RPC_80000592_CdvdInit(void* packet, void* send, void* recv);
void RPC_80000593_CdvdSCommand(void* packet, void* send, void* recv);
void RPC_80000595_CdvdNCommand(void* packet, void* send, void* recv);
void RPC_80000596_CdvdPowerOff(void* packet, void* send, void* recv);
void RPC_80000597_CdvdSearchFile(void* packet, void* send, void* recv);
void RPC_8000059A_CdvdReady(void* packet, void* send, void* recv);
void RPC_80000601_OsdSnd(void* packet, void* send, void* recv);
void RPC_8000010F_Pad1(void* packet, void* send, void* recv);
void RPC_8000011F_Pad2(void* packet, void* send, void* recv);
void RPC_80000100_XPad1(void* packet, void* send, void* recv);
void RPC_80000101_XPad2(void* packet, void* send, void* recv);
