// The option table, its parser and the usage text printed from it. A new
// option is one entry here (and a field in CommandLine when a runner reads it).
#include "shell/options/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ee/recompiler/recompiler.h"
#include "shell/options/audio_option.h"
#include "shell/options/disc_option.h"

namespace {

// Where the parse in progress says why it refuses a line.
std::FILE* messages = stderr;

// Digits only from the first character: strtoull alone would take " -5" as a
// huge number (it skips spaces, then negates) and clamp an overflow silently.
bool parsePositive(const char* option, const char* text, unsigned long long& value) {
    char* end = nullptr;
    // errno is cleared first because strtoull only sets it on a range error; a stale ERANGE left
    // by an earlier call would otherwise refuse a good number.
    errno = 0;
    // Base 0 reads the C prefixes: "0x10" is 16 and "010" is 8, while "08" stops at the 8 and is
    // refused by the end check. The value is written into the target even when refused, but a
    // refused option ends the whole parse.
    value = std::strtoull(text, &end, 0);
    // Each test refuses one case: trailing text as in "12k", zero (also what an empty text
    // yields), a leading sign or space, and an overflow past the largest unsigned long long, which
    // strtoull clamps.
    if (!end || *end != '\0' || value == 0 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
        errno == ERANGE) {
        std::fprintf(messages, "zorvan: %s takes a positive number, not '%s'\n", option, text);
        return false;
    }
    return true;
}

// What the options do: each keeps a flag or a text in the record. The few
// that change the whole process (audio, the disc, the interpreter) are
// applied by applyProcessChoices once the whole line is taken.
template <bool CommandLine::*flag>
bool setFlag(CommandLine& line, const char*) {
    // One instantiation per field through the member pointer; the value argument is ignored, since
    // a switch is handed null.
    line.*flag = true;
    return true;
}

template <const char* CommandLine::*text>
bool keepText(CommandLine& line, const char* value) {
    // Keeps the argv word itself, not a copy, so the record points into argv.
    line.*text = value;
    return true;
}

bool takeInstructionBudget(CommandLine& line, const char* value) {
    return parsePositive("--max-instructions", value, line.maxInstructions);
}

bool takeSnapshotAt(CommandLine& line, const char* value) {
    unsigned long long vblank = 0;
    if (!parsePositive("--snapshot-at", value, vblank)) return false;
    // Each --snapshot-at adds one entry; a repeated N stays twice in the list, in command-line
    // order.
    line.snapshotAt.push_back(vblank);
    return true;
}

bool takeSaveStateAt(CommandLine& line, const char* value) {
    // Only the N of --save-state-at N FILE; takeOption hands the FILE to the table entry's second
    // taker.
    return parsePositive("--save-state-at", value, line.saveStateAt);
}

// Within each group of the usage (see PrintUsage), in this order.
const CommandLineOption kOptions[] = {
    {"--help", nullptr, "print this help and exit", BOTH_RUNS, setFlag<&CommandLine::help>, "-h"},
    {"--headless", nullptr, "run without any window until the machine stops; the status is the program's",
     BOTH_RUNS, setFlag<&CommandLine::headless>},
    {"--gdb", "[HOST:]PORT", "hold the program until a debugger connects to PORT (0 picks a free one)", BOTH_RUNS,
     keepText<&CommandLine::gdbEndpoint>},
    {"--host", "DIR", "serve the program's host0: files from DIR instead of host/ beside zorvan", BOTH_RUNS,
     keepText<&CommandLine::hostFolder>},
    {"--cdvd", "IMAGE", "start with the disc IMAGE (.iso or .bin) in the drive", BOTH_RUNS,
     keepText<&CommandLine::discImage>},
    {"--interpreter", nullptr, "run on the interpreter instead of the recompiler", BOTH_RUNS,
     setFlag<&CommandLine::interpreter>},
    {"--no-audio", nullptr, "run without sound", BOTH_RUNS, setFlag<&CommandLine::noAudio>},
    {"--audio-out", "FILE.wav", "write the program's sound, as it plays in emulated time, to FILE.wav", BOTH_RUNS,
     keepText<&CommandLine::audioOut>},
    {"--log", "FILE", "keep the log in FILE, not in $XDG_STATE_HOME/zorvan/ (headless: nor on standard error)",
     BOTH_RUNS, keepText<&CommandLine::logFile>},
    {"--max-instructions", "N", "stop after N instructions, status 124 (default 2000000000)", HEADLESS_RUN,
     takeInstructionBudget},
    {"--trace", nullptr, "trace every instruction, DMA transfer and kernel call on standard error", HEADLESS_RUN,
     setFlag<&CommandLine::trace>},
    {"--realtime", nullptr, "run at the console's pace (59.94 or 50 frames a second), not as fast as it goes",
     HEADLESS_RUN, setFlag<&CommandLine::realtime>},
    {"--snapshot-at", "N", "snapshot the frame at vertical blank N (give it as often as needed)", HEADLESS_RUN,
     takeSnapshotAt},
    {"--snapshot-dir", "DIR", "write snapshots to DIR instead of screenshots/ beside zorvan", HEADLESS_RUN,
     keepText<&CommandLine::snapshotDir>},
    {"--load-state", "FILE", "resume the program from the state FILE instead of its start", HEADLESS_RUN,
     keepText<&CommandLine::loadState>},
    {"--save-state-at", "N", "save the machine to FILE once vertical blank N is drawn", HEADLESS_RUN, takeSaveStateAt,
     nullptr, "FILE", keepText<&CommandLine::saveStateFile>},
};

const CommandLineOption* findOption(const char* arg) {
    for (const CommandLineOption& option : kOptions) {
        // Exact match on name or alias, and the first entry wins; a word such as "--log=FILE"
        // matches nothing and is reported as unknown.
        if (std::strcmp(arg, option.name) == 0) return &option;
        if (option.alias && std::strcmp(arg, option.alias) == 0) return &option;
    }
    return nullptr;
}

// The value after argv[i], or null when there is none: the line ends, or
// the next word is itself an option (`--log --trace` forgot the file).
const char* valueAfter(int argc, char** argv, int i) {
    // An empty word counts as no value, and so does one that names an option; a word like "-x"
    // that is no option is still taken as the value.
    if (i + 1 >= argc || argv[i + 1][0] == '\0' || findOption(argv[i + 1])) return nullptr;
    return argv[i + 1];
}

std::string optionColumn(const CommandLineOption& option) {
    // For example "-h, --help" or "--save-state-at N FILE"; PrintUsage pads every column to the
    // longest of these.
    std::string column = option.alias ? std::string(option.alias) + ", " + option.name : option.name;
    if (option.value) column += std::string(" ") + option.value;
    if (option.secondValue) column += std::string(" ") + option.secondValue;
    return column;
}

bool refuse(int& exitStatus) {
    // The usage follows the message on the same stream; returning false lets each caller write
    // return refuse(exitStatus).
    PrintUsage(messages);
    exitStatus = COMMAND_LINE_BAD;
    return false;
}

// Takes argv[i] (and its value, moving i onto it); false after a message.
bool takeOption(int argc, char** argv, int& i, CommandLine& line) {
    const char* arg = argv[i];
    const CommandLineOption* option = findOption(arg);
    if (!option) {
        std::fprintf(messages, "zorvan: unknown option '%s'\n", arg);
        return false;
    }
    // The mode comes from WantsHeadless before the loop, so "--trace --headless x.elf" is accepted
    // even though --trace comes first.
    const OptionModes mode = line.headless ? HEADLESS_RUN : WINDOW_RUN;
    if (!(option->modes & mode)) {
        // Only options limited to one runner get here, since BOTH_RUNS passes every mode check.
        std::fprintf(messages, "zorvan: %s works only %s\n", arg,
                     option->modes == HEADLESS_RUN ? "with --headless" : "in the window");
        return false;
    }
    const char* value = nullptr;
    if (option->value) {
        value = valueAfter(argc, argv, i);
        if (!value) {
            std::fprintf(messages, "zorvan: %s is missing its value %s\n", arg, option->value);
            return false;
        }
        // i now sits on the value, so the caller's loop increment skips it instead of taking it as
        // the program.
        ++i;
    }
    if (!option->take(line, value)) return false;
    if (!option->secondValue) return true;
    // Looked up from the advanced i: "--save-state-at 600 out.state" takes 600, then out.state,
    // and leaves i on out.state.
    const char* second = valueAfter(argc, argv, i);
    if (!second) {
        std::fprintf(messages, "zorvan: %s is missing its value %s\n", arg, option->secondValue);
        return false;
    }
    ++i;
    return option->takeSecond(line, second);
}

void applyProcessChoices(const CommandLine& line) {
    // Run only once the whole line is accepted, so a refused line leaves the disc, the engine and
    // the sound as they were.
    if (line.discImage) UseDiscImage(line.discImage);
    if (line.interpreter) InterpreterRequested = true;
    if (line.noAudio) SilenceAudio();
}

bool parseLine(int argc, char** argv, CommandLine& line, int& exitStatus, std::FILE* out) {
    // Reset first, so fields from an earlier parse into the same record do not survive.
    line = {};
    line.headless = WantsHeadless(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone "-" is not an option and is taken as a program word.
        if (arg[0] == '-' && arg[1] != '\0') {
            if (!takeOption(argc, argv, i, line)) return refuse(exitStatus);
        } else if (!line.program) {
            line.program = arg;
        } else {
            // A second plain word is refused; words consumed as option values never reach this
            // branch.
            std::fprintf(messages, "zorvan: only one program can be run, '%s' is extra\n", arg);
            return refuse(exitStatus);
        }
    }
    // Checked after the whole line, so --help anywhere prints the usage with status 0, unless an
    // earlier word was already refused.
    if (line.help) {
        PrintUsage(out);
        exitStatus = 0;
        return false;
    }
    if (!line.program && line.headless) {
        std::fprintf(messages, "zorvan: --headless needs the program to run\n");
        return refuse(exitStatus);
    }
    // --gdb needs a program in the window mode too.
    if (!line.program && line.gdbEndpoint) {
        std::fprintf(messages, "zorvan: --gdb needs the program to debug\n");
        return refuse(exitStatus);
    }
    return true;
}

}  // namespace

