// SIGINT and SIGTERM end a run: the handler only records the signal; the run
// loop (headless) or a GLib source (window) acts on it outside the handler.
#pragma once

// Installs the recording handler for SIGINT and SIGTERM (headless).
void InstallStopSignalHandlers();

// The signal that asked the run to end, or 0.
int StopSignalReceived();

// The exit status a shell reports for a process ended by that signal.
constexpr int ExitStatusForSignal(int signal) { return 128 + signal; }
