// Deci2Call: the debug-console channel. Only sending text is emulated; the
// text goes to the emulator pane.
#include <cstdio>

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/syscall_handlers.h"
#include "memory/r5900_memory.h"

// DECI2 state for the process, kept as guest addresses (read through the
// bounded main-RAM copies): the block given at open, the data block it names
// and the text being sent.
u32 BiosDeci2 = 0;
u32 BiosDeci2Data = 0;
u32 BiosDeciBuffer = 0;
bool BiosDeci2Opened = false;

namespace {

enum Deci2Function : u32 {
    DECI2_OPEN = 1,
    DECI2_CLOSE = 2,
    DECI2_REQ_SEND = 3,
    DECI2_POLL = 4,
    DECI2_KPUTS = 0x10,
    DECI2_EX_RECV = 0xFFFFFFFB,
    DECI2_EX_SEND = 0xFFFFFFFA,
    DECI2_EX_REQ_SEND = 0xFFFFFFF9,
    DECI2_EX_LOCK = 0xFFFFFFF8,
    DECI2_EX_UNLOCK = 0xFFFFFFF7,
};

// The data block's words, by the names the trace gives them.
enum Deci2DataWord { UNK0, SIZE_IN, UNK2, STRING_LEFT, BUFF_IN, UNK5, UNK6, UNK7, DATA_WORDS };
const char* const dataWordLabels[DATA_WORDS] = {
    "\t unk0 = %8.8lx\n",    "\t size_in = %8.8lx\n", "\t unk2 = %8.8lx\n", "\t string_left = %8.8lx\n",
    "\t buff_in = %8.8lx\n", "\t unk5 = %8.8lx\n",    "\t unk6 = %8.8lx\n", "\t unk7 = %8.8lx\n",
};

// The packet's text starts after its 12-byte header.
constexpr u32 PACKET_HEADER_SIZE = 12;
// The line holds 256 characters: longer texts and sizes are cut to it.
constexpr u32 LINE_SIZE = 256;

void open() {
    BiosDeci2 = Arg32(1);
    CopyFromMainRam(&BiosDeci2Data, BiosDeci2 + 4, sizeof BiosDeci2Data);
    BiosDeci2Opened = true;
}

// A send before any open has no data block: nothing is written.
void send() {
    if (!BiosDeci2Opened) return;
    u32 data[DATA_WORDS];
    CopyFromMainRam(data, BiosDeci2Data, sizeof data);
    for (int word = 0; word < DATA_WORDS; ++word) TraceCallDetail(dataWordLabels[word], (unsigned long)data[word]);

    BiosDeciBuffer = data[BUFF_IN] + PACKET_HEADER_SIZE;
    char text[LINE_SIZE - PACKET_HEADER_SIZE];
    CopyFromMainRam(text, BiosDeciBuffer, sizeof text - 1);
    text[sizeof text - 1] = '\0';
    // The 12-character prefix takes the header's place, so the packet's
    // total size is where the line ends.
    char line[LINE_SIZE];
    std::snprintf(line, sizeof line, "[Deci2Call]:%s", text);
    const u32 size = data[SIZE_IN];
    if (size > PACKET_HEADER_SIZE) {
        if (size < LINE_SIZE) line[size] = '\0';
        PrintToEmuOutput(line);
    }
    const u32 nothingLeft = 0;
    CopyToMainRam(BiosDeci2Data + STRING_LEFT * 4, &nothingLeft, sizeof nothingLeft);
}

}  // namespace

void SYSCALL_Deci2Call() {
    TraceKernelCall();
    const u32 function = Arg32(0);
    TraceCallDetail("|Func: %8.8lx , A1: %8.8lx\n", (unsigned long)function, (unsigned long)Arg32(1));
    switch (function) {
    case DECI2_OPEN:
        TraceCallDetail("|sceDeci2Open\n");
        open();
        break;
    case DECI2_CLOSE: TraceCallDetail("|sceDeci2Close\n"); break;
    case DECI2_REQ_SEND:
        TraceCallDetail("|sceDeci2ReqSend\n");
        send();
        SetResult(1);
        break;
    case DECI2_POLL:
        TraceCallDetail("|sceDeci2Poll\n");
        SetResult(1);
        break;
    case DECI2_KPUTS: TraceCallDetail("|kputs\n"); break;
    case DECI2_EX_RECV: TraceCallDetail("|sceDeci2ExRecv\n"); break;
    case DECI2_EX_SEND: TraceCallDetail("|sceDeci2ExSend\n"); break;
    case DECI2_EX_REQ_SEND: TraceCallDetail("|sceDeci2ExReqSend\n"); break;
    case DECI2_EX_LOCK: TraceCallDetail("|sceDeci2ExLock\n"); break;
    case DECI2_EX_UNLOCK: TraceCallDetail("|sceDeci2ExUnLock\n"); break;
    default: TraceCallDetail("|UNKNOW\n"); break;
    }
    AdvancePastSyscall();
}