bool WantsHeadless(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Exact words only, over the raw argv before any parse; "--headless=1" does not count.
        if (std::strcmp(argv[i], "--headless") == 0) return true;
    }
    return false;
}

bool ParseCommandLine(int argc, char** argv, CommandLine& line, int& exitStatus, std::FILE* out,
                      std::FILE* errors) {
    // The messages stream is switched for this parse only and put back to standard error
    // afterwards.
    messages = errors;
    const bool goesOn = parseLine(argc, argv, line, exitStatus, out);
    messages = stderr;
    return goesOn;
}

bool ReadCommandLine(int argc, char** argv, CommandLine& line, int& exitStatus) {
    if (!ParseCommandLine(argc, argv, line, exitStatus, stdout, stderr)) return false;
    // Applied only when the parse goes on; --help and refused lines return before it.
    applyProcessChoices(line);
    return true;
}

void PrintUsage(std::FILE* stream) {
    std::fprintf(stream,
                 "usage: zorvan [OPTION]... [PROGRAM.elf]            the main window, starting PROGRAM at once\n"
                 "       zorvan --headless [OPTION]... PROGRAM.elf   no window: runs PROGRAM until it ends\n");
    size_t width = 0;
    // One width over all options, not per group, so the help column lines up under every heading;
    // with the current table it is 22, from "--save-state-at N FILE".
    for (const CommandLineOption& option : kOptions) width = std::max(width, optionColumn(option).size());
    // Grouped by the runners that take them, each group under its heading.
    const struct {
        OptionModes modes;
        const char* heading;
    } groups[] = {{BOTH_RUNS, "options:"}, {HEADLESS_RUN, "headless options:"}, {WINDOW_RUN, "window options:"}};
    for (const auto& group : groups) {
        // A heading prints only before its group's first option; no entry in the current table is
        // WINDOW_RUN alone, so "window options:" is not printed.
        bool headed = false;
        for (const CommandLineOption& option : kOptions) {
            if (option.modes != group.modes) continue;
            if (!headed) std::fprintf(stream, "%s\n", group.heading);
            headed = true;
            // %-*s pads the column to width, so "-h, --help" (10 characters) gets 12 spaces before
            // the two-space gap.
            std::fprintf(stream, "  %-*s  %s\n", int(width), optionColumn(option).c_str(), option.help);
        }
    }
}
