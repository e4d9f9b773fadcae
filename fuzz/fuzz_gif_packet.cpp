// Fuzz target: the GS plugin's GIF packet walk through both of its entries,
// the packet behind a guard page and local memory between guard pages.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "plugins/gs/gs_exports.h"
#include "plugins/gs/gs_gif.h"
#include "plugins/gs/gs_local_memory.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_registers.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/gs/gs_vertex_queue.h"
#include "tests/support/guarded_buffer.h"

namespace {

// Input: one byte choosing the entry (low bit: 0 GSgifTransfer, 1
// GSgifTransfer2), one byte splitting the quadwords of a GSgifTransfer into two
// calls (a packet may continue across transfers), then the quadwords.
constexpr size_t HEADER_BYTES = 2;
constexpr size_t QUADWORD_BYTES = 16;

zorvan_test::GuardedBuffer* localMemory;

void resetPlugin() {
    if (!localMemory) {
        localMemory = new zorvan_test::GuardedBuffer(GS_LOCAL_MEMORY_BYTES);
        GSLocalMemory = localMemory->as<u32>();
    }
    // Without OpenGL: the walk, the registers and the transfers into local
    // memory, which is where hostile packets aim.
    GsSettings = GsDefaultSettings();
    GsPlugin.glReady = false;
    GsPlugin.drawingDisabled = false;
    GsRegistersInitialState();
    GsQueueClear();
    GsGif = GifInterpreter{};
}

// The quadwords ending flush against a guard page, so that a walk reading one
// byte past the transfer faults.
void transfer(const uint8_t* bytes, size_t quadwords) {
    zorvan_test::GuardedBuffer buffer(quadwords * QUADWORD_BYTES);
    std::memcpy(buffer.data(), bytes, quadwords * QUADWORD_BYTES);
    GSgifTransfer(buffer.as<u32>(), u32(quadwords));
}

// A whole packet read from VU1 data memory: 16 KiB, the rest of it zero.
void transferPacket(const uint8_t* bytes, size_t size) {
    zorvan_test::GuardedBuffer vu1Data(GIF_PACKET_LIMIT_QUADWORDS * QUADWORD_BYTES);
    std::memcpy(vu1Data.data(), bytes, std::min(size, vu1Data.size()));
    GSgifTransfer2(vu1Data.as<u32>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HEADER_BYTES) return 0;
    resetPlugin();
    const uint8_t* body = data + HEADER_BYTES;
    const size_t bodySize = size - HEADER_BYTES;
    if (data[0] & 1) {
        transferPacket(body, bodySize);
        return 0;
    }
    const size_t quadwords = bodySize / QUADWORD_BYTES;
    const size_t first = data[1] % (quadwords + 1);
    transfer(body, first);
    transfer(body + first * QUADWORD_BYTES, quadwords - first);
    return 0;
}
