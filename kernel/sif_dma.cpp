// sceSifSetDma: the last command packet of the guest's SIF transfer list is
// served at once, RPC calls through the pad services or the SIF plugin. A
// program that named a receive buffer gets its answers as command packets
// (sif_commands.cpp); any other is answered directly, as below.
#include <cstring>

#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "ee/r5900_cpu.h"
#include "kernel/bios_main.h"
#include "kernel/pad_services.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "kernel/sif_bridge.h"
#include "kernel/sif_commands.h"
#include "kernel/syscall_handlers.h"
#include "memory/r5900_memory.h"

SifPluginEntries SifPlugin{};
u8* srpccall = nullptr;
u8* scldat = nullptr;

namespace {

// The answer the unknown service stores, and the one a refused call stores.
constexpr u32 UNKNOWN_SERVICE_ANSWER = 1;
constexpr u32 REFUSED_CALL_ANSWER = 0xFFFFFFFF;

void setRamWord(u32 offset, u32 value) {
    std::memcpy(MipsMemory + offset, &value, 4);
    NoteMainRamWriteRange(offset, 4);
}

struct SifElement {
    u32 source;
    u32 destination;
};

// Element `index` of the array; index -1 is the 16 bytes in front of it,
// which a one-element list takes its send data from.
bool readElement(u32 array, s64 index, SifElement& element) {
    const s64 start = s64(array & MAIN_RAM_MASK) + index * s64(SIF_ELEMENT_BYTES);
    if (start < 0 || start + SIF_ELEMENT_BYTES > MAIN_RAM_SIZE) return false;
    const u32 offset = u32(start);
    element = {SifRamWord(offset), SifRamWord(offset + 4)};
    return true;
}

void refuseTransfer(const char* what, u32 address) {
    PrintfToEmuOutput("Emu:SIF transfer refused: %s at 0x%8.8x lies outside main RAM\n", what, address);
}

// --- The RPC call's three buffers as the plugin sees them.

// Each buffer goes to the plugin as a pointer into main RAM, even within
// SIF_RPC_BUFFER_SPAN of its end (the SDK's send data often lies on a stack
// at the very top): the zeroed guard after the store takes any reach past
// the end, and is zeroed again after the call, so nothing the plugin left
// there is seen by the next one.
static_assert(SIF_RPC_BUFFER_SPAN <= MAIN_RAM_GUARD, "a plugin's reach stays inside the allocation");

u8* pluginWindow(u32 guestAddress) { return MipsMemory + (guestAddress & MAIN_RAM_MASK); }

void callPluginService(SifRpcHandlerFn handler, u32 packet, u32 send, u32 receive) {
    handler(pluginWindow(packet), pluginWindow(send), pluginWindow(receive));
    std::memset(MipsMemory + MAIN_RAM_SIZE, 0, MAIN_RAM_GUARD);
}

// The plugin's function for a service id, or null when no record binds it.
SifRpcHandlerFn boundHandler(u32 serviceId) {
    if (!SifPlugin.BindRecords) return nullptr;
    for (int i = 0; i < SifPlugin.RecordCount; ++i) {
        const SifBindRecord& record = SifPlugin.BindRecords[i];
        if (record.ServerId == serviceId && record.Handler) {
            return reinterpret_cast<SifRpcHandlerFn>(record.Handler);
        }
    }
    return nullptr;
}

// --- Semaphores and the completion function of the client record.

// The client's semaphore goes down by one so that the library's wait after
// sending passes at once; -1 (any negative id) stands for semaphore 0, and an
// id naming no semaphore is skipped.
void predecrementClientSemaphore(u32 client) {
    s32 id = s32(SifRamWord(client + SIF_CLIENT_SEMA));
    if (id < 0) id = 0;
    if (id >= MAX_SEMAPHORES || !Ps2Bios.SemaInUse[id] || !Ps2Bios.SemaTable[id].Param) return;
    Ps2Bios.SemaTable[id].Param->count -= 1;
}

void runCompletion(u32 packet, u32 client) {
    const u32 function = SifRamWord(client + SIF_CLIENT_END_FUNCTION);
    if (SifRamWord(packet + SIF_PACKET_MODE) == 0 || function == 0) return;
    MipsCpu.GPR[REG_A0].UD[0] = SifRamWord(client + SIF_CLIENT_END_ARGUMENT);
    BIOS_ExecHandler(function);
}

// --- The commands.

void traceCommand(const char* biosLine, const char* emuLine) {
    TraceCallDetail("%s", biosLine);
    TraceThreadActivity(emuLine, int(Ps2Bios.CurrentThread));
}

// The reset argument is copied out, bounded by its field and the store, so
// the plugin reads a terminated text that cannot run off main RAM.
void resetCommand(u32 packet) {
    traceCommand("    |RESET_CMD\n", "(%d)[SIFRPC]SIF_CMDC_RESET_CMD \n");
    static char text[SIF_RESET_TEXT_BYTES + 1];
    const u32 start = packet + SIF_PACKET_RESET_TEXT;
    u32 length = MAIN_RAM_SIZE - start;
    if (length > SIF_RESET_TEXT_BYTES) length = SIF_RESET_TEXT_BYTES;
    std::memcpy(text, MipsMemory + start, length);
    text[length] = '\0';
    const char* cdrom = std::strstr(text, "cdrom");
    if (SifPlugin.SetRPCVersion) SifPlugin.SetRPCVersion(cdrom);
}

bool clientOffset(u32 packet, u32& client) {
    const u32 address = SifRamWord(packet + SIF_PACKET_CLIENT);
    if (SifBlockInMainRam(address, SIF_CLIENT_BYTES, client)) return true;
    refuseTransfer("the client record", address);
    return false;
}

void bindCommand(u32 packet) {
    TraceThreadActivity("(%d)[SIFRPC]SIF_CMDC_BIND \n", int(Ps2Bios.CurrentThread));
    u32 client = 0;
    if (!clientOffset(packet, client)) return;
    scldat = MipsMemory + client;
    predecrementClientSemaphore(client);
    setRamWord(client + SIF_CLIENT_SERVICE, SifRamWord(packet + SIF_PACKET_SERVICE));
}

void answerUnknownService(u32 serviceId, u32 receive) {
    PrintfToEmuOutput(" SIF RPC serve_add:%8.8lx Unknown\n", (unsigned long)serviceId);
    CopyToMainRam(receive, &UNKNOWN_SERVICE_ANSWER, 4);
}

// A call whose send data cannot be located is not served; its receive buffer
// says so, and the library's wait and completion still go ahead.
void refuseCall(u32 receive) {
    PrintToEmuOutput("Emu:SIF RPC call not served: the send-data element lies outside main RAM\n");
    CopyToMainRam(receive, &REFUSED_CALL_ANSWER, 4);
}

void callCommand(u32 packet, u32 array, u32 count) {
    u32 client = 0;
    if (!clientOffset(packet, client)) return;
    srpccall = MipsMemory + packet;
    scldat = MipsMemory + client;
    TraceCallDetail("    |_CallRPC\n");
    predecrementClientSemaphore(client);
    SifElement sendElement{};
    const bool sendKnown = readElement(array, s64(count) - 2, sendElement);
    const u32 send = sendElement.source;
    const u32 receive = SifRamWord(packet + SIF_PACKET_RECEIVE);
    const u32 serviceId = SifRamWord(client + SIF_CLIENT_SERVICE);
    TraceCallDetail("      |In Addr:%8.8lx\n", (unsigned long)send);
    TraceCallDetail("      |Out Addr:%8.8lx\n", (unsigned long)receive);
    TraceThreadActivity("(%d)[SIFRPC]SIF_CMDC_CALL ( 0x%8.8lx )\n", int(Ps2Bios.CurrentThread),
                        (unsigned long)serviceId);
    TraceThreadActivity("[SIFRPC]In Addr:%8.8lx\n", (unsigned long)send);
    TraceThreadActivity("[SIFRPC]Out Addr:%8.8lx\n", (unsigned long)receive);
    SifServeCall(packet, serviceId, sendKnown, send, receive);
    runCompletion(packet, client);
}

// The send data of a call: the source of the element before the packet's.
u32 sendData(u32 array, u32 count) {
    SifElement element{};
    if (count < 2 || !readElement(array, s64(count) - 2, element)) return 0;
    return element.source;
}

// A program that named its receive buffer gets its answers as command packets
// there (sif_commands.cpp) instead of the direct answers below.
void serveProtocolCommand(u32 packet, u32 array, u32 count) {
    const u32 command = SifRamWord(packet + SIF_PACKET_COMMAND);
    switch (command) {
    case SIF_CMDC_CHANGE_SADDR:
        traceCommand("    |CHANGE_SADDR\n", "(%d)[SIFRPC]SIF_CMDC_CHANGE_SADDR \n");
        return SifChangeAddressCommand(packet);
    case SIF_CMDC_SET_SREG:
        return traceCommand("    |SET_SREG\n", "(%d)[SIFRPC]SIF_CMDC_SET_SREG \n");
    case SIF_CMDC_INIT_CMD:
        traceCommand("    |INIT_CMD\n", "(%d)[SIFRPC]SIF_CMDC_INIT_CMD \n");
        return SifInitCommand(packet);
    case SIF_CMDC_RESET_CMD:
        return resetCommand(packet);
    case SIF_CMDC_BIND:
        return SifProtocolBind(packet);
    case SIF_CMDC_CALL:
        return SifProtocolCall(packet, sendData(array, count));
    case SIF_CMDC_GET_OTHER_DATA:
        return SifProtocolGetOtherData(packet);
    default:
        TraceCallDetail("     |fcode:%8.8lx is unknown\n", (unsigned long)command);
        return;
    }
}

void answerCommand(u32 packet, u32 array, u32 count) {
    const u32 command = SifRamWord(packet + SIF_PACKET_COMMAND);
    switch (command) {
    case SIF_CMDC_CHANGE_SADDR:
        traceCommand("    |CHANGE_SADDR\n", "(%d)[SIFRPC]SIF_CMDC_CHANGE_SADDR \n");
        SifChangeAddressCommand(packet);
        break;
    case SIF_CMDC_SET_SREG:
        traceCommand("    |SET_SREG\n", "(%d)[SIFRPC]SIF_CMDC_SET_SREG \n");
        break;
    case SIF_CMDC_INIT_CMD:
        traceCommand("    |INIT_CMD\n", "(%d)[SIFRPC]SIF_CMDC_INIT_CMD \n");
        SifInitCommand(packet);
        break;
    case SIF_CMDC_RESET_CMD:
        resetCommand(packet);
        break;
    case SIF_CMDC_BIND:
        bindCommand(packet);
        break;
    case SIF_CMDC_CALL:
        callCommand(packet, array, count);
        break;
    default:
        TraceCallDetail("     |fcode:%8.8lx is unknown\n", (unsigned long)command);
        break;
    }
}

void finish(u64 result) {
    AdvancePastSyscall();
    SetResult(result);
}

}  // namespace

