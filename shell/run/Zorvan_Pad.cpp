// The key and pad poll of the run loop: hot keys read through the input plugin.
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/kernel_reset.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/run/machine_stop.h"
#include "shell/run/pacing.h"
#include "shell/run/run_loop.h"
#include "shell/run/state_slots.h"

namespace {

// Snapshots taken with F8 go below the program's folder.
constexpr const char* kSnapshotDirectory = "screenshots/";

bool isHotKey(u32 key) {
    return key == VK_F1_CODE || key == VK_F2_CODE || key == VK_F3_CODE || key == VK_F6_CODE || key == VK_F7_CODE ||
           key == VK_F8_CODE || key == VK_ESCAPE_CODE;
}

void handleKey(keyEvent* event) {
    // Tab runs unpaced while it is held: its release matters as its press does.
    if (event->key == VK_TAB_CODE) {
        Pacing.UnpacedByKey = event->event == KEYPRESS;
        return;
    }
    if (!isHotKey(event->key)) {
        if (GSkeyEvent) GSkeyEvent(event);
        return;
    }
    // A hot key acts once per press: its release does nothing.
    if (event->event != KEYPRESS) return;
    switch (event->key) {
    case VK_F6_CODE:
        MipsCpu.RunState = RUNSTATE_RUNNING;
        PrintToEmuOutput("Run");
        break;
    case VK_F7_CODE:
        MipsCpu.RunState = RUNSTATE_PAUSED;
        PrintToEmuOutput("Pause");
        break;
    case VK_ESCAPE_CODE:
        MipsCpu.RunState = RUNSTATE_PAUSED;
        StopEmulation();
        break;
    case VK_F8_CODE:
        if (GSmakeSnapshot) GSmakeSnapshot(kSnapshotDirectory);
        break;
    // The save-state slots, as the main window's F1, F2 and F3; the turn is
    // over, so the machine is saved or replaced whole.
    case VK_F1_CODE: SaveStateToSlot(); break;
    case VK_F2_CODE: SelectNextStateSlot(); break;
    case VK_F3_CODE: LoadStateFromSlot(); break;
    }
}

}  // namespace

void PadAndKeyUpdate() {
    if (PAD1keyEvent) {
        keyEvent* event = PAD1keyEvent();
        // An event word of 0 is no event.
        if (event && event->event != 0) handleKey(event);
    }
    PadPollUpdate();
}
