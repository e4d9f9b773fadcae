// The service table, the binding of host records and the default handler.
#include "plugins/sif/nimbrel_services.h"

#include "plugins/sif/nimbrel_version.h"

// Nineteen entries with distinct ids, so the order in which lookup tries them decides nothing.
const NimbrelService NimbrelServices[NIMBREL_SERVICE_COUNT] = {
    {0x014D704E, RPC_014D704E_Wendrel},      {0x0B001337, RPC_0B001337_SjPCM},
    {0x0B0110C5, RPC_0B0110C5_AmigaMod},     {0x0BADCA11, RPC_0BADCA11_HomebrewCd},
    {0x80000001, RPC_80000001_FileIO},       {0x80000003, RPC_80000003_SysMem},
    {0x80000006, RPC_80000006_LoadFile},     {0x80000400, RPC_80000400_McServ},
    {0x80000592, RPC_80000592_CdvdInit},     {0x80000593, RPC_80000593_CdvdSCommand},
    {0x80000595, RPC_80000595_CdvdNCommand}, {0x80000596, RPC_80000596_CdvdPowerOff},
    {0x80000597, RPC_80000597_CdvdSearchFile}, {0x8000059A, RPC_8000059A_CdvdReady},
    {0x80000601, RPC_80000601_OsdSnd},       {0x8000010F, RPC_8000010F_Pad1},
    {0x8000011F, RPC_8000011F_Pad2},         {0x80000100, RPC_80000100_XPad1},
    {0x80000101, RPC_80000101_XPad2},
};

// A linear search. An id missing from the table gives null, which the caller below turns into the
// default handler.
RpcHandler NimbrelServiceHandler(u32 id) {
    for (const NimbrelService& service : NimbrelServices)
        if (service.id == id) return service.handler;
    return nullptr;
}

u32 NimbrelBindRecord(SifBindRecord* record) {
    // A null record gives 1, with nothing written.
    if (!record) return 1;
    RpcHandler handler = NimbrelServiceHandler(record->ServerId);
    if (handler) {
        record->Handler = reinterpret_cast<void*>(handler);
        return 1;
    }
    // An unknown id is logged and still bound to RPC_Default, so its calls get answers, but the
    // caller sees 0.
    NimbrelPrint("ERROR !!!: Unknown Service: 0x%x\n", record->ServerId);
    record->Handler = reinterpret_cast<void*>(&RPC_Default);
    return 0;
}

// Services nobody knows still answer the version query, and 1 to anything else.
void RPC_Default(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    // Function 255 receives the IOP version word, and every other function receives 1.
    RpcAnswer(call, call.function == 255 ? IopVersionWord() : 1);
}
