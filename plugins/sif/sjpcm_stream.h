// The SjPCM stream: what the guest enqueues is played on the host's audio
// device. The emulated clock is the guest's own enqueueing: it hands over
// blocks as its run-loop turns and vertical blanks go by, while the device
// drains the ring in host time. The ring bridges the two for about half a
// second; when the emulator runs ahead the oldest blocks are dropped, when it
// lags the device plays silence, and neither side ever waits for the other.
#pragma once

#include "base/types.h"
#include "plugins/platform/audio_output.h"
#include "plugins/sif/pcm_ring.h"

// Where the stream plays: the platform's audio device, or a stand-in in tests.
struct SjpcmOutputTable {
    bool (*Open)(int sampleRate, AudioPullFn pull, void* context);
    void (*Close)();
    void (*Pause)(bool paused);
    void (*Lock)();
    void (*Unlock)();
    const char* (*Error)();
};
extern SjpcmOutputTable SjpcmOutput;
extern const SjpcmOutputTable SJPCM_DEVICE_OUTPUT;

// The [Audio] group of Nimbrel's key file, read when a stream starts.
constexpr const char* NIMBREL_SETTINGS_FILE = "nimbrel.ini";
constexpr const char* NIMBREL_AUDIO_GROUP = "Audio";
// Set (to anything but "0") by the emulator's --no-audio for this run.
constexpr const char* NO_AUDIO_VARIABLE = "ZORVAN_NO_AUDIO";
constexpr u32 AUDIO_VOLUME_FULL = 100;
struct NimbrelAudioSettings {
    u32 enabled;  // 0 = every stream runs silently
    u32 volume;   // percent of what the guest asks for
};
NimbrelAudioSettings NimbrelAudioSettingsRead();

// SjPCM_Setvol takes the sound processor's volume scale.
constexpr u32 SJPCM_VOLUME_FULL = 0x3FFF;

struct SjpcmStreamRecord {
    bool initialised;    // SjPCM_Init seen and no SjPCM_Quit since
    bool audible;        // a device is open for this stream
    bool playing;
    bool dropReported;   // the overrun line is logged once per stream
    u32 guestVolume;     // last SjPCM_Setvol, up to SJPCM_VOLUME_FULL
    float settingsGain;  // the [Audio] volume
    PcmRing ring;
};
extern SjpcmStreamRecord SjpcmStream;

void SjpcmInit();
void SjpcmPlay();
void SjpcmPause();
void SjpcmSetvol(u32 volume);
// size samples of each channel from the guest addresses left and right.
void SjpcmEnqueue(u32 left, u32 right, s32 size);
void SjpcmClearbuff();
void SjpcmQuit();
// Plugin start-up and tests: no stream, no device.
void SjpcmReset();
// What the device calls for its next frames; public for tests.
void SjpcmPull(s16* frames, int frameCount, void* context);
