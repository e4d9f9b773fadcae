// The SjPCM stream: the ring's blocks and drops, the service playing what the
// guest enqueues through a stand-in device, the [Audio] settings, and hostile
// blocks against guest RAM with a guard page behind it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "plugins/platform/settings_store.h"
#include "plugins/sif/iop_modules.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/pcm_ring.h"
#include "plugins/sif/sjpcm_stream.h"
#include "plugins/sif/wav_capture.h"
#include "sif_test_support.h"

// The plugin's export the host calls at a program's start and stop.
extern "C" u32 NimbrelSetAudioOut(const char* path);

namespace sif_test {
namespace {

// Blocks are told apart by their samples: block b holds left b*1000 + i and
// right -(b*1000 + i).
struct TestBlock {
    std::vector<s16> left, right;
};
TestBlock makeBlock(int b, u32 frames) {
    TestBlock block;
    for (u32 i = 0; i < frames; ++i) {
        block.left.push_back(s16(b * 1000 + int(i)));
        block.right.push_back(s16(-(b * 1000 + int(i))));
    }
    return block;
}

std::vector<s16> pull(PcmRing& ring, u32 frames, u32* taken = nullptr, float gain = 1.0f) {
    std::vector<s16> out(frames * 2, 0x5555);
    u32 got = PcmRingPull(ring, out.data(), frames, gain);
    if (taken) *taken = got;
    return out;
}

PcmRing& freshRing() {
    static PcmRing ring;
    PcmRingClear(ring);
    return ring;
}

TEST(PcmRing, FramesComeOutInterleavedInOrderAcrossBlocksThenSilence) {
    PcmRing& ring = freshRing();
    TestBlock a = makeBlock(1, 3), b = makeBlock(2, 2);
    PcmRingPush(ring, a.left.data(), a.right.data(), 3);
    PcmRingPush(ring, b.left.data(), b.right.data(), 2);
    u32 taken = 0;
    std::vector<s16> out = pull(ring, 7, &taken);
    EXPECT_EQ(taken, 5u);
    EXPECT_EQ(out, (std::vector<s16>{1000, -1000, 1001, -1001, 1002, -1002, 2000, -2000, 2001, -2001, 0, 0, 0, 0}));
    EXPECT_EQ(ring.frameCount, 0u);
    EXPECT_EQ(ring.blockCount, 0u);
}

// Pushes of the given sizes, an optional pull in between, then what must be
// dropped and which frame plays next.
TEST(PcmRing, AnOverfullRingDropsWholeOldestBlocks) {
    const u32 full = PCM_RING_FRAMES;
    struct Case {
        const char* name;
        std::vector<u32> pushes;
        u32 pullAfterFirst;  // frames played after the first push
        u32 dropped;         // by the last push
        s16 nextLeft;        // first frame then played
    } cases[] = {
        {"exactly full: nothing dropped", {full / 2, full / 2}, 0, 0, 1000},
        {"one frame over drops the whole first block", {full / 2, full / 2, 1}, 0, full / 2, 2000},
        {"a big block drops several", {1000, 1000, 1000, full - 1500}, 0, 2000, 3000},
        {"a block of the whole ring drops all", {10, 20, full}, 0, 30, 3000},
        {"a playing block is finished, the next dropped", {1000, full - 1000, 401}, 400, full - 1000, 1400},
        {"a playing block alone in the way goes", {1000, full - 1}, 400, 600, 2000},
        {"a playing block is kept over several", {3000, 1000, 1000, full - 5000, 2500}, 500, 2000, 1500},
        {"after playing, room is found without a drop", {1000, full - 1000, 400}, 400, 0, 1400},
    };
    for (const Case& c : cases) {
        PcmRing& ring = freshRing();
        u32 dropped = 0;
        for (size_t p = 0; p < c.pushes.size(); ++p) {
            TestBlock block = makeBlock(int(p) + 1, c.pushes[p]);
            dropped = PcmRingPush(ring, block.left.data(), block.right.data(), c.pushes[p]);
            if (p == 0 && c.pullAfterFirst) pull(ring, c.pullAfterFirst);
        }
        EXPECT_EQ(dropped, c.dropped) << c.name;
        EXPECT_LE(ring.frameCount, full) << c.name;
        EXPECT_EQ(pull(ring, 1)[0], c.nextLeft) << c.name;
    }
}

// Whatever is dropped, the device hears whole blocks: the one playing to its
// end, then the start of a newer one.
TEST(PcmRing, DropsNeverCutTheBlockThatIsPlaying) {
    PcmRing& ring = freshRing();
    const u32 size = 900;  // under 1000, so that frames name their block
    u32 next = 1;
    TestBlock block = makeBlock(0, size);
    PcmRingPush(ring, block.left.data(), block.right.data(), size);
    std::vector<s16> heard;
    for (int turn = 0; turn < 200; ++turn) {
        // Three blocks in for every one played: the ring overruns all the time.
        for (int i = 0; i < 3; ++i, ++next) {
            TestBlock more = makeBlock(int(next % 30), size);
            PcmRingPush(ring, more.left.data(), more.right.data(), size);
        }
        std::vector<s16> out = pull(ring, 1024);
        for (size_t f = 0; f < out.size(); f += 2) heard.push_back(out[f]);
    }
    for (size_t f = 1; f < heard.size(); ++f) {
        const int offset = heard[f] % 1000, before = heard[f - 1] % 1000;
        // Within a block the offset counts up; a new block starts at 0 after the last frame of one.
        ASSERT_TRUE(offset == before + 1 || (offset == 0 && before == int(size) - 1)) << "frame " << f;
    }
}

TEST(PcmRing, RefusesEmptyAndOversizedBlocks) {
    PcmRing& ring = freshRing();
    std::vector<s16> samples(PCM_RING_FRAMES + 1, 7);
    EXPECT_EQ(PcmRingPush(ring, samples.data(), samples.data(), 0), 0u);
    EXPECT_EQ(PcmRingPush(ring, samples.data(), samples.data(), PCM_RING_FRAMES + 1), 0u);
    EXPECT_EQ(ring.frameCount, 0u);
    EXPECT_EQ(ring.blockCount, 0u);
}

TEST(PcmRing, WrapsRoundItsEndManyTimes) {
    PcmRing& ring = freshRing();
    // 7001 shares no factor with the ring: blocks straddle its end at every offset.
    const u32 size = 7001;
    for (int round = 0; round < 40; ++round) {
        TestBlock block = makeBlock(round % 30, size);
        PcmRingPush(ring, block.left.data(), block.right.data(), size);
        std::vector<s16> out = pull(ring, size);
        ASSERT_EQ(out[0], s16((round % 30) * 1000)) << round;
        ASSERT_EQ(out[2 * (size - 1) + 1], s16(-((round % 30) * 1000 + int(size) - 1))) << round;
    }
}

TEST(PcmRing, GainScalesAndClips) {
    PcmRing& ring = freshRing();
    std::vector<s16> left{1000, 32767, -32768}, right{-1000, 20000, 100};
    PcmRingPush(ring, left.data(), right.data(), 3);
    EXPECT_EQ(pull(ring, 1, nullptr, 0.5f), (std::vector<s16>{500, -500}));
    EXPECT_EQ(pull(ring, 2, nullptr, 2.0f), (std::vector<s16>{32767, 32767, -32768, 200}));
}

using SjpcmTest = SifTest;

constexpr u32 LEFT_ADDRESS = 0x100000;
constexpr u32 RIGHT_ADDRESS = 0x140000;

void putSamples(u32 address, const std::vector<s16>& samples) {
    PutGuestBytes(address, std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2));
}

u32 enqueue(u32 left, u32 right, u32 size) {
    return CallService(RPC_0B001337_SjPCM, 6, Send().Word(left).Word(right).Word(size).Word(0));
}

// The emulated clock the tests tell the stream, in bus cycles.
u64 testClock;
void startClock() {
    testClock = 1000000;
    SjpcmAdvanceTime(testClock);
}
void advanceCycles(u64 cycles) { SjpcmAdvanceTime(testClock += cycles); }
void advanceFrames(u64 frames) { advanceCycles(frames * BUS_CYCLES_PER_PCM_FRAME); }

u32 buffered() { return CallService(RPC_0B001337_SjPCM, 16); }
u32 available() { return CallService(RPC_0B001337_SjPCM, 9); }

std::vector<s16> pullStream(u32 frames) {
    std::vector<s16> out(frames * 2, 0x5555);
    SjpcmPull(out.data(), int(frames), nullptr);
    return out;
}

std::string enqueueLine(u32 left, u32 right, s32 size) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "[RPC:sjpcm] SjPCM_Enqueue(left=0x%08X, right=0x%08X, size=%d, wait=0) DUMMY\n", left, right, size);
    return line;
}

