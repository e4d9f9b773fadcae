// The console's address map: five host stores and the two decoded accesses
// that carry every guest load and store.
#pragma once

#include "base/types.h"

// Width code passed with every access.
enum class DataType : u8 {
    DQ = 1,   // 128 bits
    DW = 2,   // 64 bits
    W = 4,    // 32 bits
    HW = 8,   // 16 bits
    B = 16,   // 8 bits
};

// Store sizes, and the guest windows in the order the decoders test them.
constexpr u32 MAIN_RAM_SIZE = 0x2000000;      // 32 MiB, mirrored over the whole space
constexpr u32 MAIN_RAM_MASK = 0x1FFFFFF;
// Zeroed host bytes allocated after main RAM: a plugin handed a pointer near
// the end of RAM (a program's stack lies at its very top) may reach this far
// without leaving the allocation.
constexpr u32 MAIN_RAM_GUARD = 0x10000;
constexpr u32 SPECIAL_AREA_SIZE = 0x10000;    // hardware-register images at 0x10000000
constexpr u32 GS_AREA_SIZE = 4288;            // allocated only; GS accesses go to the plugin
constexpr u32 BIOS_AREA_SIZE = 0x400000;      // written by guest stores, never read
constexpr u32 SPR_SIZE = 0x4000;              // scratchpad

constexpr u32 VU_MEM_BASE = 0x11000000, VU_MEM_LAST = 0x11FFFFEF;
constexpr u32 SPR_BASE = 0x70000000, SPR_LAST = 0x70003FFF;
constexpr u32 SPR_READ_ALIAS1_BASE = 0xF0000000, SPR_READ_ALIAS1_LAST = 0xF0003FFF;
constexpr u32 SPR_READ_ALIAS2_BASE = 0x80000000, SPR_READ_ALIAS2_LAST = 0x80003FFF;
constexpr u32 SPECIAL_BASE = 0x10000000, SPECIAL_LAST = 0x1000FFFF;
constexpr u32 GS_AREA_BASE = 0x12000000, GS_AREA_LAST = 0x12001080;
constexpr u32 GS_CSR_ADDRESS = 0x12001000;

extern u8* MipsMemory;
extern u8* SpecialAreaMemory;
extern u8* GSAreaMemory;
extern u8* BiosMemory;
extern u8* SPRMemory;

// Decoded guest accesses. address is the 64-bit base, offset the signed
// displacement; the effective address is their sum truncated to 32 bits.
// A read fills 16 (DQ) or 8 (DW) bytes of dest, or stores W/HW/B zero-extended
// to 64 bits (bytes 8-15 untouched).
inline void MipsMemoryRead(void* dest, DataType type, u64 address, s32 offset);
inline void MipsMemoryWrite(const Reg128& value, DataType type, u64 address, s32 offset);
// The full decoder behind them: every window, the store edges, missing stores.
void MipsMemoryReadDecoded(void* dest, DataType type, u64 address, s32 offset);
void MipsMemoryWriteDecoded(const Reg128& value, DataType type, u64 address, s32 offset);

// Raw accessors on one of the five stores, no decoding and no notices.
// Offsets wrap inside the store, so no access leaves it. A pointer inside a
// store counts from that store's start; a pointer into none of the five reads
// zeros and drops writes.
void MipsMemoryReadDQ(const u8* store, void* dest, u32 offset);
void MipsMemoryReadDW(const u8* store, void* dest, u32 offset);
void MipsMemoryReadW(const u8* store, void* dest, u32 offset);
void MipsMemoryReadHW(const u8* store, void* dest, u32 offset);
void MipsMemoryReadB(const u8* store, void* dest, u32 offset);
void MipsMemoryWriteDW(u8* store, u64 value, u32 offset);
void MipsMemoryWriteW(u8* store, u32 value, u32 offset);
void MipsMemoryWriteHW(u8* store, u16 value, u32 offset);
void MipsMemoryWriteB(u8* store, u8 value, u32 offset);

