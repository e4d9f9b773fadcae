// Measuring tones in raw 16-bit stereo audio at 48 kHz, as SDL's disk audio
// driver writes it: shared by tone_check and the demo's end-to-end test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr double TONE_RATE = 48000.0;
// A run of this many zero samples is silence, not a wave passing through zero.
constexpr size_t TONE_SILENT_RUN = 64;

using ToneChannel = std::vector<std::int16_t>;

struct StereoSound {
    ToneChannel channels[2];  // left, right
};

// A stretch of sound between silences: samples [begin, end).
struct SoundStretch {
    size_t begin, end;
};

// Reads the whole file as interleaved left/right frames; false if it cannot be opened.
bool ReadStereoSound(const char* path, StereoSound& sound);

// The stretches of sound longer than `shortest` samples; silence between
// stretches is where the player had nothing to play.
std::vector<SoundStretch> SoundStretches(const ToneChannel& channel, size_t shortest);

// The rising zero crossings in a stretch, placed between samples by linear
// interpolation: the gaps between them are the wave's periods.
std::vector<double> RisingCrossings(const ToneChannel& channel, SoundStretch stretch);

// The mean frequency over a stretch, from its first to its last rising crossing; 0 if under a period.
double FrequencyOf(const ToneChannel& channel, SoundStretch stretch);
