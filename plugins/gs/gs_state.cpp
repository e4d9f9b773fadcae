// Quillra's part of a save state: the register file, the GIF interpreter,
// the vertex queue, the frame counter and the local memory. What OpenGL
// holds (textures, the drawn buffers) is rebuilt from these: the texture
// cache is emptied on load and the next frame is drawn anew.
#include <cstring>

#include "plugins/gs/gs_exports.h"
#include "plugins/gs/gs_gif.h"
#include "plugins/gs/gs_local_memory.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_registers.h"
#include "plugins/gs/gs_texture_cache.h"
#include "plugins/gs/gs_vertex_queue.h"

namespace {

// Raised whenever a record below changes its layout.
constexpr u32 kStateMagic = 0x41545351;  // "QSTA"
constexpr u32 kStateVersion = 1;

struct GsStateHead {
    u32 magic;
    u32 version;
    u32 frameCount;
    u32 localMemoryBytes;
};

constexpr u64 kStateBytes = sizeof(GsStateHead) + sizeof(GsRegisterFile) + sizeof(GifInterpreter) +
                            sizeof(VertexQueue) + GS_LOCAL_MEMORY_BYTES;

std::int64_t refuse(PluginStateMessageFn message, const char* text) {
    if (message) message(text);
    return -1;
}

// The fields used as indexes or loop bounds without a mask of their own.
const char* checkRecords(const GsStateHead& head, const GifInterpreter& gif, const VertexQueue& queue) {
    if (head.magic != kStateMagic || head.version != kStateVersion) return "not a state of this GS plugin's version";
    if (head.localMemoryBytes != GS_LOCAL_MEMORY_BYTES) return "the local memory has another size";
    const bool loops = gif.state == GIF_PACKED || gif.state == GIF_REGLIST;
    if (gif.state > GIF_IMAGE || gif.NREG > 16 || (loops && gif.NREG < 1) || gif.index >= 16)
        return "the GIF interpreter's state is beyond its bounds";
    if (queue.count >= GS_QUEUE_SLOTS) return "the vertex queue holds more than its slots";
    return nullptr;
}

}  // namespace

// Host, when a state is saved or loaded (see PluginFreezeStateFn).
std::int64_t GSfreezeState(std::int32_t mode, std::uint8_t* data, std::uint64_t size, PluginStateMessageFn message) {
    if (mode == PLUGIN_STATE_SIZE) return std::int64_t(kStateBytes);
    if (GSLocalMemory == nullptr) return refuse(message, "the GS plugin is not initialised");
    if (size != kStateBytes || data == nullptr) return refuse(message, "the GS section has the wrong size");
    GsStateHead head{kStateMagic, kStateVersion, GsPlugin.FrameCount, GS_LOCAL_MEMORY_BYTES};
    u8* at = data;
    if (mode == PLUGIN_STATE_SAVE) {
        std::memcpy(at, &head, sizeof head), at += sizeof head;
        std::memcpy(at, &GsRegs, sizeof GsRegs), at += sizeof GsRegs;
        std::memcpy(at, &GsGif, sizeof GsGif), at += sizeof GsGif;
        std::memcpy(at, &GsQueue, sizeof GsQueue), at += sizeof GsQueue;
        std::memcpy(at, GSLocalMemory, GS_LOCAL_MEMORY_BYTES);
        return 0;
    }
    if (mode != PLUGIN_STATE_CHECK && mode != PLUGIN_STATE_LOAD) return refuse(message, "unknown freeze mode");
    GifInterpreter gif;
    VertexQueue queue;
    std::memcpy(&head, at, sizeof head);
    std::memcpy(&gif, at + sizeof head + sizeof GsRegs, sizeof gif);
    std::memcpy(&queue, at + sizeof head + sizeof GsRegs + sizeof gif, sizeof queue);
    if (const char* problem = checkRecords(head, gif, queue)) return refuse(message, problem);
    if (mode == PLUGIN_STATE_CHECK) return 0;
    at += sizeof head;
    std::memcpy(static_cast<void*>(&GsRegs), at, sizeof GsRegs), at += sizeof GsRegs;
    GsGif = gif, at += sizeof gif;
    GsQueue = queue, at += sizeof queue;
    std::memcpy(GSLocalMemory, at, GS_LOCAL_MEMORY_BYTES);
    GsPlugin.FrameCount = head.frameCount;
    // Textures were converted from the local memory just replaced.
    GsTextureCacheEmpty();
    return 0;
}
