// The GIF register window: GIF_CTRL's reset bit; every other register is plain storage.
#include "dma/GIF_main.h"

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"

namespace {

// Only GIF_CTRL has behaviour; every other GIF register is plain storage and
// reads back as last written.
constexpr u32 GIF_CTRL_OFFSET = 0x3000;
constexpr u64 GIF_CTRL_RESET = 1;  // bit 0: reset; reads back 0 once done

void gifControlWritten(u64 value) {
    if (debug_dma) {
        PrintfToDmaOutput("%8.8llx:GIF WR:0x1000%4.4x: ", (unsigned long long)MipsCpu.PC, GIF_CTRL_OFFSET);
        PrintfToDmaOutput("GIF_CTRL = %llx ", (unsigned long long)value);
    }
    if (value == GIF_CTRL_RESET) {
        if (debug_dma) PrintToDmaOutput(" --> RESET\n");
        SpecialAreaWriteW(GIF_CTRL_OFFSET, SpecialAreaReadW(GIF_CTRL_OFFSET) & ~u32(GIF_CTRL_RESET));
    } else if (debug_dma) {
        PrintfToDmaOutput("XXX GIF_CTRL Value Non-Impl. : %llx XXX\n", (unsigned long long)value);
    }
}

void handleGifWrite() {
    const AccessNotice& notice = GifWriteNotice;
    if (notice.Offset == GIF_CTRL_OFFSET) {
        gifControlWritten(notice.Value);
    } else if (debug_dma) {
        PrintfToEmuOutput("GIF Adress Non-Impl.  0x1000%4.4llx XXX\n", (unsigned long long)notice.Offset);
    }
    GifWriteNotice.Pending = 0;
}

void handleGifRead() {
    const AccessNotice& notice = GifReadNotice;
    if (debug_dma) {
        PrintfToDmaOutput("%8.8llx:GIF RD: add:0x1000%4.4llx , val=0x%8.8llx\n", (unsigned long long)MipsCpu.PC,
                          (unsigned long long)notice.Offset, (unsigned long long)notice.Value);
    }
    GifReadNotice.Pending = 0;
}

}  // namespace

void GIFUpdate() {
    if (GifWriteNotice.Pending) handleGifWrite();
    if (GifReadNotice.Pending) handleGifRead();
}
