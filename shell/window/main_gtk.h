// The windowed program's life cycle: idle callbacks and the exit path.
#pragma once

// Chooses the program and replaces whatever idle callback is installed by
// the initialisation steps, from step 0. False when the path does not fit.
bool StartProgramFromGui(const char* path);
// The exit path: stop the emulation, free the stores, end the main loop.
void arreter_boucle();
