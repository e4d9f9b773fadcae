// The --no-audio and --audio-out command-line options, for the GUI and headless runs alike.
#include "shell/options/audio_option.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shell/plugin_host/Zorvan_pluggins.h"

void SilenceAudio() { SifAudioOff = true; }

bool UseAudioOut(const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "zorvan: cannot write the sound file '%s': %s\n", path, std::strerror(errno));
        return false;
    }
    std::fclose(file);
    if (!SetSifAudioOut(path)) {
        std::fprintf(stderr, "zorvan: --audio-out file path is too long: '%s'\n", path);
        return false;
    }
    return true;
}
