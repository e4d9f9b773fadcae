/*
 * Runs one program without a window. It parses the command line, moves to the executable's folder,
 * sends printing to standard output and standard error, then loads configuration and plugins. It
 * then calls ZorvanInitProc until the run loop is installed, and after that ZorvanMainEmuProc
 * until the CPU pauses or the instruction budget is spent. The shell hooks are replaced with
 * lambdas that only set flags in the file's state, so StartProgramHeadless can tell when
 * initialisation installed the run loop or asked to exit. The result is the guest's Exit code, or
 * HEADLESS_BUDGET_SPENT, or HEADLESS_STOPPED.
 */
#include "shell/headless.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/r5900_syscalls.h"
#include "plugins/platform/offscreen_video.h"
#include "shell/Zorvan_config.h"
#include "shell/audio_option.h"
#include "shell/machine_start.h"
#include "shell/run_loop.h"
#include "shell/shell_hooks.h"

namespace {

// Two billion instructions, used when --max-instructions is not given.
constexpr unsigned long long kDefaultInstructionBudget = 2000000000ULL;

struct HeadlessOptions {
    unsigned long long maxInstructions = kDefaultInstructionBudget;
    bool trace = false;
    const char* program = nullptr;
};

// Written only by the hooks installHeadlessHooks installs, and read by StartProgramHeadless.
struct HeadlessState {
    bool runLoopInstalled = false;
    bool exitRequested = false;
};
HeadlessState headless;

void printLine(std::FILE* stream, const char* text) {
    std::fputs(text, stream);
    std::fputc('\n', stream);
}

void toStdout(const char* text) { printLine(stdout, text); }
void toStderr(const char* text) { printLine(stderr, text); }
// Passes text on unchanged, adding no newline.
void toStderrRaw(const char* text) { std::fputs(text, stderr); }

void usage() {
    std::fprintf(stderr, "usage: zorvan --headless [--max-instructions N] [--trace] [--no-audio] PROGRAM.elf\n");
}

// --headless and the no-audio option are skipped. --max-instructions takes the next argument and
// parses it in base 0, so 0x1000 and 4096 both work. A zero value is refused, and so is an empty
// one, since it parses as 0; trailing characters are refused too. As the last argument,
// --max-instructions has no value and falls into the unknown-option branch. The first non-option
// argument is the program; any further one is an error.
bool parseOptions(int argc, char** argv, HeadlessOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--headless") == 0 || TakeNoAudioOption(arg)) continue;
        if (std::strcmp(arg, "--trace") == 0) {
            options.trace = true;
        } else if (std::strcmp(arg, "--max-instructions") == 0 && i + 1 < argc) {
            char* end = nullptr;
            options.maxInstructions = std::strtoull(argv[++i], &end, 0);
            if (!end || *end != '\0' || options.maxInstructions == 0) {
                std::fprintf(stderr, "zorvan: --max-instructions takes a positive number, not '%s'\n", argv[i]);
                return false;
            }
        } else if (arg[0] == '-') {
            std::fprintf(stderr, "zorvan: unknown option '%s'\n", arg);
            return false;
        } else if (!options.program) {
            options.program = arg;
        } else {
            std::fprintf(stderr, "zorvan: only one program can be run, '%s' is extra\n", arg);
            return false;
        }
    }
    if (!options.program) {
        usage();
        return false;
    }
    return true;
}

// The program path as the caller meant it, before the working directory moves.
std::string absoluteProgramPath(const char* program) {
    if (program[0] == '/') return program;
    char cwd[PATH_MAX];
    // If the working directory cannot be read, the relative path is kept as given.
    if (!getcwd(cwd, sizeof cwd)) return program;
    return std::string(cwd) + "/" + program;
}

