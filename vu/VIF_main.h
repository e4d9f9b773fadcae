// VIF1 and VIF0: the register windows, the VIFcode interpreter that feeds
// VU1 and the GS plugin (VIF1) or VU0 (VIF0), and the transfer counters of
// DMA channels 1 and 0.
#pragma once

#include <vector>

#include "base/types.h"
#include "memory/special_area.h"

// Register-image offsets.
constexpr u32 VIF1_STAT_OFFSET = 0x3C00;
constexpr u32 VIF1_FBRST_OFFSET = 0x3C10;
constexpr u32 VIF1_ERR_OFFSET = 0x3C20;
constexpr u32 VIF1_MARK_OFFSET = 0x3C30;
constexpr u32 VIF1_CYCLE_OFFSET = 0x3C40;  // bits 0-7 CL, 8-15 WL
constexpr u32 VIF1_ITOPS_OFFSET = 0x3C90;
constexpr u32 VIF1_BASE_OFFSET = 0x3CA0;
constexpr u32 VIF1_OFST_OFFSET = 0x3CB0;
constexpr u32 VIF1_TOPS_OFFSET = 0x3CC0;
constexpr u32 VIF1_ITOP_OFFSET = 0x3CD0;
constexpr u32 VIF1_TOP_OFFSET = 0x3CE0;
// VIF0's registers sit at VIF1's offsets minus 0x400; it has no double
// buffer (no BASE, OFST, TOPS or TOP).
constexpr u32 VIF0_STAT_OFFSET = 0x3800;
constexpr u32 VIF0_FBRST_OFFSET = 0x3810;
constexpr u32 VIF0_ERR_OFFSET = 0x3820;
constexpr u32 VIF0_MARK_OFFSET = 0x3830;
constexpr u32 VIF0_CYCLE_OFFSET = 0x3840;  // bits 0-7 CL, 8-15 WL
constexpr u32 VIF0_ITOPS_OFFSET = 0x3890;
constexpr u32 VIF0_ITOP_OFFSET = 0x38D0;

// Every register of one interface, as offsets from its STAT: 128-bit
// aligned, in the console's order. VIF0 has no BASE, OFST, TOPS or TOP.
constexpr u32 VIF_REG_STAT = 0x00, VIF_REG_FBRST = 0x10, VIF_REG_ERR = 0x20, VIF_REG_MARK = 0x30,
              VIF_REG_CYCLE = 0x40, VIF_REG_MODE = 0x50, VIF_REG_NUM = 0x60, VIF_REG_MASK = 0x70,
              VIF_REG_CODE = 0x80, VIF_REG_ITOPS = 0x90, VIF_REG_BASE = 0xA0, VIF_REG_OFST = 0xB0,
              VIF_REG_TOPS = 0xC0, VIF_REG_ITOP = 0xD0, VIF_REG_TOP = 0xE0, VIF_REG_R0 = 0x100,
              VIF_REG_C0 = 0x140;  // R1-R3 and C1-C3 follow at 0x10 steps
constexpr u32 VIF_REG_SPACING = 0x10;
static_assert(VIF1_STAT_OFFSET + VIF_REG_TOP == VIF1_TOP_OFFSET && VIF0_STAT_OFFSET + VIF_REG_ITOP == VIF0_ITOP_OFFSET);

// STAT bits the interface keeps.
constexpr u32 VIF_STAT_VPS = 0x3;                 // 0 idle, 1 waiting for the data of a VIFcode
constexpr u32 VIF_STAT_VPS_WAITING = 0x1;
constexpr u32 VIF_STAT_VEW = 1u << 2;            // a VIFcode waits for the unit's microprogram to end
constexpr u32 VIF_STAT_MRK = 1u << 6;            // set by MARK, cleared by a guest write to MARK
constexpr u32 VIF_STAT_DBF = 1u << 7;            // which half of VIF1's double buffer TOPS names
constexpr u32 VIF_STAT_STALLS = 0x3F00;          // VSS VFS VIS INT ER0 ER1, cleared by FBRST's STC

// FBRST bits the interface acts on.
constexpr u32 VIF_FBRST_RST = 1u << 0;  // reset: the VIFcode in progress is dropped, STAT cleared
constexpr u32 VIF_FBRST_STC = 1u << 3;  // cancel the stall bits