// The device hears what the stream consumed, once the handoff holds a prefill:
// both channels interleaved, at the program's volume as it was when consumed.
TEST_F(SjpcmTest, TheGuestsBlocksPlayInterleavedAtTheVolumeItSets) {
    EXPECT_EQ(CallService(RPC_0B001337_SjPCM, 2, Send().Word(0)), 1u);
    EXPECT_EQ(Audio().opens, 1);
    EXPECT_EQ(Audio().sampleRate, 48000);
    EXPECT_TRUE(Audio().paused);
    CallService(RPC_0B001337_SjPCM, 3);
    EXPECT_FALSE(Audio().paused);
    startClock();

    putSamples(LEFT_ADDRESS, {100, 200, 300});
    putSamples(RIGHT_ADDRESS, {-100, -200, -300});
    enqueue(LEFT_ADDRESS, RIGHT_ADDRESS, 3);
    // Uncached and mirrored addresses reach the same RAM.
    enqueue(LEFT_ADDRESS | 0x20000000, RIGHT_ADDRESS | 0x20000000, 1);
    advanceFrames(4);
    CallService(RPC_0B001337_SjPCM, 5, Send().Word(SJPCM_VOLUME_FULL / 2 + 1));
    enqueue(LEFT_ADDRESS, RIGHT_ADDRESS, 1);
    advanceFrames(1);
    // Volumes past full are full.
    CallService(RPC_0B001337_SjPCM, 5, Send().Word(0xFFFFFFFF));
    std::vector<s16> filler(HANDOFF_PREFILL, 7);
    putSamples(LEFT_ADDRESS + 0x1000, filler);
    enqueue(LEFT_ADDRESS + 0x1000, LEFT_ADDRESS + 0x1000, HANDOFF_PREFILL);
    advanceFrames(HANDOFF_PREFILL);
    EXPECT_EQ(pullStream(6), (std::vector<s16>{100, -100, 200, -200, 300, -300, 100, -100, 50, -50, 7, 7}));
    EXPECT_EQ(Audio().locks, 0);

    CallService(RPC_0B001337_SjPCM, 4);
    EXPECT_TRUE(Audio().paused);
    CallService(RPC_0B001337_SjPCM, 8);
    EXPECT_EQ(Audio().closes, 1);
    EXPECT_FALSE(Audio().open);
    EXPECT_EQ(Audio().locks, 0);
}

