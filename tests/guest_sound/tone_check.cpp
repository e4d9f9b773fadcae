// Measures the tone in a raw 16-bit stereo file at 48 kHz: for each channel,
// the frequency over every stretch of sound (silence between stretches is
// where the player lagged) must lie within 1% of the one asked for.
//   tone_check FILE FREQUENCY
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double RATE = 48000.0;
// A run of this many zero samples is silence, not a sine passing through zero.
constexpr size_t SILENT_RUN = 64;
// Stretches shorter than this give too few periods to measure to 1%.
constexpr size_t SHORTEST_STRETCH = 4800;
constexpr double TOLERANCE = 0.01;

struct Stretch {
    size_t begin, end;
};

std::vector<Stretch> soundStretches(const std::vector<std::int16_t>& channel) {
    std::vector<Stretch> stretches;
    size_t i = 0;
    while (i < channel.size()) {
        while (i < channel.size() && channel[i] == 0) ++i;
        size_t begin = i, zeros = 0;
        while (i < channel.size() && zeros < SILENT_RUN) {
            zeros = channel[i] == 0 ? zeros + 1 : 0;
            ++i;
        }
        size_t end = i - zeros;
        if (end > begin + SHORTEST_STRETCH) stretches.push_back({begin, end});
    }
    return stretches;
}

// Periods between the first and last rising zero crossing, placed between
// samples by linear interpolation.
double frequencyOf(const std::vector<std::int16_t>& channel, Stretch stretch) {
    double first = -1, last = -1;
    int periods = -1;
    for (size_t i = stretch.begin + 1; i < stretch.end; ++i) {
        if (channel[i - 1] < 0 && channel[i] >= 0) {
            double at = double(i - 1) + double(-channel[i - 1]) / double(channel[i] - channel[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++periods;
        }
    }
    return periods > 0 ? RATE * periods / (last - first) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tone_check FILE FREQUENCY\n");
        return 2;
    }
    const double wanted = std::atof(argv[2]);
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) {
        std::fprintf(stderr, "tone_check: cannot open %s\n", argv[1]);
        return 2;
    }
    std::vector<std::int16_t> channels[2];
    std::int16_t frame[2];
    while (std::fread(frame, sizeof frame, 1, file) == 1) {
        channels[0].push_back(frame[0]);
        channels[1].push_back(frame[1]);
    }
    std::fclose(file);
    int failures = 0;
    const char* names[2] = {"left", "right"};
    for (int c = 0; c < 2; ++c) {
        std::vector<Stretch> stretches = soundStretches(channels[c]);
        if (stretches.empty()) {
            std::printf("%s: no stretch of sound of %zu samples in %zu\n", names[c], SHORTEST_STRETCH,
                        channels[c].size());
            ++failures;
        }
        for (const Stretch& stretch : stretches) {
            double frequency = frequencyOf(channels[c], stretch);
            bool good = std::fabs(frequency - wanted) <= wanted * TOLERANCE;
            std::printf("%s: samples %zu-%zu: %.2f Hz%s\n", names[c], stretch.begin, stretch.end, frequency,
                        good ? "" : " (off)");
            if (!good) ++failures;
        }
    }
    return failures ? 1 : 0;
}
