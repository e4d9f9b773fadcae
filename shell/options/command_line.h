// The command line of the window and the headless runner: one table of
// options (shell/options/command_line.cpp), read by one parser into one record, and
// the usage text that `zorvan --help` prints, built from the same table.
#pragma once

#include <cstdio>
#include <vector>

// The exit status of a command line that cannot be read, in both modes.
constexpr int COMMAND_LINE_BAD = 2;

constexpr unsigned long long DEFAULT_INSTRUCTION_BUDGET = 2000000000ULL;

// What the line asked for. Paths stay as given: each runner makes them
// absolute against the folder the user started from.
struct CommandLine {
    bool headless = false;
    bool help = false;
    const char* program = nullptr;
    // Both modes.
    const char* gdbEndpoint = nullptr;  // --gdb [HOST:]PORT
    const char* hostFolder = nullptr;   // --host DIR
    const char* audioOut = nullptr;     // --audio-out FILE.wav
    const char* logFile = nullptr;      // --log FILE: the run's log, instead of one in the state folder
    // Choices for the whole process, applied once the line is taken.
    const char* discImage = nullptr;    // --cdvd IMAGE
    bool interpreter = false;           // --interpreter
    bool noAudio = false;               // --no-audio
    // Headless runs.
    unsigned long long maxInstructions = DEFAULT_INSTRUCTION_BUDGET;
    bool trace = false;
    bool realtime = false;  // --realtime: held to host time as the window is
    std::vector<unsigned long long> snapshotAt;  // vertical-blank numbers, from 1
    const char* snapshotDir = nullptr;
    const char* loadState = nullptr;            // --load-state FILE: resume from FILE
    unsigned long long saveStateAt = 0;         // --save-state-at N FILE: after vertical blank N...
    const char* saveStateFile = nullptr;        // ...save the machine to FILE
};

// Which runner takes an option.
enum OptionModes : unsigned { WINDOW_RUN = 1, HEADLESS_RUN = 2, BOTH_RUNS = WINDOW_RUN | HEADLESS_RUN };

// One entry of the option table: how it is written, the one help line, the
// runners that take it, and what it does with its value (null for a switch).
// take answers false, after saying why, when the value is unusable.
struct CommandLineOption {
    const char* name;
    const char* value;  // the placeholder shown in the usage, or null for a switch
    const char* help;
    OptionModes modes;
    bool (*take)(CommandLine& line, const char* value);
    const char* alias = nullptr;
    // An option of two values: the second's placeholder and what takes it.
    const char* secondValue = nullptr;
    bool (*takeSecond)(CommandLine& line, const char* value) = nullptr;
};

// True when the line names --headless anywhere: the mode decides which
// options are taken.
bool WantsHeadless(int argc, char** argv);

// Reads argv into line. True when the run goes on; otherwise exitStatus is
// what the process ends with: 0 after --help printed the usage on standard
// output, COMMAND_LINE_BAD after a message and the usage on standard error.
// A line that goes on then has its process-wide choices applied (the disc,
// the engine, the sound); a refused one changes nothing.
bool ReadCommandLine(int argc, char** argv, CommandLine& line, int& exitStatus);
// The parse alone, a function of argv only: the usage for --help goes to
// out, messages and the usage of a refused line to errors.
bool ParseCommandLine(int argc, char** argv, CommandLine& line, int& exitStatus, std::FILE* out,
                      std::FILE* errors);

// The usage: two synopsis lines, then one line per option of the table.
void PrintUsage(std::FILE* stream);