// What SjPCM_Buffered and SjPCM_Available answer as emulated time goes by:
// 48,000 frames an emulated second (3,072 bus cycles each, the rest carried
// over), only while the stream plays.
TEST_F(SjpcmTest, TheBufferEmptiesAtFortyEightThousandFramesAnEmulatedSecond) {
    const u32 full = PCM_RING_FRAMES;
    const u64 second = 147456000;
    struct Step {
        const char* name;
        u32 call;       // 0: advance the clock by cycles; else the SjPCM function
        u64 cycles;
        u32 buffered;   // answers afterwards
    } steps[] = {
        {"a whole ring, not yet playing", 0, second, full},
        {"play", 3, 0, full},
        {"a cycle short of a frame", 0, 3071, full},
        {"the last cycle of it", 0, 1, full - 1},
        {"a tenth of a second", 0, second / 10, full - 1 - 4800},
        {"half a frame", 0, 1536, full - 4801},
        {"the other half", 0, 1536, full - 4802},
        {"paused", 4, 0, full - 4802},
        {"time goes by while paused", 0, second, full - 4802},
        {"played again", 3, 0, full - 4802},
        {"the clock goes back: a new machine, nothing consumed", 0, 0, full - 4802},
        {"a frame after it", 0, 3072, full - 4803},
        {"a day later: empty", 0, second * 86400, 0},
        {"cleared", 7, 0, 0},
        {"quit", 8, 0, 0},
    };
    std::vector<s16> samples(full, 1);
    putSamples(LEFT_ADDRESS, samples);
    CallService(RPC_0B001337_SjPCM, 2, Send().Word(0));
    startClock();
    enqueue(LEFT_ADDRESS, LEFT_ADDRESS, full);
    for (const Step& step : steps) {
        if (step.call) {
            CallService(RPC_0B001337_SjPCM, step.call);
        } else if (std::string(step.name).find("goes back") != std::string::npos) {
            testClock = 5;
            advanceCycles(0);
        } else {
            advanceCycles(step.cycles);
        }
        EXPECT_EQ(buffered(), step.buffered) << step.name;
        EXPECT_EQ(available(), step.call == 8 ? 0 : full - step.buffered) << step.name;
    }
}

