// The headless runner: starts a program without any window and runs it until the machine pauses.
#include "shell/headless/headless.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "kernel/timers_main.h"
#include "memory/elf_file.h"
#include "plugins/platform/offscreen_video.h"
#include "shell/options/Zorvan_config.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/options/absolute_path.h"
#include "shell/options/audio_option.h"
#include "shell/options/command_line.h"
#include "shell/debugger/gdb_stub.h"
#include "shell/run/machine_start.h"
#include "shell/run/machine_stop.h"
#include "shell/run/pacing.h"
#include "shell/run/run_log.h"
#include "shell/run/run_loop.h"
#include "shell/run/shell_hooks.h"
#include "shell/run/state_commands.h"
#include "shell/run/stop_signals.h"

namespace {

// Where snapshots go unless --snapshot-dir says otherwise: the F8 folder.
constexpr const char* kDefaultSnapshotDirectory = "screenshots/";

// The longest single wait for host time (a frame and more is never needed).
constexpr u64 kLongestPacedRestUs = 100000;

// Snapshots asked for on the command line, taken from inside the GS plugin's
// vertical-blank call so that they need no display.
struct SnapshotPlan {
    std::vector<unsigned long long> at;
    std::string directory;  // with its trailing slash
    unsigned long long vblanks = 0;
    GSvsyncFn pluginVsync = nullptr;
    // --save-state-at: the vertical blank, the file, and the save due at the
    // end of the turn that drew it (between turns the machine is whole).
    unsigned long long saveAt = 0;
    std::string saveFile;
    bool saveDue = false;
};
SnapshotPlan snapshots;

struct HeadlessState {
    bool runLoopInstalled = false;
    bool exitRequested = false;
};
HeadlessState headless;

// Where the emulator's own lines go: standard error, or the --log file. The
// program's own output has standard output (and error, for descriptor 2) as
// a terminal would show it.
std::FILE* logStream = stderr;

void printLine(std::FILE* stream, const char* text) {
    std::fputs(text, stream);
    std::fputc('\n', stream);
}

void toLog(const char* text) {
    HeadlessPrintLine(logStream, text);
    // A file is fully buffered: flushed line by line, it keeps pace with the
    // program's output and loses nothing when the run is killed.
    if (logStream != stderr) std::fflush(logStream);
}

// Exactly the bytes written, at once: a prompt without a newline shows too.
void toProgramStreams(int fd, const void* bytes, std::size_t size) {
    std::FILE* stream = fd == 2 ? stderr : stdout;
    std::fwrite(bytes, 1, size, stream);
    std::fflush(stream);
}

void toStderr(const char* text) { printLine(stderr, text); }
void toStderrRaw(const char* text) { std::fputs(text, stderr); }

// At each vertical blank asked for, the frame drawn since the previous one
// is still in the back buffer: snapshot it, then let the plugin present.
void vsyncWithSnapshots() {
    ++snapshots.vblanks;
    if (snapshots.saveAt != 0 && snapshots.vblanks == snapshots.saveAt) snapshots.saveDue = true;
    for (unsigned long long at : snapshots.at) {
        if (at == snapshots.vblanks && GSmakeSnapshot) {
            if (!GSmakeSnapshot(snapshots.directory.c_str())) {
                std::fprintf(stderr, "zorvan: snapshot at vertical blank %llu failed\n", at);
            }
            break;
        }
    }
    if (snapshots.pluginVsync) snapshots.pluginVsync();
}

// The directory as the caller meant it, before the working directory moves.
std::string snapshotDirectory(const char* asked) {
    if (!asked) return kDefaultSnapshotDirectory;
    std::string directory = AbsolutePath(asked);
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory;
}

void planSnapshots(const CommandLine& options) {
    snapshots = {};
    snapshots.at = options.snapshotAt;
    snapshots.directory = snapshotDirectory(options.snapshotDir);
    snapshots.saveAt = options.saveStateAt;
    if (options.saveStateFile) snapshots.saveFile = AbsolutePath(options.saveStateFile);
}

// A save asked for on the command line, once its vertical blank is drawn.
void saveIfDue() {
    if (!snapshots.saveDue) return;
    snapshots.saveDue = false;
    if (!SaveRunningState(snapshots.saveFile.c_str()))
        std::fprintf(stderr, "zorvan: the state could not be saved to %s\n", snapshots.saveFile.c_str());
}

// Once the plugins are bound: the vertical-blank slot goes through the planner.
void interceptVsync() {
    if ((snapshots.at.empty() && snapshots.saveAt == 0) || !GSvsync) return;
    snapshots.pluginVsync = GSvsync;
    GSvsync = vsyncWithSnapshots;
}

void installHeadlessSinks(bool trace) {
    PrintTargets = {};
    PrintTargets.EmuPane = toLog;
    PrintTargets.ProgramOutput = toProgramStreams;
    if (trace) {
        debug_op = 1;
        debug_dma = 1;
        debug_print_syscall = 1;
        PrintTargets.OpcodePane = toStderr;
        PrintTargets.BiosPane = toStderrRaw;
        PrintTargets.DmaPane = toStderrRaw;
    }
}

// Paced, a machine ahead of host time waits here; a signal cuts the wait
// short, and the run loop's check then sees it.
void waitForHostTime() {
    const u64 ahead = PaceDelayMicroseconds();
    if (ahead == 0) return;
    const u64 rest = ahead < kLongestPacedRestUs ? ahead : kLongestPacedRestUs;
    timespec duration{time_t(rest / 1000000), long(rest % 1000000) * 1000};
    nanosleep(&duration, nullptr);
}

void installHeadlessHooks() {
    headless = {};
    Shell = {};
    Shell.InstallRunLoop = [] { headless.runLoopInstalled = true; };
    Shell.RemoveIdleCallback = [] { headless.runLoopInstalled = false; };
    Shell.ExitApplication = [] { headless.exitRequested = true; };
}

// How a run ends: the budget spent (reported), or the machine paused, by the
// program's Exit (its status) or by anything else (reported).
int budgetSpent(unsigned long long budget) {
    PrintfToEmuOutput("Headless: instruction budget of %llu spent at PC = 0x%8.8llx", budget,
                      (unsigned long long)MipsCpu.PC);
    return HEADLESS_BUDGET_SPENT;
}

int pausedStatus() {
    if (GuestExit.Called) return int(GuestExit.Code & 0xFF);
    PrintfToEmuOutput("Headless: machine paused at PC = 0x%8.8llx without Exit", (unsigned long long)MipsCpu.PC);
    return HEADLESS_STOPPED;
}

}  // namespace

