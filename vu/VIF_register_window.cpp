// The register windows of both VIFs: FBRST, ERR and MARK have behaviour; the
// other registers hold what the VIFcode interpreter keeps there. One handler
// serves both, through a record of what differs.
#include "vu/VIF_main.h"

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"

namespace {

constexpr u64 FBRST_RESET = 1;
constexpr u64 ERR_ACCEPTED_VALUE = 2;  // interrupt-bit and tag-error masks: accepted, no effect

// One record per unit carries what differs between VIF0 and VIF1. The records are const, but they
// hold the notices by reference, so the handlers can clear Pending through them.
struct VifWindow {
    const char* name;  // "VIF0" or "VIF1", in the traces
    u32 statOffset, fbrstOffset, errOffset, markOffset;
    void (*resetDecoder)();
    AccessNotice& writeNotice;
    AccessNotice& readNotice;
    // traceMark decides only whether a MARK write is traced; STAT's MRK is cleared for both units.
    bool traceMark;  // VIF0's trace names MARK writes; VIF1's never did
};

const VifWindow VIF0_WINDOW = {"VIF0",           VIF0_STAT_OFFSET, VIF0_FBRST_OFFSET, VIF0_ERR_OFFSET, VIF0_MARK_OFFSET,
                               VIF0ResetDecoder, Vif0WriteNotice,  Vif0ReadNotice,    true};
const VifWindow VIF1_WINDOW = {"VIF1",           VIF1_STAT_OFFSET, VIF1_FBRST_OFFSET, VIF1_ERR_OFFSET, VIF1_MARK_OFFSET,
                               VIF1ResetDecoder, Vif1WriteNotice,  Vif1ReadNotice,    false};

// For a VIF1 FBRST write of 1 at offset 0x3C10, the two parts read ":VIF1 WR:0x10003c10:
// VIF1_FBRST = 1" after the PC.
void traceWrite(const VifWindow& vif, const char* registerName, u32 offset, u64 value) {
    PrintfToDmaOutput("%8.8llx:%s WR:0x1000%4.4x: ", (unsigned long long)MipsCpu.PC, vif.name, offset);
    PrintfToDmaOutput("%s_%s = %llx", vif.name, registerName, (unsigned long long)value);
}

void handleWrite(const VifWindow& vif) {
    const u32 offset = u32(vif.writeNotice.Offset);
    const u64 value = vif.writeNotice.Value;
    if (offset == vif.fbrstOffset) {
        if (debug_dma) traceWrite(vif, "FBRST", offset, value);
        // FBRST_RESET picks only the trace line; VifActOnFbrst below acts on the bits of any
        // value.
        if (value == FBRST_RESET) {
            if (debug_dma) PrintToDmaOutput(" --> RESET\n");
        } else if (debug_dma) {
            PrintfToDmaOutput("XXX %s_FBRST Value Non-Impl. : %llx XXX\n", vif.name, (unsigned long long)value);
        }
        VifActOnFbrst(vif.statOffset, vif.fbrstOffset, vif.resetDecoder, value);
    } else if (offset == vif.errOffset) {
        // ERR writes have no effect beyond this trace; with debug_dma off they are only
        // acknowledged.
        if (debug_dma) {
            traceWrite(vif, "ERR", offset, value);
            if (value == ERR_ACCEPTED_VALUE) {
                PrintToDmaOutput(" --> i bit InterruptEnable (NI) & Ignore DMA Tag Error(NI)\n");
            } else {
                PrintfToDmaOutput("XXX %s_ERR Value Non-Impl. : %llx XXX\n", vif.name, (unsigned long long)value);
            }
        }
    } else if (offset == vif.markOffset) {
        if (debug_dma && vif.traceMark) PrintfToDmaOutput("%s_MARK = %llx (NI)\n", vif.name, (unsigned long long)value);
        VifClearMarkFlag(vif.statOffset);
    } else if (debug_dma) {
        // Writes to the other registers, such as CYCLE or MASK, are traced here and not acted on
        // by this handler.
        PrintfToEmuOutput("%s Adress Non-Impl.  0x1000%4.4x XXX\n", vif.name, offset);
    }
    // Pending is cleared whichever branch ran, so each write notice is handled once.
    vif.writeNotice.Pending = 0;
}

void handleRead(const VifWindow& vif) {
    if (debug_dma) {
        PrintfToDmaOutput("%8.8llx:%s RD: add:0x1000%4.4llx , val=0x%8.8llx\n", (unsigned long long)MipsCpu.PC,
                          vif.name, (unsigned long long)vif.readNotice.Offset,
                          (unsigned long long)vif.readNotice.Value);
    }
    // Reads are only traced; the value in the notice is left unchanged.
    vif.readNotice.Pending = 0;
}

void update(const VifWindow& vif) {
    if (vif.writeNotice.Pending) handleWrite(vif);
    if (vif.readNotice.Pending) handleRead(vif);
}

}  // namespace

// Both entries run the same update, and only the record passed differs.
void VIF0Update() { update(VIF0_WINDOW); }

void VIF1Update() { update(VIF1_WINDOW); }
