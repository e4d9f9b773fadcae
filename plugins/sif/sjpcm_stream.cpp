// The SjPCM stream: guest blocks copied into the ring, consumed in emulated
// time, captured and handed to the device.
#include "plugins/sif/sjpcm_stream.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "plugins/platform/settings_store.h"
#include "plugins/sif/nimbrel_host.h"
#include "plugins/sif/wav_capture.h"

const SjpcmOutputTable SJPCM_DEVICE_OUTPUT = {AudioOutputOpen,  AudioOutputClose,  AudioOutputPause,
                                              AudioOutputLock, AudioOutputUnlock, AudioOutputError};
SjpcmOutputTable SjpcmOutput = SJPCM_DEVICE_OUTPUT;
SjpcmStreamRecord SjpcmStream;
PcmHandoff SjpcmHandoff;
bool SjpcmAudioOff = false;

namespace {

// One block's channels on their way from guest RAM to the ring (guest
// addresses need not be aligned for s16).
s16 leftBlock[PCM_RING_FRAMES];
s16 rightBlock[PCM_RING_FRAMES];

// Frames consumed at a time: the ring's frames on their way out, scaled.
constexpr u32 CONSUME_CHUNK = 1024;
s16 consumed[CONSUME_CHUNK * 2];

bool noAudioRequested() {
    if (SjpcmAudioOff) return true;
    const char* value = std::getenv(NO_AUDIO_VARIABLE);
    return value && *value && std::strcmp(value, "0") != 0;
}

// Both channels lie wholly inside main RAM, or nothing is read.
bool copyChannel(u32 address, u32 size, s16* target) {
    GuestBlock block = GuestBlockAt(address);
    if (BlockRoom(block, 0) < size * 2) return false;
    BlockCopyOut(block, 0, target, size * 2);
    return true;
}

// The device's thread reads the handoff until the device is closed: only then
// may it start afresh.
void stopDevice() {
    if (!SjpcmStream.audible) return;
    SjpcmOutput.Close();
    SjpcmStream.audible = false;
    PcmHandoffReset(SjpcmHandoff);
}

// Quitting a playing stream lets the device play out what it was handed
// (at most the handoff's latency limit and a block), so that a run that
// streams ahead of real time and then quits is heard to its end.
constexpr int DRAIN_POLL_MICROSECONDS = 10000;
constexpr int DRAIN_POLLS = int((HANDOFF_LATENCY_LIMIT + PCM_RING_FRAMES) * 100 / PCM_RATE) + 10;

void drainDevice() {
    if (!SjpcmStream.audible || !SjpcmStream.playing) return;
    PcmHandoffEnd(SjpcmHandoff);
    for (int poll = 0; poll < DRAIN_POLLS && PcmHandoffHeld(SjpcmHandoff); ++poll) usleep(DRAIN_POLL_MICROSECONDS);
}

void resetStream() {
    stopDevice();
    SjpcmStream.initialised = false;
    SjpcmStream.playing = false;
    SjpcmStream.dropReported = false;
    SjpcmStream.begun = false;
    SjpcmStream.guestVolume = SJPCM_VOLUME_FULL;
    SjpcmStream.settingsGain = 1.0f;
    SjpcmStream.starvedFrames = 0;
    PcmRingClear(SjpcmStream.ring);
}

float guestGain() { return float(SjpcmStream.guestVolume) / float(SJPCM_VOLUME_FULL); }

// The stream had nothing to play: silence on the device now; in the capture
// only once more frames come.
void starve(u64 frames) {
    if (!SjpcmStream.begun) return;
    SjpcmStream.starvedFrames += frames;
    if (!SjpcmStream.audible) return;
    const u64 forDevice = frames < HANDOFF_LATENCY_LIMIT ? frames : HANDOFF_LATENCY_LIMIT;
    PcmHandoffWrite(SjpcmHandoff, nullptr, u32(forDevice), true);
}

void captureSilence() {
    if (!WavCaptureActive()) SjpcmStream.starvedFrames = 0;
    while (SjpcmStream.starvedFrames) {
        const u32 run = SjpcmStream.starvedFrames < CONSUME_CHUNK ? u32(SjpcmStream.starvedFrames) : CONSUME_CHUNK;
        WavCaptureAppend(nullptr, run);
        SjpcmStream.starvedFrames -= run;
    }
}

void deliver(const s16* frames, u32 count, bool startsBlock) {
    captureSilence();
    SjpcmStream.begun = true;
    WavCaptureAppend(frames, count);
    if (SjpcmStream.audible) PcmHandoffWrite(SjpcmHandoff, frames, count, startsBlock);
}

// frames of emulated time at 48 kHz: the ring's oldest frames, at the
// program's volume, then silence for what it lacked.
void consume(u64 frames) {
    const float gain = guestGain();
    while (frames) {
        const bool startsBlock = PcmRingNextBlock(SjpcmStream.ring).atStart;
        const u32 wanted = frames < CONSUME_CHUNK ? u32(frames) : CONSUME_CHUNK;
        const u32 taken = PcmRingTake(SjpcmStream.ring, consumed, wanted, gain);
        if (!taken) return starve(frames);
        deliver(consumed, taken, startsBlock);
        frames -= taken;
    }
}

}  // namespace

