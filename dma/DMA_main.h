// The DMA controller behind special-area offsets 0x8000-0xFFFF, with the
// interrupt controller registers and the serial text output.
#pragma once

#include "base/types.h"
#include "dma/dma_state.h"
#include "memory/special_area.h"  // INTC_STAT and INTC_MASK sit in this window (trace only)

// Channel numbers.
constexpr int DMA_CH_VIF0 = 0, DMA_CH_VIF1 = 1, DMA_CH_GIF = 2, DMA_CH_FROM_IPU = 3, DMA_CH_TO_IPU = 4;
constexpr int DMA_CH_SIF0 = 5, DMA_CH_SIF1 = 6, DMA_CH_SIF2 = 7, DMA_CH_FROM_SPR = 8, DMA_CH_TO_SPR = 9;

// Special-area offset of each channel's register block (CHCR at +0x00).
constexpr u32 DMA_CHANNEL_BASE[10] = {0x8000, 0x9000, 0xA000, 0xB000, 0xB400,
                                      0xC000, 0xC400, 0xC800, 0xD000, 0xD400};
// Register offsets inside a channel's block.
constexpr u32 DMA_CHCR = 0x00, DMA_MADR = 0x10, DMA_QWC = 0x20, DMA_TADR = 0x30;
constexpr u32 DMA_ASR0 = 0x40, DMA_ASR1 = 0x50, DMA_SADR = 0x80;
// SADR keeps a quadword offset into the 16 KiB scratchpad: the other bits read back 0.
constexpr u32 DMA_SADR_MASK = 0x3FF0;
// The scratchpad channels' MADR has no scratchpad bit: bit 31 reads back 0.
constexpr u32 DMA_SPR_MADR_MASK = 0x7FFFFFFF;
// A byte store here (the toSPR CHCR's second byte) starts the toSPR channel.
constexpr u32 TO_SPR_CHCR_BYTE1_OFFSET = 0xD401;

// Special-area offsets of the controller's registers.
constexpr u32 DMAC_CTRL_OFFSET = 0xE000;
constexpr u32 DMAC_STAT_OFFSET = 0xE010;   // D_STAT
constexpr u32 SERIAL_OUT_OFFSET = 0xF180;
constexpr u32 DMAC_STAT_ADDRESS = 0x1000E010;

// CHCR fields.
constexpr u64 CHCR_DIRECTION = 1u << 0;        // 1: from memory to the device
constexpr u32 CHCR_MODE_SHIFT = 2;             // bits 2-3: DmaMode
constexpr u32 CHCR_ADDRESS_STACK_SHIFT = 4;    // bits 4-5: return addresses pushed by call tags
constexpr u64 CHCR_ADDRESS_STACK_MASK = 3u << CHCR_ADDRESS_STACK_SHIFT;
constexpr u64 CHCR_TAG_TRANSFER = 1u << 6;     // a VIF chain also sends each tag's upper half
constexpr u64 CHCR_TAG_INTERRUPT = 1u << 7;    // a tag with its IRQ bit ends the chain after its data
constexpr u64 CHCR_START = 1u << 8;            // set by the guest to start, cleared when done
constexpr u32 CHCR_TAG_SHIFT = 16;             // bits 16-31: bits 16-31 of the last tag read
inline u32 ChcrModeValue(u64 chcr) { return u32(chcr & 0xFF); }

enum class DmaMode : u32 { Normal = 0, Chain = 1, Interleave = 2, Reserved = 3 };
inline DmaMode ChcrMode(u64 chcr) { return DmaMode((chcr >> CHCR_MODE_SHIFT) & 3); }

// D_STAT: bits 0-9 a channel's transfer ended, bits 16-25 the channels' masks.
// A guest write of 1 clears a status bit and flips a mask bit.
constexpr u32 DMAC_STAT_CHANNEL_BITS = 0x3FF;
constexpr u32 DMAC_STAT_MASK_SHIFT = 16;
constexpr u32 DMAC_PCR_OFFSET = 0xE020;        // D_PCR: bits 0-9 select the channels CPCOND0 waits for
u32 DmacStatusAfterWrite(u32 current, u32 written);
// Host side of a transfer's end: the channel's D_STAT bit set in the register
// image (no guest write, so the write rule does not apply) and recorded.
void DmacRaiseChannelStatus(int channel);