// A VIFcode whose data has not all arrived: the console's VIF waits for the
// rest in the next transfer (STAT's VPS reads 1 meanwhile).
struct VifDecoder {
    u8 waiting;               // 1 while a VIFcode waits for its data
    u32 code;                 // that VIFcode
    u32 dataWords;            // the words it needs
    std::vector<u32> words;   // those received so far
    // A VIFcode that must wait for the unit's microprogram to end (a start,
    // a flush, MPG) holds itself and everything after it until then; STAT's
    // VEW reads 1 meanwhile, and the DMA channel that fed it stays busy.
    u8 stalled;
    std::vector<u32> held;    // that VIFcode first, in arrival order
};
// Words held while stalled, at most: more than a channel block (0xFFFF
// quadwords) with room to spare. Only a guest that keeps storing into the
// FIFO window while VU1 runs forever gets further; the rest is dropped with a
// message instead of growing without end.
constexpr u32 VIF_HELD_WORDS_MAX = 1u << 20;
extern VifDecoder Vif0Decoder;
extern VifDecoder Vif1Decoder;
// Forget any VIFcode in progress (FBRST's reset, a program start).
void VIF0ResetDecoder();
void VIF1ResetDecoder();

// One unit's FBRST write, given its register offsets and decoder reset: RST
// drops the VIFcode in progress and clears STAT and NUM, STC clears the stall
// bits; the reset bit reads back 0 once acknowledged.
void VifActOnFbrst(u32 statOffset, u32 fbrstOffset, void (*resetDecoder)(), u64 value);
// A guest write to MARK clears STAT's MRK.
void VifClearMarkFlag(u32 statOffset);

// VIFcode fields.
inline u32 VifImmediate(u32 code) { return code & 0xFFFF; }
inline u32 VifNum(u32 code) { return (code >> 16) & 0xFF; }
inline u32 VifCmd(u32 code) { return (code >> 24) & 0x7F; }  // bit 31, the interrupt bit, is ignored

// DMA transfers on channels 1 and 0 since process start.
extern u64 nb_dma_transfert_VIF1;
extern u64 nb_dma_transfert_VIF0;

// The notices the VIFs' register windows leave, kept in the kernel record
// and bound where it is defined. The Update entries act on them.
extern AccessNotice& Vif0WriteNotice;
extern AccessNotice& Vif0ReadNotice;
extern AccessNotice& Vif1WriteNotice;
extern AccessNotice& Vif1ReadNotice;
void VIF0Update();
void VIF1Update();
// Decodes `count` 32-bit words of VIFcodes and their data at `data`.
void VIF1Transfer(const u32* data, u32 count);
// The same for VIF0, whose data and programs go to VU0.
void VIF0Transfer(const u32* data, u32 count);
// Once VU1 has stopped, a stalled VIF1 decodes what it held (it may stall
// again at a later start); nothing happens otherwise.
void VIF1ResumeStalled();
// True while VIF1 holds words for VU1's end.
inline bool Vif1Stalled() { return Vif1Decoder.stalled != 0; }
// A 128-bit guest store into VIF0's (unit 0) or VIF1's (unit 1) FIFO window:
// its four words go to the decoder as a DMA block would.
void VifFifoWrite(int unit, const u32* words);
// 1 once a VIFcode of the current channel start asked to drop the rest of
// the transfer (a microprogram stopped by its budget).
extern u8 VIF1_TransferAbandoned;
extern u8 VIF0_TransferAbandoned;
// Once a run-loop turn: a stalled VIF1 goes on if VU1 has ended, and a
// channel-1 transfer that waited for it goes on from its registers (or ends).
void VIF1ChannelGoOn();
// True while channel 1 waits for VIF1 (its start bit stays set).
bool VIF1ChannelWaiting();
// A program start forgets a transfer that waited.
void VIF1ForgetChannelWait();
// The channels' source-chain walks (the channel starts are in dma/DMA_VIF_Transfer.cpp
// and DMA_VIF0_Transfer).
void DMA_VIF1_Transfer_SourceChain_Mode();
void DMA_VIF0_Transfer_SourceChain_Mode();
