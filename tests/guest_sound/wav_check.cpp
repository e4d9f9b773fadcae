// Checks the WAV file --audio-out wrote for sjpcm_tone.c: a canonical header
// of 16-bit stereo at 48 kHz whose sizes match the file, and samples that are
// exactly the blocks the program enqueued, in order, with nothing before,
// between or after them. With --prefix, a run stopped part-way: the samples
// are the start of that stream (at least one frame). With --any, another
// program's file: the header alone, and at least one frame.
//   wav_check [--prefix | --any] FILE
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// As sjpcm_tone.c synthesises and enqueues them.
constexpr std::int64_t BLOCK = 2400;
constexpr std::int64_t PERIODS_PER_BLOCK = 22;
constexpr std::int64_t BLOCKS = 40;
constexpr std::int64_t AMPLITUDE = 12000;

// Mirrored halves of an integer curve over half a period (1200 phases). At x = 600 the product is
// 360000, which makes the numerator and denominator both 5760000, so the peak is AMPLITUDE. At x =
// 0 the value is 0, and the second half is the first negated.
std::int16_t tone(std::int64_t phase) {
    const std::int64_t half = BLOCK / 2;
    const std::int64_t x = phase % half;
    const std::int64_t product = x * (half - x);
    const std::int64_t value = AMPLITUDE * 16 * product / (5 * half * half - 4 * product);
    return std::int16_t(phase < half ? value : -value);
}

std::vector<std::int16_t> expectedStream() {
    std::vector<std::int16_t> samples;
    for (std::int64_t b = 0; b < BLOCKS; ++b) {
        for (std::int64_t n = 0; n < BLOCK; ++n) {
            // The phase steps 22 per sample modulo 2400, so each 2400-sample block holds exactly
            // 22 periods (440 Hz at 48 kHz) and ends where the next block begins.
            const std::int64_t phase = n * PERIODS_PER_BLOCK % BLOCK;
            samples.push_back(tone(phase));
            // The right channel runs a quarter period (600 phases) ahead of the left.
            samples.push_back(tone((phase + BLOCK / 4) % BLOCK));
        }
    }
    return samples;
}

// Each byte goes through uint8_t first so that a char above 127 does not sign-extend into the
// higher bits. Callers read inside the 44 checked header bytes, or below the file size.
std::uint32_t le32(const std::string& b, size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint32_t le16(const std::string& b, size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

int failures = 0;
// Records the failure and goes on, so every header field that is off gets reported in one run.
void check(bool good, const char* what, unsigned long long got, unsigned long long wanted) {
    if (good) return;
    std::printf("wav_check: %s: %llu, wanted %llu\n", what, got, wanted);
    ++failures;
}

}  // namespace

int main(int argc, char** argv) {
    // A flag counts only as the first of exactly two arguments; a single argument, even a flag, is
    // taken as the file.
    const bool prefix = argc == 3 && std::strcmp(argv[1], "--prefix") == 0;
    const bool any = argc == 3 && std::strcmp(argv[1], "--any") == 0;
    if (argc != 2 && !prefix && !any) {
        std::fprintf(stderr, "usage: wav_check [--prefix | --any] FILE\n");
        return 2;
    }
    std::ifstream in(argv[argc - 1], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened leaves the stream failed without end of file. Reading to the
    // end sets both flags, which passes.
    if (!in && !in.eof()) {
        std::printf("wav_check: cannot read %s\n", argv[argc - 1]);
        return 1;
    }
    // Only the 44-byte layout passes, with fmt at offset 12 and data at 36; a file with any other
    // chunk between them fails here.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0) {
        std::printf("wav_check: %s is not a canonical WAV file (%zu bytes)\n", argv[argc - 1], bytes.size());
        return 1;
    }
    const std::uint32_t dataBytes = le32(bytes, 40);
    check(le32(bytes, 4) == 36 + dataBytes, "RIFF size", le32(bytes, 4), 36 + dataBytes);
    check(bytes.size() == 44 + size_t(dataBytes), "file size", bytes.size(), 44 + size_t(dataBytes));
    check(le32(bytes, 16) == 16, "fmt size", le32(bytes, 16), 16);
    check(le16(bytes, 20) == 1, "format (PCM)", le16(bytes, 20), 1);
    check(le16(bytes, 22) == 2, "channels", le16(bytes, 22), 2);
    check(le32(bytes, 24) == 48000, "rate", le32(bytes, 24), 48000);
    // 48000 frames × 2 channels × 2 bytes.
    check(le32(bytes, 28) == 192000, "bytes a second", le32(bytes, 28), 192000);
    check(le16(bytes, 32) == 4, "block align", le16(bytes, 32), 4);
    check(le16(bytes, 34) == 16, "bits", le16(bytes, 34), 16);
    // Bytes past the last whole frame do not count.
    const size_t frames = dataBytes / 4;
    if (any) {
        check(frames > 0, "frames", frames, 1);
        if (!failures) std::printf("wav_check: %s: %zu frames\n", argv[argc - 1], frames);
        return failures ? 1 : 0;
    }
    const std::vector<std::int16_t> wanted = expectedStream();
    const size_t wantedFrames = wanted.size() / 2;
    if (prefix) {
        check(frames > 0 && frames <= wantedFrames, "frames of a stream stopped part-way", frames, wantedFrames);
    } else {
        check(frames == wantedFrames, "frames", frames, wantedFrames);
    }
    const size_t compared = std::min(frames, wantedFrames) * 2;
    // The loop is bounded by both frame counts and by the file's length, because the size checks
    // above record a failure but do not stop the run. The +1 makes sure both bytes of the sample
    // exist.
    for (size_t i = 0; i < compared && 44 + i * 2 + 1 < bytes.size(); ++i) {
        const std::int16_t sample = std::int16_t(le16(bytes, 44 + i * 2));
        if (sample != wanted[i]) {
            std::printf("wav_check: frame %zu, %s: %d, wanted %d\n", i / 2, i % 2 ? "right" : "left", sample, wanted[i]);
            ++failures;
            // Only the first differing sample is shown.
            break;
        }
    }
    if (!failures) std::printf("wav_check: %s: %zu frames as enqueued\n", argv[argc - 1], frames);
    return failures ? 1 : 0;
}
