// The SDL2 audio device behind audio_output.h.
#include "plugins/platform/audio_output.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace {

// About 21 ms at 48 kHz: short enough for low latency, long enough that the
// audio thread does not wake needlessly often.
constexpr Uint16 DEVICE_FRAMES = 1024;

// One device at a time: the callback reads pull and context from this record, and device 0 means
// none is open.
struct AudioOutputRecord {
    SDL_AudioDeviceID device;
    AudioPullFn pull;
    void* context;
    char error[256];
};
AudioOutputRecord Output;

void SDLCALL deviceCallback(void*, Uint8* stream, int length) {
    // SDL gives length in bytes; a stereo frame is two 16-bit samples, 4 bytes, so 4096 bytes are
    // 1024 frames.
    Output.pull(reinterpret_cast<std::int16_t*>(stream), length / int(2 * sizeof(std::int16_t)), Output.context);
}

void noteError(const char* what) { std::snprintf(Output.error, sizeof Output.error, "%s: %s", what, SDL_GetError()); }

}  // namespace

bool AudioOutputOpen(int sampleRate, AudioPullFn pull, void* context) {
    if (Output.device) {
        std::snprintf(Output.error, sizeof Output.error, "an audio device is already open");
        return false;
    }
    // SDL counts subsystem starts, so each successful open is matched by one SDL_QuitSubSystem, on
    // close or on a failed open.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        noteError("no audio driver");
        return false;
    }
    // Set before the device opens, since the callback reads them once playback starts.
    Output.pull = pull;
    Output.context = context;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = DEVICE_FRAMES;
    wanted.callback = deviceCallback;
    // No changes allowed: SDL converts to whatever the hardware takes.
    Output.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (!Output.device) {
        noteError("no audio device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void AudioOutputClose() {
    if (!Output.device) return;
    SDL_CloseAudioDevice(Output.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Reset to 0 so that AudioOutputIsOpen turns false and a later open is allowed.
    Output.device = 0;
}

bool AudioOutputIsOpen() { return Output.device != 0; }

void AudioOutputPause(bool paused) {
    if (Output.device) SDL_PauseAudioDevice(Output.device, paused ? 1 : 0);
}

void AudioOutputLock() {
    if (Output.device) SDL_LockAudioDevice(Output.device);
}

void AudioOutputUnlock() {
    if (Output.device) SDL_UnlockAudioDevice(Output.device);
}

// Holds the last failure's text until another failure overwrites it; a later success does not
// clear it.
const char* AudioOutputError() { return Output.error; }
