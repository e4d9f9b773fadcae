// Each run's own log file: the output pane's lines, every one of them, in a
// file of that run alone under the user's state folder
// ($XDG_STATE_HOME/zorvan/, by default ~/.local/state/zorvan/), the newest
// also reachable as latest.log there, unless --log names the file.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

// Old run logs kept besides the new one: enough to compare a few runs, few
// enough that the folder stays small however many runs CI makes.
constexpr std::size_t RUN_LOGS_KEPT = 20;
constexpr const char* RUN_LOG_LATEST_NAME = "latest.log";

// The folder for the given $XDG_STATE_HOME and $HOME (either may be null): a
// relative or empty XDG_STATE_HOME is ignored, as the XDG rules ask.
std::string RunLogFolderFor(const char* xdgStateHome, const char* home);
// "zorvan-YYYYMMDD-HHMMSS-PID.log" in local time: sorted by name, the oldest first.
std::string RunLogName(std::time_t when, long pid);
// Whether a file name is one RunLogName makes (latest.log and others' files are not).
bool IsRunLogName(const std::string& name);
// Of the names found in the folder, the run logs to delete so that only the
// newest `keep` remain, the oldest first.
std::vector<std::string> RunLogsToPrune(std::vector<std::string> names, std::size_t keep);

// Opens this run's log as the output file: `chosen` when given (an absolute
// path, from --log), else a new file in the state folder, which then becomes
// latest.log and sends the oldest logs away. False, with a message on
// standard error, when the file cannot be written.
bool OpenRunLog(const char* chosen);
