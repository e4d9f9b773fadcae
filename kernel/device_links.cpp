// The devices' register windows as the memory map serves them: each access
// leaves its notice in the kernel record, then the device's entry runs. The
// map declares the table; it is defined here, where the notices live.
#include "base/print.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "memory/special_area.h"

namespace {

void post(AccessNotice& notice, u32 offset, u64 value) {
    notice.Pending = 1;
    notice.Offset = offset;
    notice.Value = value;
}

void callDevice(void (*entry)()) {
    if (entry != nullptr) entry();
}

void callTimer(u64* result) {
    if (MemoryDevices.TimerRegisterUpdate != nullptr) MemoryDevices.TimerRegisterUpdate(result);
}

void timerWritten(u32 offset, u64 value) {
    post(Ps2Bios.TimerWriteNotice, offset, value);
    u64 scratch = value;  // a write has no result; the timer gets a valid slot all the same
    callTimer(&scratch);
}

void timerRead(u32 offset, u64* result) {
    post(Ps2Bios.TimerReadNotice, offset, *result);
    callTimer(result);
}

// The IPU is not emulated: its accesses are only reported.
void ipuWritten(u32, u64) { PrintToEmuOutput("[ IPU AREA : WRITE ACCESS DETECTED\n"); }
void ipuRead(u32, u64*) { PrintToEmuOutput("[ IPU AREA : READ ACCESS DETECTED ]\n"); }

void gifWritten(u32 offset, u64 value) {
    post(Ps2Bios.GifWriteNotice, offset, value);
    callDevice(MemoryDevices.GIFUpdate);
}

void gifRead(u32 offset, u64* result) {
    post(Ps2Bios.GifReadNotice, offset, *result);
    callDevice(MemoryDevices.GIFUpdate);
}

void vif0Written(u32 offset, u64 value) {
    post(Ps2Bios.Vif0WriteNotice, offset, value);
    callDevice(MemoryDevices.VIF0Update);
}

void vif0Read(u32 offset, u64* result) {
    post(Ps2Bios.Vif0ReadNotice, offset, *result);
    callDevice(MemoryDevices.VIF0Update);
}

void vif1Written(u32 offset, u64 value) {
    post(Ps2Bios.Vif1WriteNotice, offset, value);
    callDevice(MemoryDevices.VIF1Update);
}

void vif1Read(u32 offset, u64* result) {
    post(Ps2Bios.Vif1ReadNotice, offset, *result);
    callDevice(MemoryDevices.VIF1Update);
}

void dmaWritten(u32 offset, u64 value) {
    post(Ps2Bios.DmaWriteNotice, offset, value);
    callDevice(MemoryDevices.DmaUpdate);
}

// The DMA controller picks the notice up at its next run-loop update.
void dmaRead(u32 offset, u64* result) { post(Ps2Bios.DmaReadNotice, offset, *result); }

}  // namespace

const RegisterWindow SpecialAreaWindows[] = {
    {TIMER_WINDOW_FIRST, TIMER_WINDOW_LAST, timerWritten, timerRead},
    {IPU_WINDOW_FIRST, IPU_WINDOW_LAST, ipuWritten, ipuRead},
    {GIF_WINDOW_FIRST, GIF_WINDOW_LAST, gifWritten, gifRead},
    {VIF0_WINDOW_FIRST, VIF0_WINDOW_LAST, vif0Written, vif0Read},
    {VIF1_WINDOW_FIRST, VIF1_WINDOW_LAST, vif1Written, vif1Read},
    {DMA_WINDOW_FIRST, DMA_WINDOW_LAST, dmaWritten, dmaRead},
};
const int SpecialAreaWindowCount = sizeof SpecialAreaWindows / sizeof SpecialAreaWindows[0];