NimbrelAudioSettings NimbrelAudioSettingsRead() {
    NimbrelAudioSettings settings{1, AUDIO_VOLUME_FULL};
    SettingsEntry entries[] = {{"Enabled", &settings.enabled, false}, {"Volume", &settings.volume, false}};
    SettingsStoreRead(NIMBREL_SETTINGS_FILE, NIMBREL_AUDIO_GROUP, entries, 2);
    if (settings.volume > AUDIO_VOLUME_FULL) settings.volume = AUDIO_VOLUME_FULL;
    if (noAudioRequested()) settings.enabled = 0;
    return settings;
}

void SjpcmPull(s16* frames, int frameCount, void*) {
    if (frameCount <= 0) return;
    PcmHandoffRead(SjpcmHandoff, frames, u32(frameCount), SjpcmStream.settingsGain);
}

void SjpcmReset() {
    resetStream();
    SjpcmStream.clockKnown = false;
    SjpcmStream.clockCycles = 0;
    SjpcmStream.cycleRemainder = 0;
}

void SjpcmInit() {
    // The device's thread must not outlive the process's globals at exit.
    static bool closeAtExit = std::atexit(SjpcmReset) == 0;
    (void)closeAtExit;
    // A second Init starts a fresh stream on a fresh device; the clock goes on.
    resetStream();
    SjpcmStream.initialised = true;
    NimbrelAudioSettings settings = NimbrelAudioSettingsRead();
    SjpcmStream.settingsGain = float(settings.volume) / float(AUDIO_VOLUME_FULL);
    if (!settings.enabled) {
        NimbrelPrint("[RPC:sjpcm] audio is off: the stream runs silently\n");
        return;
    }
    if (!SjpcmOutput.Open(int(PCM_RATE), SjpcmPull, nullptr)) {
        NimbrelPrint("[RPC:sjpcm] no audio device (%s): the stream runs silently\n", SjpcmOutput.Error());
        return;
    }
    SjpcmStream.audible = true;
}

void SjpcmPlay() {
    SjpcmStream.playing = true;
    if (SjpcmStream.audible) SjpcmOutput.Pause(false);
}

void SjpcmPause() {
    SjpcmStream.playing = false;
    WavCaptureFlush();
    if (SjpcmStream.audible) SjpcmOutput.Pause(true);
}

void SjpcmSetvol(u32 volume) { SjpcmStream.guestVolume = volume < SJPCM_VOLUME_FULL ? volume : SJPCM_VOLUME_FULL; }

void SjpcmEnqueue(u32 left, u32 right, s32 size) {
    if (!SjpcmStream.initialised) {
        NimbrelPrint("[RPC:sjpcm] SjPCM_Enqueue before SjPCM_Init: block ignored\n");
        return;
    }
    if (size <= 0) {
        if (size < 0) NimbrelPrint("[RPC:sjpcm] SjPCM_Enqueue: size %d is negative, block ignored\n", size);
        return;
    }
    if (u32(size) > PCM_RING_FRAMES) {
        NimbrelPrint("[RPC:sjpcm] SjPCM_Enqueue: %d samples are more than the stream holds (%u), block ignored\n", size,
                     PCM_RING_FRAMES);
        return;
    }
    if (!copyChannel(left, u32(size), leftBlock) || !copyChannel(right, u32(size), rightBlock)) {
        NimbrelPrint("[RPC:sjpcm] SjPCM_Enqueue: a channel of %d samples runs past main RAM, block ignored\n", size);
        return;
    }
    u32 dropped = PcmRingPush(SjpcmStream.ring, leftBlock, rightBlock, u32(size));
    if (dropped && !SjpcmStream.dropReported) {
        SjpcmStream.dropReported = true;
        NimbrelPrint("[RPC:sjpcm] stream overrun: the oldest %u samples were dropped (reported once per stream)\n",
                     dropped);
    }
}

void SjpcmClearbuff() { PcmRingClear(SjpcmStream.ring); }

void SjpcmQuit() {
    drainDevice();
    resetStream();
    WavCaptureFlush();
}

u32 SjpcmBuffered() { return SjpcmStream.initialised ? SjpcmStream.ring.frameCount : 0; }

u32 SjpcmAvailable() { return SjpcmStream.initialised ? PCM_RING_FRAMES - SjpcmStream.ring.frameCount : 0; }

void SjpcmAdvanceTime(u64 busCycles) {
    SjpcmStreamRecord& stream = SjpcmStream;
    // Unknown until first told; a clock that went back is a machine started afresh.
    if (!stream.clockKnown || busCycles < stream.clockCycles) {
        stream.clockKnown = true;
        stream.clockCycles = busCycles;
        stream.cycleRemainder = 0;
        return;
    }
    const u64 cycles = stream.cycleRemainder + (busCycles - stream.clockCycles);
    stream.clockCycles = busCycles;
    if (!stream.initialised || !stream.playing) return;
    stream.cycleRemainder = cycles % BUS_CYCLES_PER_PCM_FRAME;
    consume(cycles / BUS_CYCLES_PER_PCM_FRAME);
}