void SifServeCall(u32 packet, u32 serviceId, bool sendKnown, u32 send, u32 receive) {
    const u32 function = SifRamWord(packet + SIF_PACKET_SERVICE);
    if (!sendKnown) return refuseCall(receive);
    if (serviceId == SIF_SERVER_PADMAN) {
        TraceCallDetail("      |padman-1\n");
        RPC_8000010f_PadMan1(function, send, 0, receive, 0);
    } else if (serviceId == SIF_SERVER_XPADMAN) {
        RPC_80000100_XPadMan1(function, send, 0, receive, 0);
    } else if (SifRpcHandlerFn handler = boundHandler(serviceId)) {
        callPluginService(handler, packet, send, receive);
    } else {
        answerUnknownService(serviceId, receive);
    }
}

// The transfer lands on channel 5 (SIF0): its status bit goes up (a guest
// write would clear it), then the handlers of pending causes and channels run.
void SifRaiseSif0Status() {
    DmacRaiseChannelStatus(DMA_CH_SIF0);
    BiosUpdate();
}

// A bound hit (element array or packet outside main RAM) logs a line and
// answers 0, the kernel's answer for a transfer it did not queue.
void SYSCALL_sceSifSetDma() {
    TraceKernelCall();
    const u32 array = Arg32(0);
    const u32 count = Arg32(1);
    if (count == 0) {
        PrintToBIOSOutput("|data count < 0\n");
        return AdvancePastSyscall();
    }
    if (!MipsMemory) return finish(0);
    SifElement last{};
    if (!readElement(array, s64(count) - 1, last)) {
        refuseTransfer("the element array", array);
        return finish(0);
    }
    if (last.source == 0 || last.destination == 0) return finish(1);
    u32 packet = 0;
    const u32 packetBytes = SifSpeaksProtocol() ? SIF_RPC_PACKET_BYTES : SIF_PACKET_BYTES;
    if (!SifBlockInMainRam(last.source, packetBytes, packet)) {
        refuseTransfer("the command packet", last.source);
        return finish(0);
    }
    if (SifSpeaksProtocol()) {
        serveProtocolCommand(packet, array, count);
        SifDeliverAnswers();
        return finish(1);
    }
    answerCommand(packet, array, count);
    SifRaiseSif0Status();
    finish(1);
}

bool SifBlockInMainRam(u64 guestAddress, u64 bytes, u32& offset) {
    const u64 start = guestAddress & MAIN_RAM_MASK;
    if (start + bytes > MAIN_RAM_SIZE) return false;
    offset = u32(start);
    return true;
}

u32 SifRamWord(u32 offset) {
    u32 value = 0;
    std::memcpy(&value, MipsMemory + offset, 4);
    return value;
}
