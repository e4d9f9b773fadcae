// The audio device on SDL's disk driver: what the pull function gives reaches
// the output file as 48 kHz 16-bit stereo, and a missing driver is a clear
// refusal instead of a failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "plugins/platform/audio_output.h"

namespace {

std::atomic<int> pulls;

// Frame n holds left n, right -n, counted across calls.
void countingPull(std::int16_t* frames, int frameCount, void* context) {
    int* next = static_cast<int*>(context);
    for (int i = 0; i < frameCount; ++i, ++*next) {
        frames[2 * i] = std::int16_t(*next);
        frames[2 * i + 1] = std::int16_t(-*next);
    }
    ++pulls;
}

std::string tempFile() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/zorvan-audio-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    return name.data();
}

TEST(AudioOutput, TheDiskDriverWritesWhatIsPulledInOrder) {
    std::string file = tempFile();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    int next = 0;
    pulls = 0;
    ASSERT_TRUE(AudioOutputOpen(48000, countingPull, &next)) << AudioOutputError();
    EXPECT_TRUE(AudioOutputIsOpen());
    EXPECT_FALSE(AudioOutputOpen(48000, countingPull, &next));
    EXPECT_STREQ(AudioOutputError(), "an audio device is already open");
    // Paused: nothing is pulled.
    usleep(100000);
    EXPECT_EQ(pulls.load(), 0);
    AudioOutputPause(false);
    for (int waited = 0; pulls.load() < 3 && waited < 500; ++waited) usleep(10000);
    AudioOutputLock();
    int heldAt = pulls.load();
    usleep(60000);
    EXPECT_EQ(pulls.load(), heldAt) << "the lock keeps the pull function out";
    AudioOutputUnlock();
    AudioOutputClose();
    EXPECT_FALSE(AudioOutputIsOpen());
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    ASSERT_GE(bytes.size(), 3u * 1024 * 4);
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    const size_t frames = bytes.size() / 4;
    // While paused the device plays silence; then the pulled frames in order;
    // the buffer in flight when the device closes may come out silent.
    size_t first = 0;
    while (first < frames && samples[2 * first] == 0 && samples[2 * first + 1] == 0) ++first;
    size_t run = 0;
    while (first + run < frames && samples[2 * (first + run)] == std::int16_t(run + 1) &&
           samples[2 * (first + run) + 1] == std::int16_t(-int(run + 1)))
        ++run;
    EXPECT_GE(run, 3u * 1024 - 1);
    for (size_t i = first + run; i < frames; ++i) {
        ASSERT_EQ(samples[2 * i], 0) << "frame " << i;
        ASSERT_EQ(samples[2 * i + 1], 0) << "frame " << i;
    }
}

TEST(AudioOutput, NoDriverIsARefusalWithAReason) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    int next = 0;
    EXPECT_FALSE(AudioOutputOpen(48000, countingPull, &next));
    EXPECT_FALSE(AudioOutputIsOpen());
    EXPECT_NE(std::string(AudioOutputError()).find("no audio"), std::string::npos) << AudioOutputError();
    // Harmless without a device.
    AudioOutputPause(false);
    AudioOutputLock();
    AudioOutputUnlock();
    AudioOutputClose();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