// Value-returning forms of the raw 32-bit accessors, for device code.
u32 SpecialAreaReadW(u32 offset);
void SpecialAreaWriteW(u32 offset, u32 value);

// Bounded copies between guest main RAM and the host (wrapping at 32 MiB),
// for kernel and device code that moves blocks.
void CopyFromMainRam(void* dest, u32 guestAddress, u32 length);
void CopyToMainRam(u32 guestAddress, const void* src, u32 length);

// Allocators (1 on success, 0 on failure), each zeroing its store.
int MipsMemoryAlloc();
int MipsSpecialAreaMemoryAlloc();
int MipsGSAreaMemoryAlloc();
int MipsBiosMemoryAlloc();
int MipsSPRMemoryAlloc();
// Releases whichever stores are allocated.
void MipsMemoryFreeStores();

// The device entry points the memory map and the data paths call. Filled at
// start-up by the devices and the plugin host; an empty entry is skipped.
struct MemoryDeviceTable {
    void (*TimerRegisterUpdate)(u64* result);  // result: the value a read returns (may be replaced)
    void (*GIFUpdate)();
    void (*VIF0Update)();
    void (*VIF1Update)();
    void (*DmaUpdate)();
    void (*GSUpdate)();
    // A read of GS CSR: true when it shows a vertical blank (the clock decides).
    bool (*CsrVerticalBlank)();
    void (*GSwrite32)(u32 address, u32 value);
    void (*GSwrite64)(u32 address, u64 value);
    u32 (*GSread32)(u32 address);
    u64 (*GSread64)(u32 address);
    void (*GSgifTransfer)(const u32* quadwords, u32 count);  // GIF packets from DMA and VIF1
    void (*GSgifTransfer2)(const u32* packet);              // a whole packet from VU1 data memory
    // D_STAT's write rule: the value the register takes when `written` is stored over `current`.
    u32 (*DmacStatusWrite)(u32 current, u32 written);
    // A 128-bit store into a VIF's FIFO window (unit 0 or 1): four words for its VIFcode decoder.
    void (*VifFifoWrite)(int unit, const u32* words);
};
extern MemoryDeviceTable MemoryDevices;

// ---- What the map needs of the layers above it: declared here, defined by
// the layer that owns it, so that the map includes none of their headers.

// An access the map cannot carry (a width code that does not exist) pauses
// the run (the processor, ee/).
void MemoryPauseRun();
// The program counter, for the GS access traces (the processor, ee/).
u64 MemoryTraceProgramCounter();
// A CSR read has shown the vertical blank the clock declared due: the GS
// hand-off of the run-loop turn takes it (the timers, kernel/).
void CsrShowedVerticalBlank();

// ---- The vector units' memories as the EE sees them.
//
// Four 16 KiB regions from 0x11000000: VU0 micro, VU0 data, VU1 micro, VU1
// data. VU0's 4 KiB memories repeat through their region. Filled at start-up
// by the machine; a region left empty reads zeros and drops writes. Stores
// here touch no main RAM, so the EE's translated code is never dropped; a
// microprogram reads its memory directly and sees them at its next run.
struct VuMemoryRegion {
    u8* store;
    u32 size;  // a power of two
};
constexpr u32 VU_WINDOW_BASE = 0x11000000, VU_WINDOW_LAST = 0x1100FFFF;
constexpr u32 VU_WINDOW_REGION_SHIFT = 14;
constexpr int VU_WINDOW_REGIONS = 4;
extern VuMemoryRegion VuMemoryWindow[VU_WINDOW_REGIONS];

// ---- Main-RAM pages holding translated code.
//
// Every path that writes main RAM tells the code cache through these, so code
// the guest, a DMA channel or the loader rewrites is translated again. A page
// without translated code costs one byte test per store.

