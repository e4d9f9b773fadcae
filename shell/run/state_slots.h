// The window's ten save-state slots per program: F1 saves to the current
// slot, F3 loads from it, F2 moves to the next. Each program keeps its own
// folder, $XDG_DATA_HOME/zorvan/states/<program name>-<hash of the ELF>/
// (~/.local/share when XDG_DATA_HOME is unset), with slot0.state to
// slot9.state in it.
#pragma once

#include <string>

constexpr int STATE_SLOTS = 10;

// The folder of a program's slots, from its file's path and the hash text;
// empty when no data folder can be named.
std::string StateSlotFolder(const char* programPath, const std::string& hashText);
// A slot's file inside that folder.
std::string StateSlotFile(const std::string& folder, int slot);

// The current slot (0 to 9) and its move to the next, wrapping after 9.
int CurrentStateSlot();
void NextStateSlot();
// "State slot 3" for the status bar.
std::string StateSlotStatus();

// The window's actions on the running program; each says what it did, or
// why not, in the output pane and the status bar.
void SaveStateToSlot();
void LoadStateFromSlot();
void SelectNextStateSlot();