// Handles the pending DMA write and read notices.
void DmaUpdate();

// Channel start functions.
void DMA_VIF0_Transfer();
void DMA_VIF1_Transfer();
void DMA_GS_Transfer();
void DMA_FromSPR_Transfer();
void DMA_ToSPR_Transfer();

// The start frame both scratchpad channels share.
enum class ScratchpadDirection { FromScratchpad, ToScratchpad };
void DmaScratchpadChannelStart(int channel, ScratchpadDirection direction);
// The GS plugin's work grows with a transfer's size: a chain of millions of
// quadwords would hold the run loop for seconds. The GIF channel moves about
// this many quadwords a run-loop turn (a chain stops after the block that
// reaches it) and goes on in the next turns, its start bit set meanwhile, as
// a console transfer takes its time. A frame of a game sends far fewer.
constexpr u32 GIF_QUADWORDS_PER_TURN = 1u << 17;
// Once a run-loop turn: a new turn's allowance, and a chain that waited goes on.
void GifChannelGoOn();
bool GifChannelWaiting();
// A program start forgets a transfer that waited.
void GifForgetChannelWait();

// Common end of a channel start: the " \n" trace, the start bit cleared,
// the registers stored back into their images as the transfer left them (no
// notice), so a guest polling the start bit sees the transfer finished, and
// the channel's D_STAT bit set.
void DmaFinishTransfer(int channel);
// The registers stored back into their images without ending the transfer:
// a guest sees how far a channel that waits for its device has come.
void DmaShowChannelRegisters(int channel);
// "**Mode Not Handled" trace of a mode value no transfer accepts.
void DmaTraceModeNotHandled(u32 mode);

// One channel start moves at most this many quadwords (2 Mi): as much as the
// console's 32 MiB of main RAM holds. Without it 65,536 tags of 0xFFFF
// quadwords each would push 64 GiB through a device inside one guest store.
constexpr u32 DMA_MAX_QUADWORDS_PER_START = (32u << 20) / 16;
// A chain walk reads at most this many tags per start, so a chain that loops
// back on itself cannot hang the emulator.
constexpr u32 DMA_GIF_CHAIN_MAX_TAGS = 65536;
constexpr u32 DMA_CHAIN_MAX_TAGS = DMA_GIF_CHAIN_MAX_TAGS;

// Where a channel's blocks go.
struct DmaChainSink {
    const char* traceName;    // "GS", "VIF1"... in the tag trace lines
    const char* unitName;     // "GIF", "VIF1"... in the messages
    // Moves quadwords from a DMA address to the device (or, for toSPR, the scratchpad).
    void (*send)(u32 address, u32 quadwords);
    // The tag's upper half and the quadwords after the tag in one block (VIF
    // channels); empty: only the data go, through send.
    void (*sendWithTag)(u32 tagAddress, u32 quadwords);
    // Empty, or true once the device asked to drop the rest of the transfer.
    bool (*abandoned)();
    // Empty, or true while the device holds what it got and takes nothing
    // more until a later run-loop turn (VIF1 waiting for VU1's end).
    bool (*stalled)();
};

// How a walk left its channel: done, or stopped after a block because the
// device stalled, with more of the chain to go from the registers or none.
enum class DmaWalkEnd { Done, Stalled, StalledAfterLastBlock };

// Normal mode: QWC quadwords from MADR; MADR ends past them, QWC at 0.
DmaWalkEnd DmaNormalTransfer(int channel, const DmaChainSink& sink);
// Source chain: the block the registers describe, then the tags from TADR.
// MADR ends past the last data moved, QWC at 0, TADR past the last tag
// (on an end tag: on it), CHCR bits 16-31 hold the last tag's. A walk that
// stopped for a stalled device goes on by calling it again: the registers
// hold its whole position.
DmaWalkEnd DmaSourceChainTransfer(int channel, const DmaChainSink& sink);
// A walk that stopped for a stalled device goes on from TADR with what is
// left of its start's bounds.
DmaWalkEnd DmaSourceChainGoOn(int channel, const DmaChainSink& sink);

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
