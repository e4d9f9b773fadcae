// The windowed program's life cycle: idle callbacks and the exit path.
#pragma once

// The idle callback installed now (initialisation or run loop); -1 for none.
extern int ZorvanIdle_funcID;

// Chooses the program and replaces whatever idle callback is installed by
// the initialisation steps, from step 0. False when the path does not fit.
bool StartProgramFromGui(const char* path);
// True while the run loop is the installed idle callback.
bool RunLoopInstalled();
// The exit path: stop the emulation, free the stores, end the main loop.
void arreter_boucle();
