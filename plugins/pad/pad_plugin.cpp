// The PS2E pad interface of the Tessel input plugin. The host calls every
// entry on its one thread.
#include <cstdint>

#include "plugins/pad/pad_buttons.h"
#include "plugins/pad/pad_controllers.h"
#include "plugins/pad/pad_dialogs.h"
#include "plugins/pad/pad_keymap.h"
#include "plugins/pad/pad_plugin_info.h"
#include "plugins/pad/pad_reply.h"
#include "plugins/platform/event_pump.h"
#include "plugins/platform/key_window.h"
#include "plugins/pad_entries.h"

#define TESSEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct TesselState {
    KeyWindow* keys;  // the GS plugin's key window, from the slot given at PADopen
    keyEvent lastEvent;  // the record PADkeyEvent hands out
};
TesselState tessel;

void closePad() {
    tessel.keys = nullptr;
    PadControllersStop();
}

std::uint16_t pressedButtons(int pad) {
    if (pad != 1) return 0;
    return PadKeyMapPressed(TesselKeyMap, tessel.keys) | PadControllersPressed();
}

}  // namespace

// Host start-up: the library's kind, version and name.
TESSEL_EXPORT std::uint32_t PS2EgetLibType() { return PS2E_LT_PAD; }
TESSEL_EXPORT std::uint32_t PS2EgetLibVersion() {
    return (PS2E_PAD_VERSION << 16) | (TESSEL_VERSION_MAJOR << 8) | TESSEL_VERSION_MINOR;
}
TESSEL_EXPORT const char* PS2EgetLibName() { return TESSEL_LIB_NAME; }

// Host start-up and every later program start: the key map is read afresh.
TESSEL_EXPORT std::int32_t PADinit(std::uint32_t) {
    TesselKeyMap = PadKeyMapLoad();
    return 0;
}

// Each program start, after GSopen filled the slot with its key window. A
// slot holding no window leaves the keyboard out; controllers still play.
TESSEL_EXPORT std::int32_t PADopen(void* windowHandleSlot) {
    if (!windowHandleSlot) return -1;
    tessel.keys = *static_cast<KeyWindow**>(windowHandleSlot);
    PadControllersStart();
    return 0;
}

// A later program start, before PADshutdown.
TESSEL_EXPORT void PADclose() { closePad(); }

// A later program start, and the emulation's stop.
TESSEL_EXPORT void PADshutdown() { closePad(); }

// Once per run-loop turn: the oldest key press or release of the video
// window, as a Windows virtual-key code; null when there is none.
TESSEL_EXPORT keyEvent* PADkeyEvent() {
    // While the machine is paused nobody pumps the video window's events;
    // gathering them here still delivers its keys into the key window.
    GatherPendingEvents();
    if (!tessel.keys || !KeyWindowTake(tessel.keys, &tessel.lastEvent)) return nullptr;
    return &tessel.lastEvent;
}

// Pad read: samples the buttons; PADpoll then reads the reply out.
TESSEL_EXPORT std::uint8_t PADstartPoll(int pad) {
    PadReplyStart(pressedButtons(pad));
    return PAD_LINE_IDLE;
}

// Pad read: the reply's next byte (id 0x41, 0x5A, two button bytes).
TESSEL_EXPORT std::uint8_t PADpoll(std::uint8_t) { return PadReplyNext(); }

// Host start-up: the ports that have a pad.
TESSEL_EXPORT std::uint32_t PADquery() { return TESSEL_PADS; }

// Config > Input.
TESSEL_EXPORT void PADconfigure() { PadConfigureDialog(); }

TESSEL_EXPORT std::int32_t PADtest() { return 0; }

TESSEL_EXPORT void PADabout() { PadAboutDialog(); }
