// DMA channel 8: scratchpad to memory, normal mode only.
#include "dma/DMA_main.h"

void DMA_FromSPR_Transfer() { DmaScratchpadChannelStart(DMA_CH_FROM_SPR, ScratchpadDirection::FromScratchpad); }
