// The stop sequence: the inverse of the program start.
#pragma once

// Ends the running program (it cannot be resumed): the machine pauses, the
// idle callback goes, the GS and input plugins close, the program file and
// the sound file are finished.
void StopEmulation();