// The plugin's export the host calls on the guest's IOP reset.
extern "C" void SetRPCVersion(const char* text);

void loadModule(const char* path) { CallService(RPC_80000006_LoadFile, 0, Send().Text(8, path)); }

// The earlier SjPCM library binds 0x0B0110C5, the AmigaMod player's id: once
// its module is loaded, calls there are SjPCM's, until the IOP is reset.
TEST_F(SjpcmTest, TheEarlierLibrarysModuleMakesTheAmigaModIdSjpcm) {
    const std::string amigamodLine = "[RPC:amigamod] <2> function is not implemented\n";
    struct Case {
        const char* module;
        bool sjpcm;
    } cases[] = {
        {"host:SJPCM.IRX", true},      {"cdrom0:\\IRX\\SJPCM.IRX;1", true}, {"host0:/modules/sjpcm.irx", true},
        {"host:AMIGAMOD.IRX", false},  {"host:SJPCMX.IRX", false},         {"host:SJPCM/OTHER.IRX", false},
        {"rom0:LIBSD", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        IopModulesReset();
        SjpcmReset();
        loadModule(c.module);
        LogLines().clear();
        int opens = Audio().opens;
        u32 answer = CallService(RPC_0B0110C5_AmigaMod, 2, Send().Word(0));
        ASSERT_FALSE(LogLines().empty());
        if (c.sjpcm) {
            EXPECT_EQ(answer, 1u);
            EXPECT_EQ(LogLines()[0], "[RPC:sjpcm] SjPCM_Init(0)\n");
            EXPECT_EQ(Audio().opens, opens + 1);
        } else {
            EXPECT_EQ(Audio().opens, opens);
            EXPECT_EQ(answer, UNTOUCHED);
            EXPECT_EQ(LogLines()[0], amigamodLine);
        }
    }
    loadModule("host:SJPCM.IRX");
    SetRPCVersion(nullptr);  // the IOP reset unloads it
    LogLines().clear();
    CallService(RPC_0B0110C5_AmigaMod, 2, Send().Word(0));
    EXPECT_EQ(LogLines().back(), amigamodLine);
}

TEST_F(SjpcmTest, AnOverrunDropsTheOldestAudioAndSaysSoOncePerStream) {
    const u32 block = 9600;  // a fifth of a second
    std::vector<s16> samples(block, 1);
    putSamples(LEFT_ADDRESS, samples);
    putSamples(RIGHT_ADDRESS, samples);
    const std::string overrun =
        "[RPC:sjpcm] stream overrun: the oldest 9600 samples were dropped (reported once per stream)\n";
    for (int stream = 0; stream < 2; ++stream) {
        CallService(RPC_0B001337_SjPCM, 2, Send().Word(0));
        LogLines().clear();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(enqueue(LEFT_ADDRESS, RIGHT_ADDRESS, block), UNTOUCHED);
        }
        std::vector<std::string> expected;
        for (int i = 0; i < 6; ++i) {
            expected.push_back(enqueueLine(LEFT_ADDRESS, RIGHT_ADDRESS, block));
            if (i == 2) expected.push_back(overrun);
        }
        EXPECT_EQ(LogLines(), expected) << "stream " << stream;
        EXPECT_EQ(SjpcmStream.ring.frameCount, 2 * block) << "stream " << stream;
        EXPECT_EQ(available(), PCM_RING_FRAMES - 2 * block);
        EXPECT_EQ(buffered(), 2 * block);
    }
}

