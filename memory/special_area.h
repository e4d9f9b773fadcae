// The special area at 0x10000000: where each device's registers sit, and how
// a device's register window is registered with the memory map.
#pragma once

#include "base/types.h"

// Device register windows inside the special area, by offset.
constexpr u32 TIMER_WINDOW_FIRST = 0x0000, TIMER_WINDOW_LAST = 0x1FEF;
constexpr u32 IPU_WINDOW_FIRST = 0x2000, IPU_WINDOW_LAST = 0x2FEF;
constexpr u32 GIF_WINDOW_FIRST = 0x3000, GIF_WINDOW_LAST = 0x37EF;
constexpr u32 VIF0_WINDOW_FIRST = 0x3800, VIF0_WINDOW_LAST = 0x3BEF;
constexpr u32 VIF1_WINDOW_FIRST = 0x3C00, VIF1_WINDOW_LAST = 0x3FEF;
// DMA channels, DMA controller, interrupt controller and serial output.
constexpr u32 DMA_WINDOW_FIRST = 0x8000, DMA_WINDOW_LAST = 0xFFFF;
// The VIFs' FIFO windows: 128-bit stores there feed the VIFcode decoders.
constexpr u32 VIF0_FIFO_FIRST = 0x4000, VIF0_FIFO_LAST = 0x4FFF;
constexpr u32 VIF1_FIFO_FIRST = 0x5000, VIF1_FIFO_LAST = 0x5FFF;
// D_STAT, whose write rule the DMA controller gives (MemoryDevices.DmacStatusWrite).
constexpr u32 DMAC_STAT_IN_AREA = 0xE010;
// The interrupt controller's registers (guest addresses 0x1000F000 and 0x1000F010).
constexpr u32 INTC_STAT_OFFSET = 0xF000;  // bit n set: cause n pending
constexpr u32 INTC_MASK_OFFSET = 0xF010;  // bit n set: cause n is delivered

// The notice a register access leaves for the device that owns the window.
// The device clears Pending when it has acted.
struct AccessNotice {
    u8 Pending;
    u64 Offset;  // offset in the special area (address & 0xFFFF)
    u64 Value;   // low 64 bits written, or the 64 bits just read
};

// One device's register window: what the memory map does after a guest
// access there has reached the register image.
struct RegisterWindow {
    u32 first, last;  // special-area offsets
    // A store: offset and the low 64 bits written. Null: nothing to do.
    void (*written)(u32 offset, u64 value);
    // A load: offset and the 64 bits read from the image, which the device
    // may replace (result). Null: the image's value is returned as read.
    void (*read)(u32 offset, u64* result);
};

// The windows of the devices, in offset order. The memory map declares them;
// the layer that owns the devices and their notices defines them
// (kernel/device_links.cpp), so the map includes none of their headers.
extern const RegisterWindow SpecialAreaWindows[];
extern const int SpecialAreaWindowCount;
