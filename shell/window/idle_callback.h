// The window's idle callback: the initialisation steps, then the run loop,
// turned one at a time by the GTK main loop. Below the windows, so that each
// of them can ask what is installed without knowing the program's start-up.
#pragma once

#include <glib.h>

// Replaces whatever callback is installed by the initialisation steps, from
// the step the sequence is at.
void InstallInitialisationIdle();
// Replaces whatever callback is installed by the run loop's turn.
void InstallRunLoopIdle(GSourceFunc runLoopTurn);
// Removes whichever callback is installed.
void RemoveIdleCallback();
// True while the run loop is the installed idle callback.
bool RunLoopInstalled();

// Lets the toolkit take the window system's events pending now.
void ProcessPendingEvents();
// True while ProcessPendingEvents runs: the run loop's turn sits out.
bool DrainingEvents();