// Without a device the stream still plays in emulated time, unheard.
TEST_F(SjpcmTest, WithoutADeviceTheStreamRunsSilentlyWithOneLine) {
    Audio().openSucceeds = false;
    putSamples(LEFT_ADDRESS, std::vector<s16>(1000, 3));
    EXPECT_EQ(CallService(RPC_0B001337_SjPCM, 2, Send().Word(1)), 1u);
    startClock();
    for (int i = 0; i < 4; ++i) enqueue(LEFT_ADDRESS, LEFT_ADDRESS, 1000);
    CallService(RPC_0B001337_SjPCM, 3);
    EXPECT_EQ(LogLines()[0], "[RPC:sjpcm] SjPCM_Init(1)\n");
    EXPECT_EQ(LogLines()[1], "[RPC:sjpcm] no audio device (no sound card): the stream runs silently\n");
    EXPECT_EQ(LogLines().size(), 7u);  // Init, the device line, four enqueues, Play
    EXPECT_EQ(SjpcmStream.ring.frameCount, 4000u);
    advanceFrames(3500);
    EXPECT_EQ(SjpcmStream.ring.frameCount, 500u);
    EXPECT_EQ(PcmHandoffHeld(SjpcmHandoff), 0u);
}

// Writes the [Audio] group, starts a stream, and says what came of it.
struct AudioSettingsCase {
    const char* name;
    const char* keyFile;  // nullptr: no file
    const char* noAudio;  // the variable's value (set by hand), nullptr: unset
    bool hostOff;         // the host called NimbrelSetAudioOff (--no-audio)
    bool opens;
    s16 played;  // what a sample of 1000 at full guest volume becomes
};

TEST_F(SjpcmTest, TheAudioSettingsAndNoAudioChooseWhetherAndHowLoud) {
    const AudioSettingsCase cases[] = {
        {"no file: on at full volume", nullptr, nullptr, false, true, 1000},
        {"volume 25", "[Audio]\nEnabled=1\nVolume=25\n", nullptr, false, true, 250},
        {"volume past 100 is 100", "[Audio]\nVolume=400\n", nullptr, false, true, 1000},
        {"garbage keeps the defaults", "[Audio]\nEnabled=yes\nVolume=-3\n", nullptr, false, true, 1000},
        {"off", "[Audio]\nEnabled=0\n", nullptr, false, false, 0},
        {"the variable", nullptr, "1", false, false, 0},
        {"the variable wins over the file", "[Audio]\nEnabled=1\n", "1", false, false, 0},
        {"a variable of 0 leaves it on", nullptr, "0", false, true, 1000},
        {"--no-audio", nullptr, nullptr, true, false, 0},
        {"--no-audio wins over the file", "[Audio]\nEnabled=1\n", nullptr, true, false, 0},
    };
    char* path = SettingsStorePath(NIMBREL_SETTINGS_FILE);
    std::string file = path;
    SettingsStoreFreePath(path);
    putSamples(LEFT_ADDRESS, std::vector<s16>(HANDOFF_PREFILL, 1000));
    for (const AudioSettingsCase& c : cases) {
        std::remove(file.c_str());
        if (c.keyFile) {
            std::string folder = file.substr(0, file.rfind('/'));
            std::string command = "mkdir -p '" + folder + "'";
            ASSERT_EQ(std::system(command.c_str()), 0);
            std::ofstream(file) << c.keyFile;
        }
        if (c.noAudio) setenv(NO_AUDIO_VARIABLE, c.noAudio, 1);
        if (c.hostOff) NimbrelSetAudioOff();
        Audio() = FakeAudio{};
        LogLines().clear();
        CallService(RPC_0B001337_SjPCM, 2, Send().Word(0));
        CallService(RPC_0B001337_SjPCM, 3);
        startClock();
        enqueue(LEFT_ADDRESS, LEFT_ADDRESS, HANDOFF_PREFILL);
        advanceFrames(HANDOFF_PREFILL);
        unsetenv(NO_AUDIO_VARIABLE);
        SjpcmAudioOff = false;
        EXPECT_EQ(Audio().opens, c.opens ? 1 : 0) << c.name;
        EXPECT_EQ(pullStream(1)[0], c.played) << c.name;
        if (!c.opens) {
            EXPECT_EQ(LogLines()[1], "[RPC:sjpcm] audio is off: the stream runs silently\n") << c.name;
        }
        SjpcmReset();
    }
    std::remove(file.c_str());
}