constexpr u32 CODE_PAGE_SHIFT = 12;
constexpr u32 CODE_PAGE_COUNT = MAIN_RAM_SIZE >> CODE_PAGE_SHIFT;
// Nonzero for a page whose words some translated block was made from.
extern u8 MainRamCodePages[CODE_PAGE_COUNT];
// Called for a write that touches a page holding translated code, with a
// span that does not wrap; empty when no translator runs. Drops the blocks
// made from the written bytes and clears the bytes of pages left without any.
extern void (*MainRamCodeWritten)(u32 index, u32 length);
// A write of length bytes (1..16) at a main-RAM index that does not wrap.
inline void NoteMainRamWrite(u32 index, u32 length) {
    const u32 first = index >> CODE_PAGE_SHIFT, last = (index + length - 1) >> CODE_PAGE_SHIFT;
    if ((MainRamCodePages[first] | MainRamCodePages[last]) != 0) [[unlikely]] {
        if (MainRamCodeWritten != nullptr) MainRamCodeWritten(index, length);
    }
}
// Any span of main RAM, wrapping at its end.
void NoteMainRamWriteRange(u32 index, u32 length);

// ---- The inline fast path of the decoded accesses.
//
// Nearly every guest load and store hits plain main RAM: the low 256 MiB, or
// the cached segment between the scratchpad alias and the BIOS window (stacks
// and globals). Those are copied here without a call; windows, the wrap at the
// store's end, odd width codes and a missing store take the decoder.

constexpr u32 KSEG0_PLAIN_RAM_FIRST = SPR_READ_ALIAS2_LAST + 1;
constexpr u32 KSEG0_PLAIN_RAM_LAST = 0x9FBFFFFF;  // below the cached BIOS window

inline bool MipsMemoryIsPlainMainRam(u32 ea) {
    return ea < SPECIAL_BASE || ea - KSEG0_PLAIN_RAM_FIRST <= KSEG0_PLAIN_RAM_LAST - KSEG0_PLAIN_RAM_FIRST;
}

constexpr u32 DataTypeWidth(DataType type) {
    switch (type) {
    case DataType::DQ: return 16;
    case DataType::DW: return 8;
    case DataType::W: return 4;
    case DataType::HW: return 2;
    case DataType::B: return 1;
    }
    return 0;
}

// The main-RAM index of a fast access, or -1 when the decoder must handle it.
inline s64 MipsMemoryFastIndex(DataType type, u64 address, s32 offset) {
    const u32 ea = u32(address + u64(s64(offset)));
    const u32 width = DataTypeWidth(type);
    const u32 index = ea & MAIN_RAM_MASK;
    if (width == 0 || MipsMemory == nullptr || !MipsMemoryIsPlainMainRam(ea) || index > MAIN_RAM_SIZE - width) {
        return -1;
    }
    return index;
}

inline void MipsMemoryRead(void* dest, DataType type, u64 address, s32 offset) {
    const s64 index = MipsMemoryFastIndex(type, address, offset);
    if (index < 0) [[unlikely]] {
        MipsMemoryReadDecoded(dest, type, address, offset);
        return;
    }
    const u32 width = DataTypeWidth(type);
    if (width >= 8) {
        __builtin_memcpy(dest, MipsMemory + index, width);
    } else {
        u64 value = 0;  // W, HW and B arrive zero-extended to 64 bits
        __builtin_memcpy(&value, MipsMemory + index, width);
        __builtin_memcpy(dest, &value, 8);
    }
}

inline void MipsMemoryWrite(const Reg128& value, DataType type, u64 address, s32 offset) {
    const s64 index = MipsMemoryFastIndex(type, address, offset);
    if (index < 0) [[unlikely]] {
        MipsMemoryWriteDecoded(value, type, address, offset);
        return;
    }
    __builtin_memcpy(MipsMemory + index, value.UB, DataTypeWidth(type));
    NoteMainRamWrite(u32(index), DataTypeWidth(type));
}