void HeadlessPrintLine(std::FILE* stream, const char* text) {
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == '\n') --length;
    std::fwrite(text, 1, length, stream);
    std::fputc('\n', stream);
}

// Runs the initialisation steps until the run loop takes over.
bool StartProgramHeadless(const char* path) {
    installHeadlessHooks();
    if (!SetElfToExecute(path)) return false;
    RestartInitSequence();
    while (!headless.runLoopInstalled) {
        ZorvanInitProc();
        if (headless.exitRequested) return false;
    }
    return true;
}

int RunUntilPaused(unsigned long long budget) {
    while (MipsCpu.RunState != RUNSTATE_PAUSED) {
        ZorvanMainEmuProc();
        saveIfDue();
        waitForHostTime();
        if (const int signal = StopSignalReceived()) return HeadlessStoppedBySignal(signal);
        if (MipsCpu.InstrNumber >= budget && MipsCpu.RunState != RUNSTATE_PAUSED) {
            return budgetSpent(budget);
        }
    }
    return pausedStatus();
}

int HeadlessStoppedBySignal(int signal) {
    PrintfToEmuOutput("Headless: stopped by signal %d at PC = 0x%8.8llx", signal, (unsigned long long)MipsCpu.PC);
    return ExitStatusForSignal(signal);
}

bool OpenHeadlessLog(const char* path) {
    CloseHeadlessLog();
    std::FILE* file = std::fopen(path, "w");
    if (!file) {
        std::fprintf(stderr, "zorvan: cannot write the log file '%s': %s\n", path, std::strerror(errno));
        return false;
    }
    logStream = file;
    return true;
}

void CloseHeadlessLog() {
    if (logStream != stderr) std::fclose(logStream);
    logStream = stderr;
}

