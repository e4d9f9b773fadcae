// The window's idle callback: which one is installed, and the event drain.
#include "shell/window/idle_callback.h"

#include <gtk/gtk.h>

#include "shell/run/machine_start.h"

namespace {

// The idle callback keeps itself ready, so a drain that waited for an empty
// main loop would run it for ever: the drain takes the window system's events
// only, the run loop sits out, and a flood of events cannot hold it either.
constexpr int kMaxDrainIterations = 1000;

enum class IdlePhase { None, Initialising, Running };
IdlePhase idlePhase = IdlePhase::None;
// The idle callback installed now; -1 for none.
int idleSourceId = -1;
bool drainingEvents = false;

gboolean initIdle(gpointer) { return ZorvanInitProc(); }

void installIdle(GSourceFunc callback, IdlePhase phase) {
    RemoveIdleCallback();
    idleSourceId = int(g_idle_add(callback, nullptr));
    idlePhase = phase;
}

}  // namespace

void InstallInitialisationIdle() { installIdle(initIdle, IdlePhase::Initialising); }

void InstallRunLoopIdle(GSourceFunc runLoopTurn) { installIdle(runLoopTurn, IdlePhase::Running); }

void RemoveIdleCallback() {
    if (idleSourceId > 0) g_source_remove(guint(idleSourceId));
    idleSourceId = -1;
    idlePhase = IdlePhase::None;
}

bool RunLoopInstalled() { return idlePhase == IdlePhase::Running; }

void ProcessPendingEvents() {
    drainingEvents = true;
    for (int i = 0; i < kMaxDrainIterations && gdk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
    drainingEvents = false;
}

bool DrainingEvents() { return drainingEvents; }
