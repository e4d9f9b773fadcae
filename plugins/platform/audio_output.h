// One audio output device on SDL2: 16-bit signed stereo at a chosen rate,
// fed by a pull function that SDL calls on its own audio thread.
#pragma once

#include <cstdint>

// Fills frameCount interleaved stereo frames (left, right). Runs on the audio
// thread with the output locked: it must not call back into this layer.
using AudioPullFn = void (*)(std::int16_t* frames, int frameCount, void* context);

// Opens the default device, paused. False when there is none (a machine
// without sound, CI) or one is already open; AudioOutputError then says why.
bool AudioOutputOpen(int sampleRate, AudioPullFn pull, void* context);
void AudioOutputClose();
bool AudioOutputIsOpen();
// Paused output plays silence and does not pull.
void AudioOutputPause(bool paused);
// Keeps the pull function out while the caller changes what it reads; held
// for a copy at most, so the emulation thread never waits on playback.
void AudioOutputLock();
void AudioOutputUnlock();
const char* AudioOutputError();
