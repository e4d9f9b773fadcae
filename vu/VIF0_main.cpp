// VIF0's register window: FBRST, ERR and MARK writes are recognised (its
// VIFcodes are decoded with VIF1's, in VIF1_commands.cpp).
#include "vu/VIF_main.h"

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"

namespace {

// Only changes the trace text; every FBRST value is still passed to VifActOnFbrst.
constexpr u64 FBRST_RESET = 1;
// Only selects which trace line is printed; an ERR write changes no state.
constexpr u64 ERR_ACCEPTED_VALUE = 2;

void traceWrite(const char* label, u32 offset, u64 value) {
    PrintfToDmaOutput("%8.8llx:VIF0 WR:0x1000%4.4x: ", (unsigned long long)MipsCpu.PC, offset);
    PrintfToDmaOutput("%s = %llx", label, (unsigned long long)value);
}

void actOnFbrst(u64 value) { VifActOnFbrst(VIF0_STAT_OFFSET, VIF0_FBRST_OFFSET, VIF0ResetDecoder, value); }

void clearMarkFlag() { VifClearMarkFlag(VIF0_STAT_OFFSET); }

// Consumes one pending write notice. FBRST acts through VifActOnFbrst, MARK clears STAT's mark
// flag, and ERR or any other offset is only traced under debug_dma. Pending is cleared at the end
// on every path, so each notice is handled once.
void handleWrite() {
    const u32 offset = u32(Vif0WriteNotice.Offset);
    const u64 value = Vif0WriteNotice.Value;
    if (offset == VIF0_FBRST_OFFSET) {
        if (debug_dma) traceWrite("VIF0_FBRST", offset, value);
        if (value == FBRST_RESET) {
            if (debug_dma) PrintToDmaOutput(" --> RESET\n");
        } else if (debug_dma) {
            PrintfToDmaOutput("XXX VIF0_FBRST Value Non-Impl. : %llx XXX\n", (unsigned long long)value);
        }
        actOnFbrst(value);
    } else if (offset == VIF0_ERR_OFFSET) {
        if (debug_dma) {
            traceWrite("VIF0_ERR", offset, value);
            if (value == ERR_ACCEPTED_VALUE) {
                PrintToDmaOutput(" --> i bit InterruptEnable (NI) & Ignore DMA Tag Error(NI)\n");
            } else {
                PrintfToDmaOutput("XXX VIF0_ERR Value Non-Impl. : %llx XXX\n", (unsigned long long)value);
            }
        }
    } else if (offset == VIF0_MARK_OFFSET) {
        if (debug_dma) PrintfToDmaOutput("VIF0_MARK = %llx (NI)\n", (unsigned long long)value);
        clearMarkFlag();
    } else if (debug_dma) {
        PrintfToEmuOutput("VIF0 Adress Non-Impl.  0x1000%4.4x XXX\n", offset);
    }
    Vif0WriteNotice.Pending = 0;
}

// Reads need no action beyond the optional trace; clearing Pending consumes the notice.
void handleRead() {
    if (debug_dma) {
        PrintfToDmaOutput("%8.8llx:VIF0 RD: add:0x1000%4.4llx , val=0x%8.8llx\n", (unsigned long long)MipsCpu.PC,
                          (unsigned long long)Vif0ReadNotice.Offset,
                          (unsigned long long)Vif0ReadNotice.Value);
    }
    Vif0ReadNotice.Pending = 0;
}

}  // namespace

// A pending write is handled before a pending read when both are set.
void VIF0Update() {
    if (Vif0WriteNotice.Pending) handleWrite();
    if (Vif0ReadNotice.Pending) handleRead();
}
