// The handoff between the emulated-time stream and the device's thread: the
// prefill, whole blocks dropped for a device that lags behind, the repeat that
// covers a writer too slow, the play-out at the end, and the two threads at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "plugins/sif/pcm_handoff.h"

namespace {

PcmHandoff& freshHandoff() {
    static PcmHandoff handoff;
    PcmHandoffReset(handoff);
    return handoff;
}

// Frames numbered from first: left n, right -n (wrapping in 16 bits).
std::vector<s16> numbered(u32 first, u32 count) {
    std::vector<s16> frames;
    for (u32 i = 0; i < count; ++i) {
        frames.push_back(s16(first + i));
        frames.push_back(s16(-s16(first + i)));
    }
    return frames;
}

// A 440 Hz sine at 48 kHz from frame first on, in both channels.
std::vector<s16> sine(u32 first, u32 count) {
    std::vector<s16> frames;
    for (u32 i = 0; i < count; ++i) {
        s16 value = s16(std::lround(12000.0 * std::sin(2.0 * M_PI * 440.0 * double(first + i) / 48000.0)));
        frames.push_back(value);
        frames.push_back(value);
    }
    return frames;
}

std::vector<s16> read(PcmHandoff& handoff, u32 count, float gain = 1.0f) {
    std::vector<s16> out(count * 2, 0x5555);
    PcmHandoffRead(handoff, out.data(), count, gain);
    return out;
}

u32 write(PcmHandoff& handoff, const std::vector<s16>& frames, bool startsBlock = true) {
    return PcmHandoffWrite(handoff, frames.data(), u32(frames.size() / 2), startsBlock);
}

bool silent(const std::vector<s16>& frames) {
    for (s16 sample : frames)
        if (sample) return false;
    return true;
}

TEST(PcmHandoff, TheDeviceStartsOnceAPrefillIsHeldThenPlaysInOrderAtItsGain) {
    PcmHandoff& handoff = freshHandoff();
    write(handoff, numbered(1, HANDOFF_PREFILL - 1));
    EXPECT_TRUE(silent(read(handoff, 256))) << "before the prefill the device waits in silence";
    EXPECT_EQ(PcmHandoffHeld(handoff), HANDOFF_PREFILL - 1);
    write(handoff, numbered(HANDOFF_PREFILL, 1), false);
    std::vector<s16> out = read(handoff, 3, 0.5f);
    EXPECT_EQ(out, (std::vector<s16>{0, 0, 1, -1, 1, -1}));  // 1 and 2 and 3 at half
    out = read(handoff, HANDOFF_PREFILL - 3);
    EXPECT_EQ(out, numbered(4, HANDOFF_PREFILL - 3));
    EXPECT_EQ(PcmHandoffHeld(handoff), 0u);
}

// Blocks written without the device reading: which frames it is handed.
TEST(PcmHandoff, ADeviceTooFarBehindMissesWholeBlocksNotPartsOfThem) {
    const u32 limit = HANDOFF_LATENCY_LIMIT;
    struct Case {
        const char* name;
        std::vector<u32> blocks;  // frames of each block, written in two halves
        u32 held;                 // frames handed over in the end
    } cases[] = {
        {"up to the limit, every block", {limit / 2, limit / 2 - 1, 1}, limit},
        {"a block started under the limit goes whole, past it", {limit - 1, 1000}, limit + 999},
        {"blocks that start at the limit are dropped whole", {limit, 1000, 7}, limit},
        {"the largest block, started just under the limit", {limit - 1, PCM_RING_FRAMES}, limit - 1 + PCM_RING_FRAMES},
    };
    for (const Case& c : cases) {
        PcmHandoff& handoff = freshHandoff();
        u32 first = 0;
        for (u32 block : c.blocks) {
            write(handoff, numbered(first, block / 2), true);
            write(handoff, numbered(first + block / 2, block - block / 2), false);
            first += block;
        }
        EXPECT_EQ(PcmHandoffHeld(handoff), c.held) << c.name;
    }
    // Once the device has caught up, blocks are taken again.
    PcmHandoff& handoff = freshHandoff();
    write(handoff, numbered(0, limit));
    EXPECT_EQ(write(handoff, numbered(limit, 100)), 0u);
    read(handoff, limit);
    EXPECT_EQ(write(handoff, numbered(limit + 100, 100)), 100u);
}

// A writer too slow: the device repeats what it last played, back and forth,
// with no jump bigger than the wave's own steps, fading out to silence; it
// then waits for a prefill before it plays again.
TEST(PcmHandoff, AStarvedDeviceRepeatsWithoutAJumpThenFadesOut) {
    PcmHandoff& handoff = freshHandoff();
    const u32 played = HANDOFF_PREFILL + 100;
    write(handoff, sine(0, played));
    std::vector<s16> heard;
    for (u32 got = 0; got < played + HANDOFF_REPEAT_LIMIT + 2048; got += 1024) {
        std::vector<s16> out = read(handoff, 1024);
        heard.insert(heard.end(), out.begin(), out.end());
    }
    // The sine's largest step between frames, and a little for rounding.
    const int wavesStep = int(std::ceil(12000.0 * 2.0 * M_PI * 440.0 / 48000.0)) + 2;
    for (size_t f = 2; f < heard.size(); f += 2) {
        ASSERT_LE(std::abs(heard[f] - heard[f - 2]), wavesStep) << "frame " << f / 2;
    }
    // Sound for the whole repeat (the sine's zero crossings aside), then silence.
    u32 silentFrames = 0;
    for (u32 f = played; f < played + HANDOFF_REPEAT_LIMIT * 9 / 10; ++f) silentFrames += heard[f * 2] == 0;
    EXPECT_LT(silentFrames, 100u);
    EXPECT_TRUE(silent(std::vector<s16>(heard.begin() + (played + HANDOFF_REPEAT_LIMIT) * 2, heard.end())));
    // Fewer than a prefill does not start it again.
    write(handoff, sine(played, 1000));
    EXPECT_TRUE(silent(read(handoff, 500)));
    write(handoff, sine(played + 1000, HANDOFF_PREFILL), false);
    EXPECT_EQ(read(handoff, 2), sine(played, 2));
}

// A frame short of a whole read: what there is, then the repeat from the last frame.
TEST(PcmHandoff, AShortReadRepeatsFromItsLastFrame) {
    PcmHandoff& handoff = freshHandoff();
    write(handoff, numbered(1, HANDOFF_PREFILL + 3));
    read(handoff, HANDOFF_PREFILL);
    std::vector<s16> out = read(handoff, 6);
    // Frames HANDOFF_PREFILL+1..+3, then the last three backwards (the last
    // held once more), the fade already begun (a sample off at most).
    const s16 last = s16(HANDOFF_PREFILL + 3);
    std::vector<s16> left;
    for (size_t f = 0; f < out.size(); f += 2) left.push_back(out[f]);
    EXPECT_EQ(left[0], last - 2);
    EXPECT_EQ(left[2], last);
    EXPECT_NEAR(left[3], last, 1);
    EXPECT_NEAR(left[4], last - 1, 1);
    EXPECT_NEAR(left[5], last - 2, 1);
}

TEST(PcmHandoff, AtTheEndWhatIsHeldPlaysOutThenSilenceWithoutARepeat) {
    PcmHandoff& handoff = freshHandoff();
    write(handoff, numbered(1, 100));  // under the prefill
    PcmHandoffEnd(handoff);
    std::vector<s16> out = read(handoff, 300);
    EXPECT_EQ(std::vector<s16>(out.begin(), out.begin() + 200), numbered(1, 100));
    EXPECT_TRUE(silent(std::vector<s16>(out.begin() + 200, out.end())));
    EXPECT_EQ(PcmHandoffHeld(handoff), 0u);
}

// The emulation thread writes numbered frames while the device's thread reads
// them, each side waiting only so that nothing is dropped or repeated: every
// frame arrives once, in order, never torn or stale.
TEST(PcmHandoff, TwoThreadsShareItWithoutALock) {
    PcmHandoff& handoff = freshHandoff();
    constexpr u32 BLOCK = 800, BLOCKS = 3000, READ = 512;
    std::thread writer([&] {
        for (u32 b = 0; b < BLOCKS; ++b) {
            while (PcmHandoffHeld(handoff) + BLOCK >= HANDOFF_LATENCY_LIMIT) std::this_thread::yield();
            std::vector<s16> block = numbered(b * BLOCK, BLOCK);
            ASSERT_EQ(PcmHandoffWrite(handoff, block.data(), BLOCK / 2, true), BLOCK / 2);
            ASSERT_EQ(PcmHandoffWrite(handoff, block.data() + BLOCK, BLOCK / 2, false), BLOCK / 2);
        }
        PcmHandoffEnd(handoff);
    });
    u32 next = 0;
    while (next < BLOCKS * BLOCK) {
        const u32 held = PcmHandoffHeld(handoff);
        if (held < (next ? READ : HANDOFF_PREFILL) && !handoff.ending.load()) {
            std::this_thread::yield();
            continue;
        }
        const u32 count = held < READ ? held : READ;
        std::vector<s16> out = read(handoff, count);
        ASSERT_EQ(out, numbered(next, count)) << "from frame " << next;
        next += count;
    }
    writer.join();
}

}  // namespace
