// DMA channel 1: the start frame of the VIF1 channel.
#include "dma/DMA_main.h"
#include "kernel/ps2bios.h"

// The VIF1 data path comes with the vector units; until then a start only completes the channel.
void DMA_VIF1_Transfer() {
    if (!(Ps2Bios.DmaChannels[DMA_CH_VIF1].CHCR & CHCR_START)) return;
    DmaFinishTransfer(DMA_CH_VIF1);
}
