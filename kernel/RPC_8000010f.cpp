// The PadMan1 pad service (0x8000010F): the pad library's remote calls, and
// the open command that tells where the library keeps its pad state.
#include "base/debug_switches.h"
#include "base/print.h"
#include "kernel/pad_services.h"
#include "kernel/ps2bios.h"
#include "kernel/syscall_handlers.h"

namespace {

constexpr u32 PAD_SERVICE_FUNCTION = 1;
// The command sits in send word 0 and also decides which receive word gets the answer. Only these
// seven commands are answered.
constexpr u32 PAD_RPCCMD_OPEN = 0x80000100;
constexpr u32 PAD_RPCCMD_INFO_MOD = 0x80000104;
constexpr u32 PAD_RPCCMD_SET_MMODE = 0x80000105;
constexpr u32 PAD_RPCCMD_GET_BTNMASK = 0x80000108;
constexpr u32 PAD_RPCCMD_SET_BTNINFO = 0x80000109;
constexpr u32 PAD_RPCCMD_GET_PORTMAX = 0x8000010B;
constexpr u32 PAD_RPCCMD_GET_SLOTMAX = 0x8000010C;
// Send words: 0 command, 1 port, 3 mode value, 4 state area, 68 second area.
constexpr u32 SEND_COMMAND = 0, SEND_PORT = 1, SEND_MODE = 3, SEND_STATE_AREA = 4, SEND_SECOND_AREA = 68;
// This covers send words 0 through 68 inclusive, so 4 * 69 = 276 bytes. It is handed to
// PadOpenAllowed before words 4 and 68 are read.
constexpr u32 SEND_BYTES = 4 * (SEND_SECOND_AREA + 1);
// Answer words of the receive buffer.
constexpr u32 RECEIVE_WORD3 = 0x0C, RECEIVE_WORD4 = 0x10, RECEIVE_WORD5 = 0x14;

// This prints only when syscall tracing is on: the name line, then send words 0 to 11 as three
// rows of four. For example, row 2 prints words 8, 9, 10 and 11.
void traceHeader(u32 send, const char* nameLine) {
    if (!debug_print_syscall) return;
    PrintToBIOSOutput(nameLine);
    for (u32 line = 0; line < 3; ++line) {
        const u32 w = 4 * line;
        PrintfToBIOSOutput("        |Header: %8.8lx %8.8lx %8.8lx %8.8lx\n", (unsigned long)PadSendWord(send, w),
                           (unsigned long)PadSendWord(send, w + 1), (unsigned long)PadSendWord(send, w + 2),
                           (unsigned long)PadSendWord(send, w + 3));
    }
}

// The result is 1 after a full open and 0 when PadOpenAllowed or PadAreasFit refuses. Both checks
// run before anything is stored, so a refused open leaves the port's earlier areas and data
// pointer as they were.
u32 openPad(u32 send) {
    const u32 port = PadSendWord(send, SEND_PORT);
    if (!PadOpenAllowed("PadMan1", send, SEND_BYTES, port)) return 0;
    const u32 state = PadSendWord(send, SEND_STATE_AREA);
    const u32 second = PadSendWord(send, SEND_SECOND_AREA);
    if (!PadAreasFit("PadMan1", state, PADMAN_STATE_BYTES, second, PAD_SECOND_BYTES)) return 0;
    Ps2Bios.PadState[port] = state;
    Ps2Bios.PadBuffer[port] = second;
    // This sets up a fresh state area: its first word cleared, the stable state byte followed by a
    // zero byte, the frame word, and the second area's first word cleared. Then the port's pad
    // data is pointed inside the state area and reset.
    PadWriteWord(state, 0);
    PadWriteByte(state + PADMAN_STATE, PAD_STATE_STABLE);
    PadWriteByte(state + PADMAN_STATE + 1, 0);
    PadWriteWord(state + PADMAN_FRAME, PAD_FRAME_VALUE);
    PadWriteWord(second, 0);
    Ps2Bios.PadData[port] = state + PADMAN_DATA;
    PadResetData(state + PADMAN_DATA);
    return 1;
}

void answer(u32 receive, u32 offset, u32 value) { PadWriteWord(receive + offset, value); }

}  // namespace

// The unnamed parameters are ignored. Each known command writes exactly one receive word, at a
// byte offset: word 3 is offset 0x0C.
void RPC_8000010f_PadMan1(u32 function, u32 send, u32, u32 receive, u32) {
    if (function != PAD_SERVICE_FUNCTION) {
        PrintfToBIOSOutput("      |PadMan1Command:%8.8lx Unknow\n", (unsigned long)function);
        return;
    }
    const u32 command = PadSendWord(send, SEND_COMMAND);
    switch (command) {
    case PAD_RPCCMD_OPEN:
        traceHeader(send, "      |_PadMan1_RPCCommand:PAD_RPCCMD_OPEN\n");
        answer(receive, RECEIVE_WORD3, openPad(send));
        break;
    case PAD_RPCCMD_INFO_MOD: {
        traceHeader(send, "      |_PadMan1_RPCCommand:PAD_RPCCMD_INFO_MOD\n");
        // The item comes from send word 3. Items other than 1 and 2 are only traced, and word 5
        // still answers 4.
        const u32 item = PadSendWord(send, SEND_MODE);
        if (item != 1 && item != 2) TraceCallDetail("      |Item to checked Unknow\n");
        answer(receive, RECEIVE_WORD5, 4);
        break;
    }
    case PAD_RPCCMD_SET_MMODE:
        traceHeader(send, "      |_PadMan1_RPCCommand:PAD_RPCCMD_SET_MMODE\n");
        // Port 0 answers 1 in word 5; any other port answers 0.
        answer(receive, RECEIVE_WORD5, PadSendWord(send, SEND_PORT) == 0 ? 1 : 0);
        break;
    case PAD_RPCCMD_GET_BTNMASK:
        traceHeader(send, "      |_PadMan1_RPCCommand:PAD_RPCCMD_GET_BTNMASK\n");
        answer(receive, RECEIVE_WORD3, 0);
        break;
    case PAD_RPCCMD_SET_BTNINFO:
        traceHeader(send, "      |_PadMan1_RPCCommand:PAD_RPCCMD_SET_BTNINFO\n");
        answer(receive, RECEIVE_WORD4, 1);
        break;
    case PAD_RPCCMD_GET_PORTMAX:
        traceHeader(send, "      |_PadMan1_RPCCommand:PAD_RPCCMD_GET_PORTMAX\n");
        answer(receive, RECEIVE_WORD3, 2);
        break;
    case PAD_RPCCMD_GET_SLOTMAX:
        traceHeader(send, "      |_PadMan1_RPCCommand:PAD_RPCCMD_GET_SLOTMAX\n");
        answer(receive, RECEIVE_WORD3, 1);
        break;
    default:
        // An unknown command is logged, and the receive buffer is left untouched.
        PrintfToBIOSOutput("      |PadMan1_RPCCommand:%8.8lx Unknow\n", (unsigned long)command);
        break;
    }
}
