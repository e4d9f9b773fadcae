// Save states of the running program: the plugin host's side (which plugins
// are loaded and their freeze entries) joined to the state layer. Shared by
// the headless options and, later, the window's menu.
#pragma once

#include <string>

#include "state/save_state.h"

// The running program's context: its ELF, this build's version text and the
// loaded GS and SIF plugins (the input plugin keeps nothing of the machine).
StateContext RunningStateContext();

// Saves or loads with a log line either way; false after saying why.
bool SaveRunningState(const char* path);
bool LoadRunningState(const char* path);
