// Stand-ins for the devices and the GS plugin behind the memory map: they
// count their calls and record what they were given.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/types.h"
#include "memory/r5900_memory.h"

namespace memory_test {

struct DeviceCalls {
    int timer = 0;
    int gif = 0;
    int vif0 = 0;
    int vif1 = 0;
    int dma = 0;
    int gsUpdate = 0;
    bool csrVerticalBlank = false;  // what the clock answers a CSR read
    int gsWrite32 = 0;
    int gsWrite64 = 0;
    u32 gsAddress = 0;
    u64 gsValue = 0;
    u64 gsReadValue = 0;          // what GSread32/GSread64 answer
    u32 specialWordSeenByGif = 0;  // special-area word at the GIF access, as the device saw it
    u32 gifProbeOffset = 0;
    bool gifScribbles = false;     // the GIF device overwrites its register while called
    bool timerOverrides = false;   // the timer replaces the value a read returns
};

DeviceCalls& Calls();

// Installs the fakes into MemoryDevices on construction, restores the
// previous table on destruction.
class FakeDevices {
public:
    FakeDevices();
    ~FakeDevices();

private:
    MemoryDeviceTable saved_;
};

constexpr u64 TIMER_OVERRIDE_VALUE = 0x0000ABCD00001234ull;

// True when some emulator-pane text is exactly this line.
bool EmuLineEquals(const std::string& line);

}  // namespace memory_test
