// Pacing: emulated time held to host time, so that vertical blanks come at
// the console's rate; unpaced, the machine runs as fast as the host allows.
#pragma once

#include "base/types.h"

struct PacingState {
    bool Paced;          // the run follows host time (the window; headless --realtime)
    bool UnpacedByMenu;  // Emulation > Unpaced
    bool UnpacedByKey;   // Tab held in the GS window
};
extern PacingState Pacing;

// Whether the machine is held to host time now.
bool PacingActive();
// After a turn: the microseconds the host should wait before the next one so
// that emulated time does not run ahead of its own; 0 when behind or
// unpaced. Far behind (a stall, a pause) it starts counting afresh from now
// rather than racing to catch up.
u64 PaceDelayMicroseconds();
// Forgets the reference point: the next turn starts counting afresh.
void PaceRestart();
