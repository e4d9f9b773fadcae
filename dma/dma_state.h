// The DMA controller's state: its channels' registers, its own registers and
// the notices its register window leaves. The kernel record holds them (so a
// copy of the records is the whole machine); the controller reaches them
// through the references below, bound where that record is defined.
#pragma once

#include "base/types.h"
#include "memory/special_area.h"

constexpr int DMA_CHANNELS = 10;

// One DMA channel's registers, as last written by the guest or a transfer.
struct DmaChannel {
    u64 CHCR;  // bit 8 start, bit 7 interrupt request, low byte the mode value
    u64 MADR;  // memory address
    u64 QWC;   // quadword count
    u64 TADR;  // tag address (chain modes)
    u64 ASR0;  // tag address stack 0
    u64 ASR1;  // tag address stack 1
    u64 SADR;  // scratchpad address
};

// The DMA controller's own registers; recorded, never consulted.
struct DmacControlRegs {
    u64 CTRL;
    u64 STAT;
    u64 PCR;
    u64 SQWC;
    u64 RBSR;
    u64 RBOR;
    u64 STADR;
};

extern DmaChannel (&DmaChannels)[DMA_CHANNELS];
extern DmacControlRegs& DmacControl;
extern AccessNotice& DmaWriteNotice;
extern AccessNotice& DmaReadNotice;