// Blocks that would reach past the store end at its last byte: with the guard
// page behind it, a single byte read too far ends the test run.
TEST_F(SjpcmTest, HostileBlocksAreRefusedWithALineAndReadNothingOutsideRam) {
    const u32 end = GUEST_RAM_SIZE;
    const std::string past = "[RPC:sjpcm] SjPCM_Enqueue: a channel of %d samples runs past main RAM, block ignored\n";
    auto pastLine = [&](s32 size) {
        char line[160];
        std::snprintf(line, sizeof line, past.c_str(), size);
        return std::string(line);
    };
    struct Case {
        const char* name;
        u32 left, right, size;
        std::string line;  // "" = accepted
        u32 frames;        // held afterwards
    } cases[] = {
        {"left ends at the last byte", end - 8, LEFT_ADDRESS, 4, "", 4},
        {"left one sample past", end - 6, LEFT_ADDRESS, 4, pastLine(4), 0},
        {"right one byte past", LEFT_ADDRESS, end - 7, 4, pastLine(4), 0},
        {"uncached alias past the end", LEFT_ADDRESS, 0x21FFFFFE, 2, pastLine(2), 0},
        {"address far above RAM wraps to its end", 0xFFFFFFFE, LEFT_ADDRESS, 1, "", 1},
        {"address far above RAM, too long", 0xFFFFFFFE, LEFT_ADDRESS, 2, pastLine(2), 0},
        {"a whole ring at the very end", end - 2 * PCM_RING_FRAMES, end - 2 * PCM_RING_FRAMES, PCM_RING_FRAMES, "",
         PCM_RING_FRAMES},
        {"more than the ring holds", LEFT_ADDRESS, RIGHT_ADDRESS, PCM_RING_FRAMES + 1,
         "[RPC:sjpcm] SjPCM_Enqueue: 24001 samples are more than the stream holds (24000), block ignored\n", 0},
        {"huge size", LEFT_ADDRESS, RIGHT_ADDRESS, 0x7FFFFFFF,
         "[RPC:sjpcm] SjPCM_Enqueue: 2147483647 samples are more than the stream holds (24000), block ignored\n", 0},
        {"negative size", LEFT_ADDRESS, RIGHT_ADDRESS, 0x80000000,
         "[RPC:sjpcm] SjPCM_Enqueue: size -2147483648 is negative, block ignored\n", 0},
        {"size 0 is nothing to play", LEFT_ADDRESS, RIGHT_ADDRESS, 0, "", 0},
    };
    for (const Case& c : cases) {
        CallService(RPC_0B001337_SjPCM, 2, Send().Word(0));
        LogLines().clear();
        enqueue(c.left, c.right, c.size);
        std::vector<std::string> expected{enqueueLine(c.left, c.right, s32(c.size))};
        if (!c.line.empty()) expected.push_back(c.line);
        EXPECT_EQ(LogLines(), expected) << c.name;
        EXPECT_EQ(SjpcmStream.ring.frameCount, c.frames) << c.name;
    }
}

