// The SjPCM stream: what the guest enqueues waits in the I/O processor's
// buffer (the ring) and is consumed from it in emulated time, 48,000 frames
// per emulated second, while the stream plays; the host tells the time as the
// machine's bus cycles. What is consumed goes to the --audio-out capture
// exactly, and to the host's audio device through a lock-free handoff that
// absorbs the difference between emulated and host time. The ring's fill is
// what SjPCM_Buffered and SjPCM_Available report, as the console's does, so
// programs that pace themselves by it enqueue at the emulated rate.
#pragma once

#include "base/types.h"
#include "plugins/platform/audio_output.h"
#include "plugins/sif/pcm_handoff.h"
#include "plugins/sif/pcm_ring.h"

// Where the stream plays: the platform's audio device, or a stand-in in tests.
// The stream never takes the device's lock (the handoff is lock-free): Lock
// and Unlock stay so that a stand-in can show they are not called.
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
// Set by the host's NimbrelSetAudioOff (the emulator's --no-audio): every
// stream of the process runs silently.
extern bool SjpcmAudioOff;
// Set by hand (to anything but "0"), the same for one run.
constexpr const char* NO_AUDIO_VARIABLE = "ZORVAN_NO_AUDIO";
constexpr u32 AUDIO_VOLUME_FULL = 100;
struct NimbrelAudioSettings {
    u32 enabled;  // 0 = every stream runs silently
    u32 volume;   // percent of what the guest asks for
};
NimbrelAudioSettings NimbrelAudioSettingsRead();

// SjPCM_Setvol takes the sound processor's volume scale.
constexpr u32 SJPCM_VOLUME_FULL = 0x3FFF;
// The bus runs at 147.456 MHz: one frame at 48 kHz every 3,072 cycles.
constexpr u64 BUS_CYCLES_PER_PCM_FRAME = 147456000 / PCM_RATE;

struct SjpcmStreamRecord {
    bool initialised;    // SjPCM_Init seen and no SjPCM_Quit since
    bool audible;        // a device is open for this stream
    bool playing;
    bool dropReported;   // the overrun line is logged once per stream
    bool begun;          // a frame of this stream was consumed
    u32 guestVolume;     // last SjPCM_Setvol, up to SJPCM_VOLUME_FULL
    float settingsGain;  // the [Audio] volume, for the device only
    // The emulated clock as last told, and the cycles since not yet a whole frame.
    bool clockKnown;
    u64 clockCycles;
    u64 cycleRemainder;
    // Frames the stream lacked since it last had one: silence in the capture
    // once more frames follow (a stream's tail is where it ended, not a gap).
    u64 starvedFrames;
    PcmRing ring;
};
extern SjpcmStreamRecord SjpcmStream;
extern PcmHandoff SjpcmHandoff;

void SjpcmInit();
void SjpcmPlay();
void SjpcmPause();
void SjpcmSetvol(u32 volume);
// size samples of each channel from the guest addresses left and right.
void SjpcmEnqueue(u32 left, u32 right, s32 size);
void SjpcmClearbuff();
void SjpcmQuit();
// What SjPCM_Buffered and SjPCM_Available answer: frames in the ring, and room left.
u32 SjpcmBuffered();
u32 SjpcmAvailable();
// The emulated clock: bus cycles since the machine started.
void SjpcmAdvanceTime(u64 busCycles);
// Plugin start-up and tests: no stream, no device, the clock unknown.
void SjpcmReset();
// What the device calls for its next frames; public for tests.
void SjpcmPull(s16* frames, int frameCount, void* context);
