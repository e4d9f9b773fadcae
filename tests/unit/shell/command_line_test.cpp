// The command line: the parser's record for each way of writing a line, and
// the real program's answers to --help and to lines it refuses, headless and
// in the window mode without any display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "ee/recompiler/recompiler.h"
#include "shell/options/audio_option.h"
#include "shell/options/command_line.h"
#include "shell/options/disc_option.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "support/snapshot_bitmap.h"

namespace {

// goesOn is ReadCommandLine's return value, status the exit status it set (starting at -1 so an
// unwritten status shows as -1), and line the record it filled.
struct Parsed {
    bool goesOn;
    int status;
    CommandLine line;
};

Parsed parse(std::vector<std::string> given) {
    // The record keeps pointers into the words: they live as long as the tests.
    static std::list<std::vector<std::string>> kept;
    // A std::list keeps every earlier vector at its address when a new one is added, so pointers
    // held by earlier records stay valid.
    std::vector<std::string>& words = kept.emplace_back(std::move(given));
    // argv[0] is the program name, so the given words start at argv[1], as they would from a
    // shell.
    words.insert(words.begin(), "zorvan");
    std::vector<char*> argv;
    // data() yields a writable char* into each string; the strings are never resized afterwards,
    // so these pointers hold.
    for (std::string& word : words) argv.push_back(word.data());
    Parsed parsed{};
    parsed.status = -1;
    parsed.goesOn = ReadCommandLine(int(argv.size()), argv.data(), parsed.line, parsed.status);
    // The program pointer refers into kept storage; replacing it with a fixed text lets the tests
    // compare only whether a program was taken.
    if (parsed.line.program) parsed.line.program = "<program>";
    return parsed;
}

TEST(CommandLine, TheRecordHoldsWhatTheLineAsked) {
    // A headless line using every headless option: repeated --snapshot-at values accumulate in
    // order, and 0x100 is read as hexadecimal, giving 256.
    const Parsed headless = parse({"--headless", "--max-instructions", "0x100", "--trace", "--realtime", "--snapshot-at", "3",
                                   "--snapshot-at", "7", "--snapshot-dir", "shots", "--log", "run.log", "--gdb", ":0",
                                   "--host", "files", "--load-state", "in.state", "--save-state-at", "60",
                                   "out.state", "p.elf"});
    ASSERT_TRUE(headless.goesOn);
    EXPECT_STREQ(headless.line.loadState, "in.state");
    EXPECT_EQ(headless.line.saveStateAt, 60u);
    EXPECT_STREQ(headless.line.saveStateFile, "out.state");
    EXPECT_TRUE(headless.line.headless);
    EXPECT_STREQ(headless.line.program, "<program>");
    EXPECT_EQ(headless.line.maxInstructions, 0x100u);
    EXPECT_TRUE(headless.line.trace);
    EXPECT_TRUE(headless.line.realtime);
    EXPECT_EQ(headless.line.snapshotAt, (std::vector<unsigned long long>{3, 7}));
    // These four only need to be set; their text is not compared.
    EXPECT_TRUE(headless.line.snapshotDir && headless.line.logFile && headless.line.gdbEndpoint &&
                headless.line.hostFolder);

    // With no options the window mode is chosen and the defaults apply.
    const Parsed window = parse({"p.elf"});
    ASSERT_TRUE(window.goesOn);
    EXPECT_FALSE(window.line.headless);
    EXPECT_EQ(window.line.logFile, nullptr);
    EXPECT_EQ(window.line.maxInstructions, DEFAULT_INSTRUCTION_BUDGET);
    EXPECT_TRUE(window.line.snapshotAt.empty());

    const Parsed logged = parse({"--log", "w.log", "p.elf"});
    ASSERT_TRUE(logged.goesOn) << "the window takes --log too";
    EXPECT_NE(logged.line.logFile, nullptr);

    const Parsed bare = parse({});
    EXPECT_TRUE(bare.goesOn) << "the window starts without a program";
    EXPECT_EQ(bare.line.program, nullptr);
}

TEST(CommandLine, LinesThatEndTheRunBeforeItStarts) {
    const struct {
        std::vector<std::string> words;
        int status;
    } cases[] = {
        {{"--help"}, 0},
        {{"-h"}, 0},
        {{"--headless", "--help"}, 0},
        {{"--help", "p.elf"}, 0},
        {{"--bogus"}, COMMAND_LINE_BAD},
        {{"--headless", "--bogus", "p.elf"}, COMMAND_LINE_BAD},
        {{"--headless", "p.elf", "--max-instructions"}, COMMAND_LINE_BAD},  // missing value
        {{"--headless", "--log", "--trace", "p.elf"}, COMMAND_LINE_BAD},     // the value is an option
        {{"--headless", "--max-instructions", "0", "p.elf"}, COMMAND_LINE_BAD},
        {{"--headless", "--snapshot-at", "-3", "p.elf"}, COMMAND_LINE_BAD},
        {{"--headless", "--snapshot-at", " -3", "p.elf"}, COMMAND_LINE_BAD},        // not a huge number
        {{"--headless", "--max-instructions", "+7", "p.elf"}, COMMAND_LINE_BAD},
        {{"--headless", "--max-instructions", "99999999999999999999", "p.elf"}, COMMAND_LINE_BAD},  // overflows
        {{"--headless", "p.elf", "q.elf"}, COMMAND_LINE_BAD},
        {{"--headless"}, COMMAND_LINE_BAD},                 // no program
        {{"--gdb", "1234"}, COMMAND_LINE_BAD},              // nothing to debug
        {{"--trace", "p.elf"}, COMMAND_LINE_BAD},           // a headless option in the window
        {{"--host", ""}, COMMAND_LINE_BAD},                 // an empty value
    };
    // Each line must stop the run with the listed status: --help stops with 0 even beside other
    // words, and every other line ends with COMMAND_LINE_BAD.
    for (const auto& c : cases) {
        std::string text;
        // The joined words label each failure, so the failing case can be identified.
        for (const std::string& word : c.words) text += word + " ";
        SCOPED_TRACE(text);
        const Parsed parsed = parse(c.words);
        EXPECT_FALSE(parsed.goesOn);
        EXPECT_EQ(parsed.status, c.status);
    }
}

// --cdvd, --no-audio and --interpreter change the whole process; a line that
// is refused must leave it as it was, and only a taken line applies them.
TEST(CommandLine, OnlyATakenLineChangesTheProcess) {
    // GivenDiscImage is read as a C string; an empty one means no disc was taken.
    auto untouched = [] {
        return GivenDiscImage()[0] == '\0' && !SifAudioOff && !InterpreterRequested;
    };
    // These are process-wide flags, cleared so the check starts from a known state.
    SifAudioOff = false;
    InterpreterRequested = false;
    // Each line carries all three process-changing options but is refused for a different reason:
    // an unknown option, no program, two programs, or --help.
    const std::vector<std::string> refused[] = {
        {"--cdvd", "d.iso", "--no-audio", "--interpreter", "--bogus", "p.elf"},
        {"--headless", "--cdvd", "d.iso", "--no-audio", "--interpreter"},  // no program
        {"--interpreter", "--no-audio", "--cdvd", "d.iso", "p.elf", "q.elf"},
        {"--cdvd", "d.iso", "--no-audio", "--interpreter", "--help"},
    };
    for (const std::vector<std::string>& words : refused) {
        EXPECT_FALSE(parse(words).goesOn);
        EXPECT_TRUE(untouched()) << words.front() << " ... " << words.back();
    }

    // A taken --cdvd would also have this process open the disc at start
    // (the plugin-host tests' start-up), so only the parse sees it here.
    CommandLine record;
    int status = -1;
    const char* const discWords[] = {"zorvan", "--cdvd", "d.iso", "p.elf"};
    // ParseCommandLine fills the record and writes to the given streams; untouched() staying true
    // afterwards shows that it does not apply the options itself.
    ASSERT_TRUE(ParseCommandLine(4, const_cast<char**>(discWords), record, status, stdout, stderr));
    // EXPECT_EQ on two char pointers compares addresses, so discImage must be the argv pointer
    // itself, not a copy.
    EXPECT_EQ(record.discImage, discWords[2]);
    EXPECT_TRUE(untouched());

    // ReadCommandLine does apply a taken line, so both flags turn true here.
    const Parsed taken = parse({"--no-audio", "--interpreter", "p.elf"});
    ASSERT_TRUE(taken.goesOn);
    EXPECT_TRUE(taken.line.noAudio && taken.line.interpreter);
    EXPECT_TRUE(SifAudioOff);
    EXPECT_TRUE(InterpreterRequested);
    // Cleared so later tests do not inherit them.
    SifAudioOff = false;
    InterpreterRequested = false;
}

// The real program, without a display, its two streams kept apart.
struct Answer {
    // Stays -1 when the program did not exit normally, for example when a signal killed it.
    int status = -1;
    std::string out, err;
};

std::string contents(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Answer runZorvan(const std::string& args) {
    zorvan_test::TempDir dir;
    // Both display variables are removed so the window mode has no display, the config home points
    // into the temporary directory, stdin is empty, and each output stream goes to its own file;
    // args are spliced in unquoted, so the shell splits them into words.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + dir.path() + "' '" +
                                std::string(ZORVAN_BIN_DIR) + "/zorvan' " + args + " >'" + dir.path() +
                                "/out' 2>'" + dir.path() + "/err' </dev/null";
    Answer answer;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS is read only when WIFEXITED says the
    // process exited.
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    answer.out = contents(dir.path() + "/out");
    answer.err = contents(dir.path() + "/err");
    return answer;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    // getline drops each newline, and a last line without one is still kept.
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

// Each option with its value placeholder, as its usage line begins.
const char* const kUsageOptions[] = {
    "-h, --help",    "--headless",           "--gdb [HOST:]PORT", "--host DIR",      "--cdvd IMAGE",
    "--interpreter", "--no-audio",           "--audio-out FILE.wav", "--max-instructions N", "--trace",
    "--log FILE",    "--realtime",           "--snapshot-at N",      "--snapshot-dir DIR",
    "--load-state FILE", "--save-state-at N FILE",
};
// Two usage forms and the headings of the options both runners take and of
// the headless runner's own.
constexpr size_t kSynopsisLines = 4;

// The text must be exactly the synopsis lines plus one line per option, with the first line
// beginning with the usage form; each option must start exactly one line, indented by two spaces
// and followed by a space and then more text.
void expectUsage(const std::string& text) {
    const std::vector<std::string> printed = lines(text);
    ASSERT_EQ(printed.size(), kSynopsisLines + std::size(kUsageOptions)) << text;
    EXPECT_EQ(printed[0].rfind("usage: zorvan [OPTION]... [PROGRAM.elf]", 0), 0u) << text;
    for (const char* option : kUsageOptions) {
        int found = 0;
        for (const std::string& line : printed) {
            // The trailing space stops an option from matching a longer option that begins with
            // the same text.
            const std::string start = std::string("  ") + option + " ";
            // The help follows on the same line, after the padding.
            if (line.rfind(start, 0) == 0 && line.find_first_not_of(' ', start.size()) != std::string::npos) ++found;
        }
        EXPECT_EQ(found, 1) << "one usage line for " << option << "\n" << text;
    }
}

TEST(CommandLineProgram, HelpListsEveryOptionOnStandardOutput) {
    // --help ends the run with the usage on standard output wherever it stands, with or without
    // --headless.
    for (const char* args : {"--help", "-h", "--headless --help", "--help --headless"}) {
        SCOPED_TRACE(args);
        const Answer answer = runZorvan(args);
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.err, "");
        expectUsage(answer.out);
    }
    const std::string help = runZorvan("--help").out;
    // Options both runners take must come before the headless heading, and headless-only options
    // after it.
    EXPECT_LT(help.find("  --no-audio "), help.find("headless options:\n"));
    EXPECT_LT(help.find("  --log "), help.find("headless options:\n")) << "both runners take --log";
    EXPECT_GT(help.find("  --trace "), help.find("headless options:\n")) << "headless-only options are told apart";
}

TEST(CommandLineProgram, ARefusedLineSaysWhyOnStandardError) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--headless --bogus p.elf", "zorvan: unknown option '--bogus'\n"},
        {"--bogus", "zorvan: unknown option '--bogus'\n"},
        {"--headless p.elf --max-instructions", "zorvan: --max-instructions is missing its value N\n"},
        {"--headless --snapshot-dir --trace p.elf", "zorvan: --snapshot-dir is missing its value DIR\n"},
        {"--headless p.elf --save-state-at 60", "zorvan: --save-state-at is missing its value FILE\n"},
        {"--headless --save-state-at 60 --trace p.elf", "zorvan: --save-state-at is missing its value FILE\n"},
        {"--headless --save-state-at x s.state p.elf", "zorvan: --save-state-at takes a positive number, not 'x'\n"},
        {"--load-state s.state p.elf", "zorvan: --load-state works only with --headless\n"},
        {"--gdb", "zorvan: --gdb is missing its value [HOST:]PORT\n"},
        {"--trace p.elf", "zorvan: --trace works only with --headless\n"},
        {"--headless", "zorvan: --headless needs the program to run\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Answer answer = runZorvan(c.args);
        // Each refused line exits with COMMAND_LINE_BAD and leaves standard output empty.
        EXPECT_EQ(answer.status, COMMAND_LINE_BAD);
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.err.rfind(c.message, 0), 0u) << answer.err;
        // The first line of standard error is the reason; the rest must be the complete usage,
        // checked like the --help output.
        expectUsage(answer.err.substr(answer.err.find('\n') + 1));
    }
}

}  // namespace
