// The --no-audio command-line option, for the GUI and headless runs alike.
#include "shell/audio_option.h"

#include <cstdlib>
#include <cstring>

bool TakeNoAudioOption(const char* arg) {
    if (std::strcmp(arg, "--no-audio") != 0) return false;
    setenv(NO_AUDIO_VARIABLE_NAME, "1", 1);
    return true;
}
