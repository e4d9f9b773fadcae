// The headless runner: the program start and the run-loop turns without any
// window, for scripts, tests and CI.
#pragma once

#include <cstdio>

// Exit statuses besides the guest's own Exit code.
constexpr int HEADLESS_BUDGET_SPENT = 124;
constexpr int HEADLESS_STOPPED = 125;
// The program file is missing, unreadable or not a runnable MIPS ELF.
constexpr int HEADLESS_BAD_PROGRAM = 126;
// The --load-state file was refused (another program, corrupted, ...).
constexpr int HEADLESS_BAD_STATE = 123;

// zorvan --headless [OPTION]... PROGRAM.elf (the options: shell/options/command_line.cpp).
// The program's writes to descriptors 1 and 2 go to standard output and
// error byte for byte; the emulator's own lines (the output pane's texts) to
// standard error and the run's own log, or to FILE alone. Returns the
// process exit status.
int RunHeadless(int argc, char** argv);

// Pieces of the runner that benchmarks reuse: the program start (true once
// the run loop has taken over) and the turns until the machine pauses, with
// the exit status the runner would return.
bool StartProgramHeadless(const char* path);
int RunUntilPaused(unsigned long long instructionBudget);

// Logs that SIGINT or SIGTERM ended the run; the exit status for it (130, 143).
int HeadlessStoppedBySignal(int signal);

// Sends the emulator's own lines to a file instead of standard error; false,
// with a message on standard error, when it cannot be written.
bool OpenHeadlessLog(const char* path);
void CloseHeadlessLog();

// Writes one text of the output pane to the log stream as one line: the line
// feeds it ends with are dropped first. A serial line carries two (the guest's
// and the message's own) and the output file a third; there they stay, as
// the file's format wants them, but on a terminal they were blank lines.
void HeadlessPrintLine(std::FILE* stream, const char* text);

// --host DIR (GUI and headless): the folder, made absolute against the
// current directory, that the SIF plugin serves host files from. False, with
// a message on standard error, when it is no existing folder.
bool UseHostFolder(const char* folder);

// Moves to the folder of the running executable, so that zorvan.ini and
// relative plugin paths resolve beside the program.
bool ChangeToProgramDirectory(const char* argv0);
