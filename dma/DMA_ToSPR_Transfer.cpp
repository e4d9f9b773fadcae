// DMA channel 9: memory to scratchpad, normal mode only.
#include "dma/DMA_main.h"

void DMA_ToSPR_Transfer() { DmaScratchpadChannelStart(DMA_CH_TO_SPR, ScratchpadDirection::ToScratchpad); }
