// The sound server (0x80000601): SPU and stream calls are logged and given
// the answers a working sound module would give; no sound is made.
#include "plugins/sif/nimbrel_services.h"

namespace {

// Arguments start at byte 4, one per word; the marked calls read 16-bit values there.
u32 arg(const RpcCall& call, u32 index) { return BlockWord(call.send, 4 + index * 4); }
// Reads 16 bits at the start of the same 4-byte slot that arg reads, so argument 2 sits at byte 12
// for both helpers.
u32 arg16(const RpcCall& call, u32 index) { return BlockHalf(call.send, 4 + index * 4); }
// Any nonzero value names the second core; only 0 gives CORE0.
const char* core(u32 value) { return value ? "CORE1" : "CORE0"; }

// Logs the call; true when the call is known.
bool logSoundCall(const RpcCall& call) {
    // Only functions listed here reach answerSoundCall, so a new function must be added to this
    // switch as well as to answerSoundCall. Otherwise the dispatcher drops it as unknown before
    // any answer is made.
    switch (call.function) {
    case 1: NimbrelPrint("[RPC:osdsnd] SpuInit()\n"); break;
    case 2: NimbrelPrint("[RPC:osdsnd] SpuSetCore(%s)\n", core(arg(call, 0))); break;
    case 5: NimbrelPrint("[RPC:osdsnd] SpuSetKey(on_off=%d, voice_bit=0x%08X)\n", s32(arg(call, 0)), arg(call, 1)); break;
    case 8: NimbrelPrint("[RPC:osdsnd] SpuSetReverbEndAddr(0x%08X)\n", arg(call, 0)); break;
    case 10:
        NimbrelPrint("[RPC:osdsnd] SpuSetReverbModeDepth(left=0x%04X, right=0x%04X)\n", arg16(call, 0), arg16(call, 0));
        break;
    case 14:
        NimbrelPrint("[RPC:osdsnd] SpuSetTransferMode(%s)\n", arg(call, 0) ? "SPU_TRANSFER_BY_IO" : "SPU_TRANSFER_BY_DMA");
        break;
    case 16: NimbrelPrint("[RPC:osdsnd] SpuSetTransferStartAddr(0x%06X)\n", arg(call, 0)); break;
    case 17: NimbrelPrint("[RPC:osdsnd] SpuWrite(0x%06X, %d)\n", arg(call, 0), s32(arg(call, 1))); break;
    case 18: NimbrelPrint("[RPC:osdsnd] SpuWrite0(%d)\n", s32(arg(call, 0))); break;
    case 25: NimbrelPrint("[RPC:osdsnd] SpuInitHot()\n"); break;
    case 256: NimbrelPrint("[RPC:osdsnd] SpuInitMalloc(%d)\n", s32(arg(call, 0))); break;
    case 257: NimbrelPrint("[RPC:osdsnd] SpuMalloc(%d)\n", s32(arg(call, 0))); break;
    case 0x1020:
        NimbrelPrint("[RPC:osdsnd] SpuAutoDMAWrite(addr=0x%06X, 0x%08X, 0x%08X)\n", arg(call, 0), arg(call, 1), arg(call, 2));
        break;
    case 0x1021: NimbrelPrint("[RPC:osdsnd] SpuAutoDMAStop()\n"); break;
    case 0x1022: NimbrelPrint("[RPC:osdsnd] SpuAutoDMAGetStatus()\n"); break;
    case 0x5001: NimbrelPrint("[RPC:osdsnd] StInit()\n"); break;
    case 0x5002: NimbrelPrint("[RPC:osdsnd] StQuit()\n"); break;
    case 0x5005:
        NimbrelPrint("[RPC:osdsnd] StVabOpen(addr_start=0x%06X, addr_end=0x%06X, spu2addr=0x%06X)\n", arg(call, 0),
                     arg(call, 1), arg(call, 2));
        break;
    case 0x5007: NimbrelPrint("[RPC:osdsnd] StVabOpenCompleted()\n"); break;
    case 0x5008: NimbrelPrint("[RPC:osdsnd] StVabClose(%d)\n", arg16(call, 0)); break;
    case 0x500C: NimbrelPrint("[RPC:osdsnd] StSetReverbType(%s, %d)\n", core(arg16(call, 0)), arg16(call, 1)); break;
    case 0x500D:
        NimbrelPrint("[RPC:osdsnd] StSetReverbDepth(%s, %d, %d)\n", core(arg16(call, 0)), arg16(call, 1), arg16(call, 2));
        break;
    case 0x5011: NimbrelPrint("[RPC:osdsnd] StSetSbClear(0x%08X)\n", arg(call, 0)); break;
    case 0x5012:
        NimbrelPrint("[RPC:osdsnd] StSetMasterVol(%s, left=0x%X, right=0x%X)\n", core(arg16(call, 0)), arg16(call, 1),
                     arg16(call, 2));
        break;
    case 0x501A:
        NimbrelPrint("[RPC:osdsnd] StDmaWrite(%d, %d, %d)\n", s32(arg(call, 0)), s32(arg(call, 1)), s32(arg(call, 2)));
        break;
    case 0x5200: NimbrelPrint("[RPC:osdsnd] StSePlay(%s, %d)\n", core(arg16(call, 0)), arg16(call, 1)); break;
    case 0x5201: NimbrelPrint("[RPC:osdsnd] StSetSeVol(%s, %d)\n", core(arg16(call, 0)), arg16(call, 1)); break;
    // These three callback registrations are only logged; answerSoundCall does not list them, so
    // they get no RpcAnswer.
    case 0x8100: NimbrelPrint("[RPC:osdsnd] SpuSetTransferCallback() DUMMY\n"); break;
    case 0x8200: NimbrelPrint("[RPC:osdsnd] SpuSetIRQCallback() DUMMY\n"); break;
    case 0x8600: NimbrelPrint("[RPC:osdsnd] SpuAutoDMASetCallback() DUMMY\n"); break;
    case 0xE621: NimbrelPrint("[RPC:osdsnd] _spu_start_thread()\n"); break;
    default: return false;
    }
    return true;
}

// Answers only the functions that return a value. Every other known function is logged and gets no
// RpcAnswer call at all.
void answerSoundCall(const RpcCall& call) {
    switch (call.function) {
    // The transfer mode answers 1 only for an argument of exactly 1: an argument of 1 gives 1,
    // while 0 or 2 give 0.
    case 14: RpcAnswer(call, arg(call, 0) == 1 ? 1 : 0); break;
    // The start address is echoed back, so an argument of 0x001000 answers 0x1000.
    case 16: RpcAnswer(call, arg(call, 0)); break;
    case 17:
    case 18:
    case 256:
    case 257:
    case 0x1020:
    case 0x1022:
    case 0x5005:
    case 0x5008:
    case 0x5200:
    // Each of these answers 1 whatever its arguments, so SpuMalloc(4096) and SpuWrite(0x2000, 512)
    // both answer 1.
    case 0x5201: RpcAnswer(call, 1); break;
    default: break;
    }
}

}  // namespace

// Logging comes first and gates answering: an unknown function gets the not-implemented line and
// no answer.
void RPC_80000601_OsdSnd(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    if (!logSoundCall(call)) {
        NimbrelPrint("[RPC:osdsnd] <%04X> function is not implemented\n", call.function);
        return;
    }
    answerSoundCall(call);
}
