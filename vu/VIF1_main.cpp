// VIF1's register window: FBRST, ERR and MARK have behaviour; the other
// registers hold what the VIFcode interpreter keeps there.
#include "vu/VIF_main.h"

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"

namespace {

// FBRST_RESET only picks which trace line prints. actOnFbrst still acts on the value's bits, so a
// write of 9 (RST and STC) prints the not-implemented line yet resets the decoder and clears the
// stall bits.
constexpr u64 FBRST_RESET = 1;
constexpr u64 ERR_ACCEPTED_VALUE = 2;  // interrupt-bit and tag-error masks: accepted, no effect

void traceWrite(const char* label, u32 offset, u64 value) {
    PrintfToDmaOutput("%8.8llx:VIF1 WR:0x1000%4.4x: ", (unsigned long long)MipsCpu.PC, offset);
    PrintfToDmaOutput("%s = %llx", label, (unsigned long long)value);
}

// Binds VIF1's STAT and FBRST offsets and VIF1ResetDecoder to the shared bit rules in
// VifActOnFbrst.
void actOnFbrst(u64 value) { VifActOnFbrst(VIF1_STAT_OFFSET, VIF1_FBRST_OFFSET, VIF1ResetDecoder, value); }

void clearMarkFlag() { VifClearMarkFlag(VIF1_STAT_OFFSET); }

void handleWrite() {
    // The offset is compared with VIF1's register-image offsets (0x3C00 on); traces print it after
    // 0x1000 to form the guest address.
    const u32 offset = u32(Vif1WriteNotice.Offset);
    const u64 value = Vif1WriteNotice.Value;
    if (offset == VIF1_FBRST_OFFSET) {
        if (debug_dma) traceWrite("VIF1_FBRST", offset, value);
        if (value == FBRST_RESET) {
            if (debug_dma) PrintToDmaOutput(" --> RESET\n");
        } else if (debug_dma) {
            PrintfToDmaOutput("XXX VIF1_FBRST Value Non-Impl. : %llx XXX\n", (unsigned long long)value);
        }
        actOnFbrst(value);
    } else if (offset == VIF1_ERR_OFFSET) {
        if (debug_dma) {
            traceWrite("VIF1_ERR", offset, value);
            if (value == ERR_ACCEPTED_VALUE) {
                PrintToDmaOutput(" --> i bit InterruptEnable (NI) & Ignore DMA Tag Error(NI)\n");
            } else {
                PrintfToDmaOutput("XXX VIF1_ERR Value Non-Impl. : %llx XXX\n", (unsigned long long)value);
            }
        }
    } else if (offset == VIF1_MARK_OFFSET) {
        // Whatever value is written, a MARK write only clears STAT's MRK.
        clearMarkFlag();
    } else if (debug_dma) {
        PrintfToEmuOutput("VIF1 Adress Non-Impl.  0x1000%4.4x XXX\n", offset);
    }
    // Clearing Pending after the handling means VIF1Update acts on each write notice once.
    Vif1WriteNotice.Pending = 0;
}

void handleRead() {
    if (debug_dma) {
        PrintfToDmaOutput("%8.8llx:VIF1 RD: add:0x1000%4.4llx , val=0x%8.8llx\n", (unsigned long long)MipsCpu.PC,
                          (unsigned long long)Vif1ReadNotice.Offset,
                          (unsigned long long)Vif1ReadNotice.Value);
    }
    Vif1ReadNotice.Pending = 0;
}

}  // namespace

// Each call handles at most one write notice and then one read notice; with neither pending it
// does nothing.
void VIF1Update() {
    if (Vif1WriteNotice.Pending) handleWrite();
    if (Vif1ReadNotice.Pending) handleRead();
}