bool ChangeToProgramDirectory(const char* argv0) {
    char exe[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path = length > 0 ? std::string(exe, size_t(length)) : std::string(argv0 ? argv0 : "");
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    return chdir(directory.c_str()) == 0;
}

bool UseHostFolder(const char* folder) {
    char resolved[PATH_MAX];
    struct stat info {};
    if (!realpath(folder, resolved) || stat(resolved, &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "zorvan: --host needs an existing folder, '%s' is not one\n", folder);
        return false;
    }
    if (!SetSifHostRoot(resolved)) {
        std::fprintf(stderr, "zorvan: --host folder path is too long: '%s'\n", resolved);
        return false;
    }
    return true;
}

namespace {

// With --gdb: turns the run loop until the program is over and no debugger
// is attached; a paused machine waits for the debugger instead of spinning.
int runForDebugger(unsigned long long budget) {
    constexpr int PAUSED_WAIT_MS = 5;
    for (;;) {
        ZorvanMainEmuProc();
        if (const int signal = StopSignalReceived()) return HeadlessStoppedBySignal(signal);
        if (GdbStub.Killed) return GuestExit.Called ? int(GuestExit.Code & 0xFF) : HEADLESS_STOPPED;
        const bool paused = MipsCpu.RunState == RUNSTATE_PAUSED;
        if (paused && !GdbStub.Attached && !GdbStub.HoldAtStart) break;
        if (paused) GdbStubWait(PAUSED_WAIT_MS);
        if (!paused && MipsCpu.InstrNumber >= budget) {
            return budgetSpent(budget);
        }
    }
    return pausedStatus();
}

}  // namespace

int RunHeadless(int argc, char** argv) {
    CommandLine options;
    int lineStatus = 0;
    if (!ReadCommandLine(argc, argv, options, lineStatus)) return lineStatus;
    std::string program = AbsolutePath(options.program);
    if (options.hostFolder && !UseHostFolder(options.hostFolder)) return HEADLESS_STOPPED;
    // Refused before anything is loaded or opened: the machine stays as it was.
    if (const char* problem = ElfCheckRunnable(program.c_str())) {
        std::fprintf(stderr, "zorvan: %s: %s\n", options.program, problem);
        return HEADLESS_BAD_PROGRAM;
    }
    // Opened before the working directory moves: the name is the caller's.
    if (options.logFile && !OpenHeadlessLog(options.logFile)) return HEADLESS_STOPPED;
    if (options.audioOut && !UseAudioOut(AbsolutePath(options.audioOut).c_str())) return HEADLESS_STOPPED;
    planSnapshots(options);
    Pacing = {};
    Pacing.Paced = options.realtime;

    if (!ChangeToProgramDirectory(argv[0])) std::fprintf(stderr, "zorvan: cannot move to the program's folder\n");
    // The GS plugin renders offscreen unless the user chose a video driver.
    ChooseOffscreenVideo();
    installHeadlessSinks(options.trace);
    // A --log file already keeps every line; without one the run keeps its own log.
    if (!options.logFile && OpenRunLog(nullptr)) PrintToOutputFile("Zorvan - best psx2 emulator\n");
    ZorvanLoadConfig();
    LoadConfiguredPlugins();
    interceptVsync();

    InstallStopSignalHandlers();
    if (options.gdbEndpoint && !GdbStubListen(options.gdbEndpoint)) return HEADLESS_STOPPED;
    // A state is read and checked whole before the program starts: a refused
    // one leaves nothing started.
    PreparedStatePtr state;
    if (options.loadState) {
        std::string error;
        const std::string statePath = AbsolutePath(options.loadState);
        SetElfToExecute(program.c_str());
        state = PrepareStateFile(statePath.c_str(), RunningStateContext(), error);
        if (!state) {
            std::fprintf(stderr, "zorvan: %s: %s\n", options.loadState, error.c_str());
            return HEADLESS_BAD_STATE;
        }
    }
    if (!StartProgramHeadless(program.c_str())) return HEADLESS_STOPPED;
    if (state) {
        CommitPreparedState(*state);
        state.reset();
        // The frames counted go on from the state's, as the vertical blanks do.
        snapshots.vblanks = ClockFrames() - (VerticalBlankPending() ? 1 : 0);
        PrintfToEmuOutput("State loaded from %s", options.loadState);
    }
    int status = options.gdbEndpoint ? runForDebugger(options.maxInstructions) : RunUntilPaused(options.maxInstructions);
    GdbStubShutdown();
    StopEmulation();
    std::fflush(stdout);
    CloseHeadlessLog();
    return status;
}
