// The VIFs' FIFO windows (0x10004000 and 0x10005000): a program may feed a
// VIF with 128-bit stores instead of a DMA channel.
#include "vu/VIF_main.h"

namespace {

constexpr u32 WORDS_PER_QUADWORD = 4;

}  // namespace

// Each store is a transfer of its own: a microprogram stopped by its budget
// drops only the rest of that quadword.
void VifFifoWrite(int unit, const u32* words) {
    if (unit == 0) {
        VIF0_TransferAbandoned = 0;
        VIF0Transfer(words, WORDS_PER_QUADWORD);
    } else {
        VIF1_TransferAbandoned = 0;
        VIF1Transfer(words, WORDS_PER_QUADWORD);
    }
}
