// Reading the options the window and the headless runner share.
#include "shell/common_options.h"

#include <cstdio>
#include <cstring>

#include "ee/recompiler/recompiler.h"
#include "shell/audio_option.h"
#include "shell/disc_option.h"

namespace {

// The value after argv[i], or null (with a message) when there is none.
const char* takeValue(int argc, char** argv, int& i, const char* what) {
    // An empty next argument counts as missing too; i then stays on the option itself.
    if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        std::fprintf(stderr, "zorvan: %s takes %s\n", argv[i], what);
        return nullptr;
    }
    // Moves i onto the value, so the caller's loop steps past it.
    return argv[++i];
}

}  // namespace

// ok is assigned only for options that take a value, false when the value is missing; false here
// leaves argv[i] for the caller to try.
bool TakeCommonOption(int argc, char** argv, int& i, CommonOptions& options, bool& ok) {
    const char* arg = argv[i];
    if (TakeNoAudioOption(arg)) return true;
    if (TakeDiscOption(argc, argv, i, ok)) return true;
    if (std::strcmp(arg, "--interpreter") == 0) {
        InterpreterRequested = true;
        return true;
    }
    if (std::strcmp(arg, "--gdb") == 0) {
        options.gdbEndpoint = takeValue(argc, argv, i, "[HOST:]PORT");
        ok = options.gdbEndpoint != nullptr;
        return true;
    }
    if (std::strcmp(arg, "--host") == 0) {
        options.hostFolder = takeValue(argc, argv, i, "a folder");
        ok = options.hostFolder != nullptr;
        return true;
    }
    if (std::strcmp(arg, "--audio-out") == 0) {
        options.audioOut = takeValue(argc, argv, i, "a file name (FILE.wav)");
        ok = options.audioOut != nullptr;
        return true;
    }
    return false;
}
