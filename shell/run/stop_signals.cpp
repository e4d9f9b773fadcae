// SIGINT and SIGTERM end a run cleanly: the handler sets a flag and nothing
// else (it is async-signal-safe); the run loop sees the flag between batches,
// so the program's output and the log are flushed on the normal way out.
#include "shell/run/stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t StopSignal = 0;

void recordStopSignal(int signal) { StopSignal = signal; }

void installFor(int signal) {
    struct sigaction action {};
    action.sa_handler = recordStopSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: a blocked read or write finishes as if no signal
    // came. Once only: should the run not come back to the loop, a second
    // Ctrl-C ends the process the default way.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallStopSignalHandlers() {
    StopSignal = 0;
    installFor(SIGINT);
    installFor(SIGTERM);
}

int StopSignalReceived() { return StopSignal; }
