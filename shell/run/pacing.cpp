// Pacing: one reference pair (a host instant, an emulated bus-cycle count);
// the machine may run ahead of it by nothing and fall behind by a little.
#include "shell/run/pacing.h"

#include <chrono>

#include "kernel/emulated_clock.h"
#include "kernel/timers_main.h"

PacingState Pacing;

namespace {

using HostClock = std::chrono::steady_clock;

// Further behind than this (a stall, a pause, a debugger) and the lost time
// is given up: racing to catch it up would run the program at double speed.
constexpr double kMaxLagSeconds = 0.25;

struct PaceReference {
    bool Set;
    HostClock::time_point Host;
    u64 BusCycles;
};
PaceReference reference;

void restartAt(HostClock::time_point host, u64 busCycles) { reference = {true, host, busCycles}; }

}  // namespace

bool PacingActive() { return Pacing.Paced && !Pacing.UnpacedByMenu && !Pacing.UnpacedByKey; }

void PaceRestart() { reference = {}; }

u64 PaceDelayMicroseconds() {
    if (!PacingActive()) {
        reference = {};
        return 0;
    }
    const HostClock::time_point host = HostClock::now();
    const u64 busCycles = ClockNow();
    // A new program's clock starts again from 0.
    if (!reference.Set || busCycles < reference.BusCycles) {
        restartAt(host, busCycles);
        return 0;
    }
    const double emulated = double(busCycles - reference.BusCycles) / double(BUS_CLOCK_HZ);
    const double elapsed = std::chrono::duration<double>(host - reference.Host).count();
    if (emulated > elapsed) return u64((emulated - elapsed) * 1e6);
    if (elapsed - emulated > kMaxLagSeconds) restartAt(host, busCycles);
    return 0;
}
