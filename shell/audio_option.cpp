// The --no-audio command-line option, for the GUI and headless runs alike.
#include "shell/audio_option.h"

#include <cstdlib>

void SilenceAudio() { setenv(NO_AUDIO_VARIABLE_NAME, "1", 1); }
