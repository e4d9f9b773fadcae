/*
 * Swaps the memory system's device callbacks for fakes that count their calls and record their
 * arguments in one shared DeviceCalls record, which tests reach through Calls(). Constructing
 * FakeDevices saves the current callbacks, resets the record and installs the fakes, and its
 * destructor puts the saved callbacks back. EmuLineEquals matches whole lines of the captured
 * emulator output.
 */
#include "memory_fakes.h"

#include "support/test_support.h"

namespace memory_test {

namespace {

DeviceCalls calls;

// Writes the override only when a test asks for it; otherwise the caller's value stays as it was.
void fakeTimer(u64* result) {
    ++calls.timer;
    if (calls.timerOverrides) *result = TIMER_OVERRIDE_VALUE;
}
void fakeGif() {
    ++calls.gif;
    // Records the word first and only then may overwrite it, so tests can see both the word the
    // GIF was shown and whether the write came through.
    calls.specialWordSeenByGif = SpecialAreaReadW(calls.gifProbeOffset);
    if (calls.gifScribbles) SpecialAreaWriteW(calls.gifProbeOffset, 0xDEADDEAD);
}
void fakeVif0() { ++calls.vif0; }
void fakeVif1() { ++calls.vif1; }
void fakeDma() { ++calls.dma; }
void fakeGsUpdate() { ++calls.gsUpdate; }
bool fakeCsrVerticalBlank() { return calls.csrVerticalBlank; }
void fakeGsWrite32(u32 address, u32 value) {
    ++calls.gsWrite32;
    calls.gsAddress = address;
    calls.gsValue = value;
}
void fakeGsWrite64(u32 address, u64 value) {
    ++calls.gsWrite64;
    calls.gsAddress = address;
    calls.gsValue = value;
}
u32 fakeGsRead32(u32 address) {
    calls.gsAddress = address;
    // Both reads return the one configured value, and the 32-bit read keeps only its low half.
    return u32(calls.gsReadValue);
}
u64 fakeGsRead64(u32 address) {
    calls.gsAddress = address;
    return calls.gsReadValue;
}

}  // namespace

DeviceCalls& Calls() { return calls; }

FakeDevices::FakeDevices() : saved_(MemoryDevices) {
    calls = {};
    // Clears every callback first, so any that is not faked here is left empty.
    MemoryDevices = {};
    MemoryDevices.TimerRegisterUpdate = fakeTimer;
    MemoryDevices.GIFUpdate = fakeGif;
    MemoryDevices.VIF0Update = fakeVif0;
    MemoryDevices.VIF1Update = fakeVif1;
    MemoryDevices.DmaUpdate = fakeDma;
    MemoryDevices.GSUpdate = fakeGsUpdate;
    MemoryDevices.CsrVerticalBlank = fakeCsrVerticalBlank;
    MemoryDevices.GSwrite32 = fakeGsWrite32;
    MemoryDevices.GSwrite64 = fakeGsWrite64;
    MemoryDevices.GSread32 = fakeGsRead32;
    MemoryDevices.GSread64 = fakeGsRead64;
}

FakeDevices::~FakeDevices() { MemoryDevices = saved_; }

bool EmuLineEquals(const std::string& line) {
    // Needs an exact whole-line match, not the substring test of EmuOutputContains.
    for (const std::string& text : zorvan_test::Captured().emu) {
        if (text == line) return true;
    }
    return false;
}

}  // namespace memory_test
