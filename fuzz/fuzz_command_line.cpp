// Fuzz target: the command-line parser. The input is argv after the program
// name, its words separated by NUL bytes (the one byte a word cannot hold).
// The parse must be a function of argv alone: the same record twice, texts
// that point at the words themselves, nothing changed in the process (the
// environment, the engine choice), and a record that keeps the parser's own
// promises.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ee/recompiler/recompiler.h"
#include "shell/options/audio_option.h"
#include "shell/options/command_line.h"
#include "shell/options/disc_option.h"
#include "shell/plugin_host/Zorvan_pluggins.h"

namespace {

std::FILE* discard;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "command line: %s\n", what);
    std::abort();
}

std::vector<std::string> splitWords(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"zorvan"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            word += char(data[i]);
            continue;
        }
        words.push_back(word);
        word.clear();
    }
    if (size > 0) words.push_back(word);
    return words;
}

bool isWord(const char* text, const std::vector<char*>& argv) {
    if (!text) return true;
    for (const char* word : argv) {
        if (word == text) return true;
    }
    return false;
}

// A number the parser took must be written out by one of the words, digits
// first, in range: not a sign, a space or a clamped overflow read as one.
bool writtenAsNumber(unsigned long long value, const std::vector<char*>& argv) {
    for (const char* word : argv) {
        if (!word || word[0] < '0' || word[0] > '9') continue;
        char* end = nullptr;
        errno = 0;
        const unsigned long long written = std::strtoull(word, &end, 0);
        if (*end == '\0' && errno == 0 && written == value) return true;
    }
    return false;
}

bool sameRecord(const CommandLine& a, const CommandLine& b) {
    return a.headless == b.headless && a.help == b.help && a.program == b.program && a.gdbEndpoint == b.gdbEndpoint &&
           a.hostFolder == b.hostFolder && a.audioOut == b.audioOut && a.logFile == b.logFile &&
           a.discImage == b.discImage && a.interpreter == b.interpreter && a.noAudio == b.noAudio &&
           a.maxInstructions == b.maxInstructions && a.trace == b.trace && a.realtime == b.realtime &&
           a.snapshotAt == b.snapshotAt && a.snapshotDir == b.snapshotDir && a.loadState == b.loadState &&
           a.saveStateAt == b.saveStateAt && a.saveStateFile == b.saveStateFile;
}

void checkRecord(const CommandLine& line, bool goesOn, int status, const std::vector<char*>& argv) {
    for (const char* text : {line.program, line.gdbEndpoint, line.hostFolder, line.audioOut, line.logFile,
                             line.discImage, line.snapshotDir, line.loadState, line.saveStateFile}) {
        if (!isWord(text, argv)) fail("a text in the record is not one of the words");
    }
    if (!goesOn && status != 0 && status != COMMAND_LINE_BAD) fail("a refusal with an unknown status");
    if (!goesOn) return;
    if (line.help) fail("--help went on to a run");
    if (line.headless && !line.program) fail("a headless run without a program");
    if (line.gdbEndpoint && !line.program) fail("a debugger session without a program");
    if (line.maxInstructions == 0) fail("an instruction budget of 0");
    if (line.maxInstructions != DEFAULT_INSTRUCTION_BUDGET && !writtenAsNumber(line.maxInstructions, argv)) {
        fail("an instruction budget no word writes");
    }
    if ((line.saveStateAt == 0) != (line.saveStateFile == nullptr)) fail("a save without its vertical blank or file");
    if (line.saveStateAt != 0 && !writtenAsNumber(line.saveStateAt, argv)) fail("a save at a blank no word writes");
    for (unsigned long long vblank : line.snapshotAt) {
        if (vblank == 0) fail("a snapshot at vertical blank 0");
        if (!writtenAsNumber(vblank, argv)) fail("a vertical blank no word writes");
    }
}

void checkProcessUntouched() {
    if (GivenDiscImage()[0] != '\0') fail("the parse set the disc image");
    if (SifAudioOff) fail("the parse silenced the sound");
    if (InterpreterRequested) fail("the parse chose the engine");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!discard) {
        discard = std::fopen("/dev/null", "w");
        if (!discard) fail("cannot open /dev/null");
    }
    std::vector<std::string> words = splitWords(data, size);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);  // as the process is given it
    const int argc = int(words.size());

    CommandLine first, second;
    int firstStatus = -1, secondStatus = -1;
    const bool firstGoesOn = ParseCommandLine(argc, argv.data(), first, firstStatus, discard, discard);
    const bool secondGoesOn = ParseCommandLine(argc, argv.data(), second, secondStatus, discard, discard);
    if (firstGoesOn != secondGoesOn || !sameRecord(first, second) || (!firstGoesOn && firstStatus != secondStatus)) {
        fail("two parses of the same words differ");
    }
    checkRecord(first, firstGoesOn, firstStatus, argv);
    checkProcessUntouched();
    return 0;
}
