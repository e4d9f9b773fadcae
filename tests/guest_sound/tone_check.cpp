// Measures the tone in a raw 16-bit stereo file at 48 kHz: for each channel,
// the frequency over every stretch of sound (silence between stretches is
// where the player lagged) must lie within 1% of the one asked for.
//   tone_check FILE FREQUENCY
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tone_measure.h"

namespace {

// Stretches shorter than this give too few periods to measure to 1%.
constexpr size_t SHORTEST_STRETCH = 4800;
constexpr double TOLERANCE = 0.01;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tone_check FILE FREQUENCY\n");
        return 2;
    }
    const double wanted = std::atof(argv[2]);
    StereoSound sound;
    if (!ReadStereoSound(argv[1], sound)) {
        std::fprintf(stderr, "tone_check: cannot open %s\n", argv[1]);
        return 2;
    }
    const ToneChannel* channels = sound.channels;
    int failures = 0;
    const char* names[2] = {"left", "right"};
    for (int c = 0; c < 2; ++c) {
        std::vector<SoundStretch> stretches = SoundStretches(channels[c], SHORTEST_STRETCH);
        if (stretches.empty()) {
            std::printf("%s: no stretch of sound of %zu samples in %zu\n", names[c], SHORTEST_STRETCH,
                        channels[c].size());
            ++failures;
        }
        for (const SoundStretch& stretch : stretches) {
            double frequency = FrequencyOf(channels[c], stretch);
            bool good = std::fabs(frequency - wanted) <= wanted * TOLERANCE;
            std::printf("%s: samples %zu-%zu: %.2f Hz%s\n", names[c], stretch.begin, stretch.end, frequency,
                        good ? "" : " (off)");
            if (!good) ++failures;
        }
    }
    return failures ? 1 : 0;
}
