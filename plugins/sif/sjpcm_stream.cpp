// The SjPCM stream: guest blocks copied into the ring, played by the device.
#include "plugins/sif/sjpcm_stream.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "plugins/platform/settings_store.h"
#include "plugins/sif/nimbrel_host.h"

const SjpcmOutputTable SJPCM_DEVICE_OUTPUT = {AudioOutputOpen,  AudioOutputClose,  AudioOutputPause,
                                              AudioOutputLock, AudioOutputUnlock, AudioOutputError};
SjpcmOutputTable SjpcmOutput = SJPCM_DEVICE_OUTPUT;
SjpcmStreamRecord SjpcmStream;

namespace {

// One block's channels on their way from guest RAM to the ring (guest
// addresses need not be aligned for s16).
s16 leftBlock[PCM_RING_FRAMES];
s16 rightBlock[PCM_RING_FRAMES];

bool noAudioRequested() {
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

void stopDevice() {
    if (!SjpcmStream.audible) return;
    SjpcmOutput.Close();
    SjpcmStream.audible = false;
}

// The ring is shared with the device's thread only while a device is open.
void lockRing() {
    if (SjpcmStream.audible) SjpcmOutput.Lock();
}
void unlockRing() {
    if (SjpcmStream.audible) SjpcmOutput.Unlock();
}

// Quitting a playing stream lets what is queued play out first (the ring holds
// at most half a second), so a program that streams ahead of real time and
// then quits is still heard to its end instead of being cut off.
constexpr int DRAIN_POLL_MICROSECONDS = 10000;
constexpr int DRAIN_POLLS = 60;

void drainRing() {
    if (!SjpcmStream.audible || !SjpcmStream.playing) return;
    for (int poll = 0; poll < DRAIN_POLLS; ++poll) {
        lockRing();
        const u32 held = SjpcmStream.ring.frameCount;
        unlockRing();
        if (held == 0) return;
        usleep(DRAIN_POLL_MICROSECONDS);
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
    float gain = SjpcmStream.settingsGain * float(SjpcmStream.guestVolume) / float(SJPCM_VOLUME_FULL);
    PcmRingPull(SjpcmStream.ring, frames, u32(frameCount), gain);
}

void SjpcmReset() {
    stopDevice();
    SjpcmStream.initialised = false;
    SjpcmStream.playing = false;
    SjpcmStream.dropReported = false;
    SjpcmStream.guestVolume = SJPCM_VOLUME_FULL;
    SjpcmStream.settingsGain = 1.0f;
    PcmRingClear(SjpcmStream.ring);
}

void SjpcmInit() {
    // The device's thread must not outlive the process's globals at exit.
    static bool closeAtExit = std::atexit(SjpcmReset) == 0;
    (void)closeAtExit;
    // A second Init starts a fresh stream on a fresh device.
    SjpcmReset();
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
    if (SjpcmStream.audible) SjpcmOutput.Pause(true);
}

void SjpcmSetvol(u32 volume) {
    lockRing();
    SjpcmStream.guestVolume = volume < SJPCM_VOLUME_FULL ? volume : SJPCM_VOLUME_FULL;
    unlockRing();
}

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
    // Without a device nothing would ever drain the ring: the block counts as played.
    if (!SjpcmStream.audible) return;
    lockRing();
    u32 dropped = PcmRingPush(SjpcmStream.ring, leftBlock, rightBlock, u32(size));
    unlockRing();
    if (dropped && !SjpcmStream.dropReported) {
        SjpcmStream.dropReported = true;
        NimbrelPrint("[RPC:sjpcm] stream overrun: the oldest %u samples were dropped (reported once per stream)\n",
                     dropped);
    }
}

void SjpcmClearbuff() {
    lockRing();
    PcmRingClear(SjpcmStream.ring);
    unlockRing();
}

void SjpcmQuit() {
    drainRing();
    SjpcmReset();
}
