// The emulated kernel's state record, defined once.
#include "kernel/ps2bios.h"

#include "dma/GIF_main.h"
#include "vu/VIF_main.h"

// Static storage: zero at process start, as the kernel expects.
Ps2BiosState Ps2Bios;

// The devices' views of their members: bound here, so that a device reaches
// its own state without the kernel's headers.
DmaChannel (&DmaChannels)[DMA_CHANNELS] = Ps2Bios.DmaChannels;
DmacControlRegs& DmacControl = Ps2Bios.DmacControl;
AccessNotice& DmaWriteNotice = Ps2Bios.DmaWriteNotice;
AccessNotice& DmaReadNotice = Ps2Bios.DmaReadNotice;
AccessNotice& GifWriteNotice = Ps2Bios.GifWriteNotice;
AccessNotice& GifReadNotice = Ps2Bios.GifReadNotice;
AccessNotice& Vif0WriteNotice = Ps2Bios.Vif0WriteNotice;
AccessNotice& Vif0ReadNotice = Ps2Bios.Vif0ReadNotice;
AccessNotice& Vif1WriteNotice = Ps2Bios.Vif1WriteNotice;
AccessNotice& Vif1ReadNotice = Ps2Bios.Vif1ReadNotice;