TEST_F(SjpcmTest, CallsBeforeInitTouchNoDevice) {
    putSamples(LEFT_ADDRESS, {5});
    enqueue(LEFT_ADDRESS, LEFT_ADDRESS, 1);
    enqueue(GUEST_RAM_SIZE - 1, LEFT_ADDRESS, 0x7FFFFFFF);
    CallService(RPC_0B001337_SjPCM, 3);
    CallService(RPC_0B001337_SjPCM, 5, Send().Word(5));
    CallService(RPC_0B001337_SjPCM, 7);
    CallService(RPC_0B001337_SjPCM, 8);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              enqueueLine(LEFT_ADDRESS, LEFT_ADDRESS, 1),
                              "[RPC:sjpcm] SjPCM_Enqueue before SjPCM_Init: block ignored\n",
                              enqueueLine(GUEST_RAM_SIZE - 1, LEFT_ADDRESS, 0x7FFFFFFF),
                              "[RPC:sjpcm] SjPCM_Enqueue before SjPCM_Init: block ignored\n",
                              "[RPC:sjpcm] SjPCM_Play() DUMMY\n",
                              "[RPC:sjpcm] SjPCM_Setvol(0x00000005) DUMMY\n",
                              "[RPC:sjpcm] SjPCM_Clearbuff() DUMMY\n",
                              "[RPC:sjpcm] SjPCM_Quit() DUMMY\n",
                          }));
    EXPECT_EQ(Audio().opens, 0);
    EXPECT_EQ(SjpcmStream.ring.frameCount, 0u);
    EXPECT_EQ(pullStream(1), (std::vector<s16>{0, 0}));
}

// A WAV file as written: the header's fields, and the samples after it.
struct WavFile {
    std::string bytes;
    u32 le32(size_t at) const {
        return u32(u8(bytes[at])) | u32(u8(bytes[at + 1])) << 8 | u32(u8(bytes[at + 2])) << 16 |
               u32(u8(bytes[at + 3])) << 24;
    }
    u32 le16(size_t at) const { return u32(u8(bytes[at])) | u32(u8(bytes[at + 1])) << 8; }
    std::vector<s16> samples() const {
        std::vector<s16> out;
        for (size_t at = 44; at + 1 < bytes.size(); at += 2) out.push_back(s16(le16(at)));
        return out;
    }
};
WavFile readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::string(std::istreambuf_iterator<char>(in), {})};
}

// The canonical header of 16-bit stereo at 48 kHz, sized for the frames in the file.
void expectWavHeader(const WavFile& wav, u32 frames) {
    ASSERT_GE(wav.bytes.size(), 44u);
    EXPECT_EQ(wav.bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.le32(4), 36 + frames * 4);
    EXPECT_EQ(wav.bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.le32(16), 16u);
    EXPECT_EQ(wav.le16(20), 1u);
    EXPECT_EQ(wav.le16(22), 2u);
    EXPECT_EQ(wav.le32(24), 48000u);
    EXPECT_EQ(wav.le32(28), 192000u);
    EXPECT_EQ(wav.le16(32), 4u);
    EXPECT_EQ(wav.le16(34), 16u);
    EXPECT_EQ(wav.bytes.substr(36, 4), "data");
    EXPECT_EQ(wav.le32(40), frames * 4);
    EXPECT_EQ(wav.bytes.size(), 44 + size_t(frames) * 4);
}

// The capture holds exactly what was consumed, at the program's volume: the
// silence where the stream ran dry between frames, but none before its first
// frame or after its last (that is when the program started and stopped).
// No device is needed for it.
TEST_F(SjpcmTest, TheCaptureHoldsWhatWasConsumedWithItsGapsButNotItsEdges) {
    const std::string folder = MakeTempFolder();
    const std::string path = folder + "/sound.wav";
    ASSERT_EQ(NimbrelSetAudioOut(path.c_str()), 1u);
    Audio().openSucceeds = false;
    putSamples(LEFT_ADDRESS, {1000, 2000, 3000, 4000});
    putSamples(RIGHT_ADDRESS, {-1000, -2000, -3000, -4000});

    CallService(RPC_0B001337_SjPCM, 2, Send().Word(0));
    CallService(RPC_0B001337_SjPCM, 3);
    startClock();
    advanceFrames(100);  // nothing yet: no leading silence
    enqueue(LEFT_ADDRESS, RIGHT_ADDRESS, 3);
    advanceFrames(5);  // three frames, then two lacking
    CallService(RPC_0B001337_SjPCM, 5, Send().Word(SJPCM_VOLUME_FULL / 2 + 1));
    enqueue(LEFT_ADDRESS + 6, RIGHT_ADDRESS + 6, 1);
    advanceFrames(50);  // a frame at half, then the stream's tail
    CallService(RPC_0B001337_SjPCM, 8);
    // A stream that ends leaves a complete file, though the run goes on.
    expectWavHeader(readWav(path), 6);
    // A second stream in the same run follows on, without the gap between.
    CallService(RPC_0B001337_SjPCM, 2, Send().Word(0));
    enqueue(LEFT_ADDRESS, RIGHT_ADDRESS, 2);
    advanceFrames(10);  // not playing yet
    CallService(RPC_0B001337_SjPCM, 3);
    advanceFrames(2);
    ASSERT_EQ(NimbrelSetAudioOut(nullptr), 1u);

    const WavFile wav = readWav(path);
    expectWavHeader(wav, 8);
    EXPECT_EQ(wav.samples(), (std::vector<s16>{1000, -1000, 2000, -2000, 3000, -3000, 0, 0, 0, 0, 2000, -2000, 1000,
                                               -1000, 2000, -2000}));
    std::filesystem::remove_all(folder);
}

