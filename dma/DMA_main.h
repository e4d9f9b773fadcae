// The DMA controller behind special-area offsets 0x8000-0xFFFF, with the
// interrupt controller registers and the serial text output.
#pragma once

#include "base/types.h"
#include "kernel/intc.h"  // INTC_STAT and INTC_MASK sit in this window (trace only)

// Channel numbers.
constexpr int DMA_CH_VIF0 = 0, DMA_CH_VIF1 = 1, DMA_CH_GIF = 2, DMA_CH_FROM_IPU = 3, DMA_CH_TO_IPU = 4;
constexpr int DMA_CH_SIF0 = 5, DMA_CH_SIF1 = 6, DMA_CH_SIF2 = 7, DMA_CH_FROM_SPR = 8, DMA_CH_TO_SPR = 9;

// Special-area offset of each channel's register block (CHCR at +0x00).
constexpr u32 DMA_CHANNEL_BASE[10] = {0x8000, 0x9000, 0xA000, 0xB000, 0xB400,
                                      0xC000, 0xC400, 0xC800, 0xD000, 0xD400};
// Register offsets inside a channel's block.
constexpr u32 DMA_CHCR = 0x00, DMA_MADR = 0x10, DMA_QWC = 0x20, DMA_TADR = 0x30;
constexpr u32 DMA_ASR0 = 0x40, DMA_ASR1 = 0x50, DMA_SADR = 0x80;
// A byte store here (the toSPR CHCR's second byte) starts the toSPR channel.
constexpr u32 TO_SPR_CHCR_BYTE1_OFFSET = 0xD401;

// Special-area offsets of the controller's registers.
constexpr u32 DMAC_CTRL_OFFSET = 0xE000;
constexpr u32 DMAC_STAT_OFFSET = 0xE010;   // D_STAT
constexpr u32 SERIAL_OUT_OFFSET = 0xF180;
constexpr u32 DMAC_STAT_ADDRESS = 0x1000E010;

// CHCR fields.
constexpr u64 CHCR_START = 1u << 8;            // set by the guest to start, cleared when done
constexpr u64 CHCR_INTERRUPT_REQUEST = 1u << 7;
inline u32 ChcrModeValue(u64 chcr) { return u32(chcr & 0xFF); }

// Handles the pending DMA write and read notices.
void DmaUpdate();
// A channel's D_STAT status bit goes up, as at the end of its transfer (also
// for SIF0, whose transfers the kernel's SIF link makes).
void DmaRaiseChannelStatus(int channel);

// Channel start functions.
void DMA_VIF0_Transfer();
void DMA_VIF1_Transfer();
void DMA_GS_Transfer();
void DMA_FromSPR_Transfer();
void DMA_ToSPR_Transfer();

// The start frame both scratchpad channels share.
enum class ScratchpadDirection { FromScratchpad, ToScratchpad };
void DmaScratchpadChannelStart(int channel, ScratchpadDirection direction);
// The GIF channel's source-chain walk.
void DMA_GS_Transfer_SourceChain_Mode();

// Common end of a channel start: the " \n" trace, the start bit cleared and
// the CHCR's low word stored back into the register image (no notice), so a
// guest polling the start bit sees the transfer finished.
void DmaFinishTransfer(int channel);
// "**Mode Not Handled" trace of a mode value no transfer accepts.
void DmaTraceModeNotHandled(u32 mode);

// A GIF chain walk reads at most this many tags per start, so a chain that
// loops back on itself cannot hang the emulator.
constexpr u32 DMA_GIF_CHAIN_MAX_TAGS = 65536;
// One channel start moves at most this many quadwords (2 Mi): as much as the
// console's 32 MiB of main RAM holds. Without it 65,536 tags of 0xFFFF
// quadwords each would push 64 GiB through the plugin inside one guest store.
constexpr u32 DMA_MAX_QUADWORDS_PER_START = (32u << 20) / 16;

// The controller moves whole quadwords: the console ignores the low 4 bits of
// every memory, tag and scratchpad address.
constexpr u32 DMA_QUADWORD_ADDRESS_MASK = ~0xFu;
inline u32 DmaQuadwordAddress(u64 address) { return u32(address) & DMA_QUADWORD_ADDRESS_MASK; }

// Host pointer of a DMA memory address (its low 4 bits dropped): main RAM, or
// the scratchpad for addresses of the scratchpad form. maxLength receives how
// many bytes from there on stay inside that store.
u8* DmaHostPointer(u32 address, u32* maxLength);

// Serial output line being assembled.
constexpr int DMA_STDOUT_SIZE = 256;
extern char DMA_STDOUT[DMA_STDOUT_SIZE];
extern u16 DMA_STDOUT_count;
// Longest line kept before it is printed without waiting for its line feed.
constexpr int DMA_STDOUT_LINE_MAX = DMA_STDOUT_SIZE - 1;
// One byte written to the serial output register.
void DmaSerialOutputByte(u8 byte);
