#include "dma/GIF_main.h"

#include "kernel/ps2bios.h"

// The GIF registers are plain storage for now: the notice is acknowledged.
void GIFUpdate() {
    Ps2Bios.GifWriteNotice.Pending = 0;
    Ps2Bios.GifReadNotice.Pending = 0;
}
