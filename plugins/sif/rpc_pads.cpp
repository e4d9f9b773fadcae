// The pad servers. The host answers pad server 1 and the extended pad server 1
// itself; these handlers stand in only when it does not: they answer the
// port-open and query commands of function 1 and prepare the pad areas.
#include "plugins/sif/nimbrel_services.h"

namespace {

// The pad areas given at send byte 16: two areas of 64 bytes each.
constexpr u32 PAD_AREA_ADDRESS_WORD = 4;
constexpr u32 PAD_AREAS_SIZE = 128;
// A pad in the stable state, no button pressed (the buttons are active low).
constexpr u8 PAD_STATE_STABLE = 6;
constexpr u8 PAD_BUTTONS_RELEASED = 0xFF;

struct PadAreaLayout {
    u32 stateOffset;  // state byte, followed by a cleared byte
    u32 dataOffset;   // pad data: a cleared byte, then the two button bytes at +2
    u32 clearedWords[2];
    u32 frameWord;    // holds 0x20 after an open
};
constexpr PadAreaLayout PAD_LAYOUT = {4, 8, {0x00, 0x40}, 0x28};
constexpr PadAreaLayout XPAD_LAYOUT = {0x70, 0, {0x58, 0x58}, 0x60};

void preparePadAreas(const RpcCall& call, const PadAreaLayout& layout) {
    GuestBlock areas = GuestBlockAt(SendWord(call, PAD_AREA_ADDRESS_WORD));
    if (BlockRoom(areas, 0) < PAD_AREAS_SIZE) {
        NimbrelPrint("pad areas at 0x%08X run past the end of guest memory\n", SendWord(call, PAD_AREA_ADDRESS_WORD));
        return;
    }
    for (u32 offset : layout.clearedWords) BlockPutWord(areas, offset, 0);
    BlockPutWord(areas, layout.frameWord, 0x20);
    BlockPutByte(areas, layout.stateOffset, PAD_STATE_STABLE);
    BlockPutByte(areas, layout.stateOffset + 1, 0);
    BlockPutByte(areas, layout.dataOffset, 0);
    BlockPutByte(areas, layout.dataOffset + 2, PAD_BUTTONS_RELEASED);
    BlockPutByte(areas, layout.dataOffset + 3, PAD_BUTTONS_RELEASED);
}

void padCommand(const RpcCall& call) {
    switch (SendWord(call, 0)) {
    case 0x80000100:
        RecvPutWord(call, 2, 1);
        preparePadAreas(call, PAD_LAYOUT);
        break;
    case 0x80000105: RecvPutWord(call, 5, 4); break;
    case 0x8000010B: RecvPutWord(call, 3, 2); break;
    case 0x8000010C: RecvPutWord(call, 3, 1); break;
    default: break;
    }
}

void xpadCommand(const RpcCall& call) {
    switch (SendWord(call, 0)) {
    case 1:
        RecvPutWord(call, 2, 1);
        preparePadAreas(call, XPAD_LAYOUT);
        break;
    case 6: RecvPutWord(call, 5, 4); break;
    case 12: RecvPutWord(call, 3, 2); break;
    case 13: RecvPutWord(call, 3, 1); break;
    case 18: RecvPutWord(call, 3, 768); break;
    default: break;
    }
}

}  // namespace

void RPC_8000010F_Pad1(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    if (call.function == 1)
        padCommand(call);
    else
        NimbrelPrint("pad1server unk call %x\n", call.function);
}

void RPC_80000100_XPad1(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    if (call.function == 1)
        xpadCommand(call);
    else
        NimbrelPrint("pad1server unk call %x\n", call.function);
}

void RPC_8000011F_Pad2(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    if (call.function != 1) NimbrelPrint("pad2server unk call %x\n", call.function);
}

void RPC_80000101_XPad2(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    if (call.function != 1) NimbrelPrint("xpad2server unk call %x\n", call.function);
}