// Emulation far ahead of the device (nothing pulls): the device is handed
// whole blocks up to its latency limit and misses the rest, while the program
// sees its buffer play at the emulated rate and the capture gets every frame.
// A stream that runs dry in emulated time is silence on the device, not a repeat.
TEST_F(SjpcmTest, TheDeviceMissesWhatItCannotKeepUpWithAndNothingElseDoes) {
    const std::string folder = MakeTempFolder();
    const std::string path = folder + "/sound.wav";
    ASSERT_EQ(NimbrelSetAudioOut(path.c_str()), 1u);
    const u32 block = 2400;
    putSamples(LEFT_ADDRESS, std::vector<s16>(block, 9));
    CallService(RPC_0B001337_SjPCM, 2, Send().Word(0));
    CallService(RPC_0B001337_SjPCM, 3);
    startClock();
    for (int b = 0; b < 20; ++b) {
        enqueue(LEFT_ADDRESS, LEFT_ADDRESS, block);
        advanceFrames(block);
        EXPECT_EQ(buffered(), 0u) << "block " << b;
        EXPECT_LE(PcmHandoffHeld(SjpcmHandoff), HANDOFF_LATENCY_LIMIT + block) << "block " << b;
    }
    EXPECT_GE(PcmHandoffHeld(SjpcmHandoff), HANDOFF_LATENCY_LIMIT);
    EXPECT_EQ(PcmHandoffHeld(SjpcmHandoff) % block, 0u) << "whole blocks only";

    std::vector<s16> heard = pullStream(PcmHandoffHeld(SjpcmHandoff));
    EXPECT_EQ(heard, std::vector<s16>(heard.size(), 9));
    advanceFrames(1000);  // run dry
    EXPECT_EQ(pullStream(1000), std::vector<s16>(2000, 0));
    ASSERT_EQ(NimbrelSetAudioOut(nullptr), 1u);
    expectWavHeader(readWav(path), 20 * block);
    std::filesystem::remove_all(folder);
}

// The header is brought up to date at every tenth of a second written, so a
// run killed outright leaves a file that plays to there; closing writes the rest.
TEST_F(SjpcmTest, TheCaptureFileIsAValidWavFileWhileItGrows) {
    const std::string folder = MakeTempFolder();
    const std::string path = folder + "/sound.wav";
    ASSERT_EQ(NimbrelSetAudioOut(path.c_str()), 1u);
    expectWavHeader(readWav(path), 0);
    std::vector<s16> frames(2 * (WAV_CAPTURE_BUFFER_FRAMES + 10), 5);
    WavCaptureAppend(frames.data(), WAV_CAPTURE_BUFFER_FRAMES + 10);
    expectWavHeader(readWav(path), WAV_CAPTURE_BUFFER_FRAMES);
    // A new start writes the file afresh.
    ASSERT_EQ(NimbrelSetAudioOut(path.c_str()), 1u);
    WavCaptureAppend(nullptr, 3);
    ASSERT_EQ(NimbrelSetAudioOut(nullptr), 1u);
    expectWavHeader(readWav(path), 3);
    EXPECT_EQ(NimbrelSetAudioOut((folder + "/no/such/folder.wav").c_str()), 0u);
    EXPECT_FALSE(WavCaptureActive());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace sif_test
