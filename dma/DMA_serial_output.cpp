// The serial output register: bytes gathered into lines printed as [STD_OUT] messages.
#include <cstring>

#include "base/print.h"
#include "dma/DMA_main.h"

// Both live for the process, so a partial line survives a program restart.
char DMA_STDOUT[DMA_STDOUT_SIZE];
u16 DMA_STDOUT_count = 0;

namespace {

void printLine() {
    DMA_STDOUT[DMA_STDOUT_count] = '\0';
    PrintfToEmuOutput("[STD_OUT] %s\n", DMA_STDOUT);
    DMA_STDOUT_count = 0;
}

}  // namespace

// The buffer holds 255 characters and a terminator. A line that reaches 255
// characters without a line feed is printed as a line of its own there and
// the guest's next characters start a fresh one; nothing is written past it.
void DmaSerialOutputByte(u8 byte) {
    if (DMA_STDOUT_count >= DMA_STDOUT_LINE_MAX) {
        DMA_STDOUT_count = DMA_STDOUT_LINE_MAX;
        printLine();
    }
    if (DMA_STDOUT_count == 0) std::memset(DMA_STDOUT, 0, sizeof DMA_STDOUT);
    DMA_STDOUT[DMA_STDOUT_count++] = char(byte);
    if (byte == '\n' || DMA_STDOUT_count == DMA_STDOUT_LINE_MAX) printLine();
}
