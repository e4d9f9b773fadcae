// Tone measurement for the sound tests: silences, zero crossings, frequency.
#include "tone_measure.h"

#include <cstdio>

// Appends to whatever the channels already hold. A trailing part-frame of fewer than four bytes is
// dropped. A read error ends the loop just as end of file does, and the function still returns
// true.
bool ReadStereoSound(const char* path, StereoSound& sound) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::int16_t frame[2];
    while (std::fread(frame, sizeof frame, 1, file) == 1) {
        sound.channels[0].push_back(frame[0]);
        sound.channels[1].push_back(frame[1]);
    }
    std::fclose(file);
    return true;
}

std::vector<SoundStretch> SoundStretches(const ToneChannel& channel, size_t shortest) {
    std::vector<SoundStretch> stretches;
    size_t i = 0;
    while (i < channel.size()) {
        while (i < channel.size() && channel[i] == 0) ++i;
        size_t begin = i, zeros = 0;
        // Each nonzero sample resets the zero count, so only TONE_SILENT_RUN zeros in a row end a
        // stretch; a wave's lone zero sample does not.
        while (i < channel.size() && zeros < TONE_SILENT_RUN) {
            zeros = channel[i] == 0 ? zeros + 1 : 0;
            ++i;
        }
        // Trims the trailing zeros: stopping at i = 1064 after 64 zeros gives end 1000.
        size_t end = i - zeros;
        if (end > begin + shortest) stretches.push_back({begin, end});
    }
    return stretches;
}

std::vector<double> RisingCrossings(const ToneChannel& channel, SoundStretch stretch) {
    std::vector<double> crossings;
    for (size_t i = stretch.begin + 1; i < stretch.end; ++i) {
        // (-a)/(b-a) places the crossing between the two samples: -100 then 300 puts it at i-1 +
        // 0.25. The divisor is at least 1.
        if (channel[i - 1] < 0 && channel[i] >= 0)
            crossings.push_back(double(i - 1) + double(-channel[i - 1]) / double(channel[i] - channel[i - 1]));
    }
    return crossings;
}

double FrequencyOf(const ToneChannel& channel, SoundStretch stretch) {
    const std::vector<double> crossings = RisingCrossings(channel, stretch);
    if (crossings.size() < 2) return 0;
    // n crossings span n-1 periods: 11 crossings 1000 samples apart give 48000·10/1000 = 480 Hz.
    return TONE_RATE * double(crossings.size() - 1) / (crossings.back() - crossings.front());
}
