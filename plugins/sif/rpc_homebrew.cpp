// The homebrew servers: SjPCM sound streaming (0x0B001337), played through
// the stream of sjpcm_stream, and the AmigaMod player (0x0B0110C5) and PC-link
// print server (0x014D704E), whose texts go to the log. The earlier SjPCM
// library's server has the AmigaMod player's id: once its module is loaded,
// that id is SjPCM.
#include <string>

#include "plugins/sif/iop_modules.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/sjpcm_stream.h"

namespace {

// Printed texts longer than one log line are cut by the log anyway.
constexpr u32 PRINT_TEXT_LIMIT = NIMBREL_LOG_LINE;

std::string sendText(const RpcCall& call) { return BlockText(call.send, 0, PRINT_TEXT_LIMIT).text; }

}  // namespace

void RPC_0B001337_SjPCM(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    switch (call.function) {
    case 1: {
        std::string text = sendText(call);
        NimbrelPrint("[RPC:sjpcm] SjPCM_Puts(\"%s\", ...)\n", text.c_str());
        NimbrelPrint("%s\n", text.c_str());
        break;
    }
    case 2:
        NimbrelPrint("[RPC:sjpcm] SjPCM_Init(%d)\n", s32(SendWord(call, 0)));
        SjpcmInit();
        RpcAnswer(call, 1);
        break;
    // The log lines keep their historical "DUMMY": scripts read them as they are.
    case 3:
        NimbrelPrint("[RPC:sjpcm] SjPCM_Play() DUMMY\n");
        SjpcmPlay();
        break;
    case 4:
        NimbrelPrint("[RPC:sjpcm] SjPCM_Pause() DUMMY\n");
        SjpcmPause();
        break;
    case 5:
        NimbrelPrint("[RPC:sjpcm] SjPCM_Setvol(0x%08X) DUMMY\n", SendWord(call, 0));
        SjpcmSetvol(SendWord(call, 0));
        break;
    case 6:
        NimbrelPrint("[RPC:sjpcm] SjPCM_Enqueue(left=0x%08X, right=0x%08X, size=%d, wait=%d) DUMMY\n", SendWord(call, 0),
                     SendWord(call, 1), s32(SendWord(call, 2)), s32(SendWord(call, 3)));
        // wait asks the IOP to block until there is room; the ring makes room
        // by dropping the oldest blocks instead, so the emulation thread never
        // waits: a program that enqueues faster than the stream plays loses them.
        SjpcmEnqueue(SendWord(call, 0), SendWord(call, 1), s32(SendWord(call, 2)));
        break;
    case 7:
        NimbrelPrint("[RPC:sjpcm] SjPCM_Clearbuff() DUMMY\n");
        SjpcmClearbuff();
        break;
    case 8:
        NimbrelPrint("[RPC:sjpcm] SjPCM_Quit() DUMMY\n");
        SjpcmQuit();
        break;
    // The ring's room and fill in frames, as the IOP's buffer reports them:
    // programs that pace themselves by them enqueue at the emulated rate.
    case 9:
        NimbrelPrint("[RPC:sjpcm] SjPCM_Available() DUMMY\n");
        RpcAnswer(call, SjpcmAvailable());
        break;
    case 16:
        NimbrelPrint("[RPC:sjpcm] SjPCM_Buffered() DUMMY\n");
        RpcAnswer(call, SjpcmBuffered());
        break;
    default:
        NimbrelPrint("[RPC:sjpcm] <%d> function is not implemented (version 3.0?!?)\n", s32(call.function));
        RpcAnswer(call, RPC_ERROR);
        break;
    }
}

void RPC_0B0110C5_AmigaMod(void* packet, void* send, void* recv) {
    if (IopModules.sjpcmLoaded) {
        RPC_0B001337_SjPCM(packet, send, recv);
        return;
    }
    RpcCall call = RpcCallFrom(packet, send, recv);
    if (call.function == 0x900) {
        std::string text = sendText(call);
        NimbrelPrint("[RPC:amigamod] Amigamod_PUTS(\"%s\", ...)\n", text.c_str());
        NimbrelPrint("%s", text.c_str());
        return;
    }
    NimbrelPrint("[RPC:amigamod] <%d> function is not implemented\n", s32(call.function));
}

void RPC_014D704E_Wendrel(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    if (call.function == 1) {
        NimbrelPrint("[RPC:Wendrel] print()\n");
        NimbrelPrint("%s\n", sendText(call).c_str());
        return;
    }
    NimbrelPrint("[RPC:Wendrel] <%d> function is not implemented\n", s32(call.function));
}
