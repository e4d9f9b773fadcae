#include "plugins/gs/gs_exports.h"

#include <cstdio>

#include "plugins/gs/gs_dialogs.h"
#include "plugins/gs/gs_events.h"
#include "plugins/gs/gs_gif.h"
#include "plugins/gs/gs_local_memory.h"
#include "plugins/gs/gs_pacing.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_present.h"
#include "plugins/gs/gs_registers.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/gs/gs_snapshot.h"
#include "plugins/gs/gs_transfer.h"
#include "plugins/gs/gs_vertex_queue.h"
#include "plugins/gs/gs_window.h"
#include "plugins/platform/vk_codes.h"

namespace {

constexpr std::uint32_t kLibraryTypeGs = 1;
constexpr std::uint32_t kInterfaceVersion = 0x00010005;  // interface 1, revision 5

}  // namespace

// Host, at any time: which kind of plugin this is.
std::uint32_t PS2EgetLibType() { return kLibraryTypeGs; }

// Host, at any time: the name shown to the user.
const char* PS2EgetLibName() { return "Taverel OpenGL Plugin"; }

// Host, at any time: the interface version.
std::uint32_t PS2EgetLibVersion() { return kInterfaceVersion; }

// Host, at start-up and before each new program: local memory and registers.
std::int32_t GSinit() {
    if (!GsLocalMemoryAllocate()) {
        std::fprintf(stderr, "Quillra: GSinit: no memory for the 8 MiB of local memory\n");
        return -1;
    }
    GsRegistersInitialState();
    GsQueueClear();
    GsPacingInit();
    GsPlugin.openedOnce = false;
    return 0;
}

// Host, before unloading or re-initialising: everything GSinit and GSopen made.
void GSshutdown() {
    GsReadbackRelease();
    GsLocalMemoryFree();
    GsPlugin.FrameCount = 0;
    GsShutdownWindow();
}

// Host, when a program starts: the output window, titled after the program
// the host names (its file name); the key window goes into the slot.
std::int32_t GSopen(void* windowHandleSlot, const char* programName) { return GsOpen(windowHandleSlot, programName); }

// Host, when a program stops: hides the window.
void GSclose() { GsClose(); }

// Host, on guest word stores to the privileged registers.
void GSwrite32(std::uint32_t address, std::uint32_t value) { GsWritePrivileged32(address, value); }

// Host, on guest doubleword stores to the privileged registers and from SetGsCrt.
void GSwrite64(std::uint32_t address, std::uint64_t value) { GsWritePrivileged64(address, value); }

// Host, on guest word loads from the privileged registers.
std::uint32_t GSread32(std::uint32_t address) { return GsReadPrivileged32(address); }

// Host, on guest doubleword loads from the privileged registers.
std::uint64_t GSread64(std::uint32_t address) { return GsReadPrivileged64(address); }

// Host, once the plugin is loaded: whom to tell of an unmasked GS event.
void GSsetEventCallback(GSeventFn notify) { GsEvents.notify = notify; }

// GIF DMA channel and VIF1 DIRECT: count quadwords of GIF data.
void GSgifTransfer(const std::uint32_t* quadwords, std::uint32_t count) { GsGifTransfer(quadwords, count); }

// VU1 XGKICK: one packet in VU1 data memory (at most 1024 quadwords are read).
void GSgifTransfer2(const std::uint32_t* packet) { GsGifTransfer2(packet); }

// Run loop, once per emulated vertical blank.
void GSvsync() { GsVsync(); }

// Host, on F8: the picture into "<directory>snapNNN.bmp".
std::int32_t GSmakeSnapshot(const char* directory) { return GsMakeSnapshot(directory); }

// Host, with keys it does not handle itself: Home, Insert and Delete toggle
// the mode, the status line and drawing.
void GSkeyEvent(keyEvent* event) {
    if (!event || event->event != KEYPRESS) return;
    switch (event->key) {
    case vk::HOME: GsSettings.fbfix ^= 1; break;
    case vk::INSERT: GsSettings.fps ^= 1; break;
    case vk::DELETE_KEY: GsPlugin.drawingDisabled = !GsPlugin.drawingDisabled; break;
    default: break;
    }
}

// Host menu, at any time: the settings dialog.
void GSconfigure() { GsConfigure(); }

// Host, at any time: whether the plugin can run; always.
std::int32_t GStest() { return 0; }

// Host menu, at any time: the About box.
void GSabout() { GsAbout(); }