void installHeadlessSinks(bool trace) {
    // PrintTargets is cleared first, so only the targets set here remain. Without --trace the
    // opcode, BIOS and DMA targets stay unset and the three debug switches stay as they were.
    PrintTargets = {};
    PrintTargets.EmuPane = toStdout;
    if (trace) {
        debug_op = 1;
        debug_dma = 1;
        debug_print_syscall = 1;
        PrintTargets.OpcodePane = toStderr;
        PrintTargets.BiosPane = toStderrRaw;
        PrintTargets.DmaPane = toStderrRaw;
    }
}

void installHeadlessHooks() {
    // Both the flags and Shell are reset, so a second start sees no flags or hooks left from the
    // first.
    headless = {};
    Shell = {};
    Shell.InstallRunLoop = [] { headless.runLoopInstalled = true; };
    Shell.RemoveIdleCallback = [] { headless.runLoopInstalled = false; };
    Shell.ExitApplication = [] { headless.exitRequested = true; };
}

}  // namespace

// Runs the initialisation steps until the run loop takes over.
bool StartProgramHeadless(const char* path) {
    installHeadlessHooks();
    if (!SetElfToExecute(path)) return false;
    RestartInitSequence();
    // Loops until some init step calls Shell.InstallRunLoop, and fails as soon as a step calls
    // Shell.ExitApplication.
    while (!headless.runLoopInstalled) {
        ZorvanInitProc();
        if (headless.exitRequested) return false;
    }
    return true;
}

// The budget is checked against the CPU's total InstrNumber after each ZorvanMainEmuProc call, so
// the count can pass it by up to one call's work. An Exit code is masked to its low byte: Exit 257
// returns 1.
int RunUntilPaused(unsigned long long budget) {
    while (MipsCpu.RunState != RUNSTATE_PAUSED) {
        ZorvanMainEmuProc();
        if (MipsCpu.InstrNumber >= budget && MipsCpu.RunState != RUNSTATE_PAUSED) {
            PrintfToEmuOutput("Headless: instruction budget of %llu spent at PC = 0x%8.8llx", budget,
                              (unsigned long long)MipsCpu.PC);
            return HEADLESS_BUDGET_SPENT;
        }
    }
    if (GuestExit.Called) return int(GuestExit.Code & 0xFF);
    PrintfToEmuOutput("Headless: machine paused at PC = 0x%8.8llx without Exit", (unsigned long long)MipsCpu.PC);
    return HEADLESS_STOPPED;
}

bool WantsHeadless(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) return true;
    }
    return false;
}

bool ChangeToProgramDirectory(const char* argv0) {
    char exe[PATH_MAX];
    // readlink adds no terminator, so one byte is kept spare and the string is built from the
    // returned length. Without /proc, argv0 is used instead. A path without a slash leaves the
    // directory unchanged, and a path directly under the root gives /.
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path = length > 0 ? std::string(exe, size_t(length)) : std::string(argv0 ? argv0 : "");
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    return chdir(directory.c_str()) == 0;
}

int RunHeadless(int argc, char** argv) {
    HeadlessOptions options;
    if (!parseOptions(argc, argv, options)) return HEADLESS_STOPPED;
    // Made absolute before the chdir below, so a relative program path still names the file the
    // caller meant.
    std::string program = absoluteProgramPath(options.program);

    if (!ChangeToProgramDirectory(argv[0])) std::fprintf(stderr, "zorvan: cannot move to the program's folder\n");
    // The GS plugin renders offscreen unless the user chose a video driver.
    ChooseOffscreenVideo();
    installHeadlessSinks(options.trace);
    // Opened after the move, so output.txt is created in the executable's folder.
    if (OpenOutputFile("output.txt")) PrintToOutputFile("Zorvan - best psx2 emulator\n");
    ZorvanLoadConfig();
    LoadConfiguredPlugins();

    if (!StartProgramHeadless(program.c_str())) return HEADLESS_STOPPED;
    int status = RunUntilPaused(options.maxInstructions);
    // Reached only once start succeeded; stdout is flushed so that all output is written before
    // the status is returned.
    StopEmulation();
    std::fflush(stdout);
    return status;
}
