// The XPadMan1 pad service (0x80000100): the extended pad library's remote
// calls, and the open command that tells where it keeps its pad state.
#include "kernel/pad_services.h"
#include "kernel/ps2bios.h"

namespace {

constexpr u32 XPAD_SERVICE_FUNCTION = 1;
constexpr u32 XPAD_CMD_OPEN = 1;
constexpr u32 XPAD_CMD_INFO_MODE = 6;
constexpr u32 XPAD_CMD_PORT_MAX = 12;
constexpr u32 XPAD_CMD_SLOT_MAX = 13;
constexpr u32 XPAD_CMD_VERSION = 18;
constexpr u32 XPAD_VERSION = 0x400;
// Send words: 0 command, 1 port, 4 state area, 132 second area.
constexpr u32 SEND_COMMAND = 0, SEND_PORT = 1, SEND_STATE_AREA = 4, SEND_SECOND_AREA = 132;
constexpr u32 SEND_BYTES = 4 * (SEND_SECOND_AREA + 1);
constexpr u32 RECEIVE_WORD3 = 0x0C, RECEIVE_WORD5 = 0x14;

u32 openPad(u32 send) {
    const u32 port = PadSendWord(send, SEND_PORT);
    if (!PadOpenAllowed("XPadMan1", send, SEND_BYTES, port)) return 0;
    const u32 state = PadSendWord(send, SEND_STATE_AREA);
    const u32 second = PadSendWord(send, SEND_SECOND_AREA);
    if (!PadAreasFit("XPadMan1", state, XPADMAN_STATE_BYTES, second, XPADMAN_SECOND_BYTES)) return 0;
    Ps2Bios.XPadState[port] = state;
    Ps2Bios.XPadBuffer[port] = second;
    PadWriteWord(state + XPADMAN_AREA_WORD, 0);
    PadWriteWord(state + XPADMAN_FRAME, PAD_FRAME_VALUE);
    PadWriteByte(state + XPADMAN_STATE, PAD_STATE_STABLE);
    PadWriteByte(state + XPADMAN_STATE + 1, 0);
    PadWriteWord(second + XPADMAN_AREA_WORD, 0);
    Ps2Bios.PadData[port] = state + XPADMAN_DATA;
    PadResetData(state + XPADMAN_DATA);
    return 1;
}

void answer(u32 receive, u32 offset, u32 value) { PadWriteWord(receive + offset, value); }

}  // namespace

// Other function numbers and unlisted commands are answered by silence.
void RPC_80000100_XPadMan1(u32 function, u32 send, u32, u32 receive, u32) {
    if (function != XPAD_SERVICE_FUNCTION) return;
    switch (PadSendWord(send, SEND_COMMAND)) {
    case XPAD_CMD_OPEN: answer(receive, RECEIVE_WORD3, openPad(send)); break;
    case XPAD_CMD_INFO_MODE: answer(receive, RECEIVE_WORD5, 4); break;
    case XPAD_CMD_PORT_MAX: answer(receive, RECEIVE_WORD3, 2); break;
    case XPAD_CMD_SLOT_MAX: answer(receive, RECEIVE_WORD3, 1); break;
    case XPAD_CMD_VERSION: answer(receive, RECEIVE_WORD3, XPAD_VERSION); break;
    default: break;
    }
}
