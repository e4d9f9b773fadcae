// The frames the stream consumed in emulated time, on their way to the audio
// device, whose thread plays them in host time. One writer (the emulation
// thread) and one reader (the device's thread) share it without a lock: each
// moves only its own counter. The two clocks never agree exactly, and each
// side absorbs the difference on its own: the writer drops whole blocks for
// the device when emulation runs ahead of it (unpaced), the reader repeats
// what it last played when emulation falls behind (a host too slow), fading
// out should that last. What the program sees is never touched by either.
#pragma once

#include <atomic>

#include "base/types.h"
#include "plugins/sif/pcm_ring.h"

// Past this much waiting for the device (0.2 s), blocks are dropped for it.
constexpr u32 HANDOFF_LATENCY_LIMIT = PCM_RATE / 5;
// A power of two, so that the free-running counters wrap by a mask; room for
// the whole of a block that starts just under the latency limit.
constexpr u32 HANDOFF_FRAMES = 1u << 16;
static_assert(HANDOFF_LATENCY_LIMIT + PCM_RING_FRAMES <= HANDOFF_FRAMES);
// Held before the device starts, and again after it ran dry: 64 ms, three
// device periods, so that frames handed over a video frame at a time play
// without a gap.
constexpr u32 HANDOFF_PREFILL = 3072;
// The last frames played, repeated back and forth while the device waits for
// more: the repeat starts and ends on the last frame played, without a jump.
constexpr u32 HANDOFF_HISTORY = 512;
// A repeat fades out over a quarter of a second, then the device is silent.
constexpr u32 HANDOFF_REPEAT_LIMIT = PCM_RATE / 4;

struct PcmHandoff {
    s16 frames[HANDOFF_FRAMES * 2];
    std::atomic<u32> written;  // frames ever written: the writer's counter
    std::atomic<u32> read;     // frames ever read: the reader's counter
    std::atomic<bool> ending;  // the writer has no more: play out, then silence
    // The writer's own.
    bool blockTaken;  // the block being written goes to the device
    // The reader's own.
    bool playing;  // past the prefill, and not yet run dry
    s16 history[HANDOFF_HISTORY * 2];
    u32 historyFrames;
    u32 repeated;  // frames repeated since the last one played
};

// Only while no reader runs (the device is closed or paused).
void PcmHandoffReset(PcmHandoff& handoff);
// Frames written and not yet read.
u32 PcmHandoffHeld(const PcmHandoff& handoff);

// The writer: count interleaved frames (null: silence) of a block, its first
// frame among them when startsBlock. A block reaches the device whole or not
// at all: it is taken when it starts with the device less than the latency
// limit behind. Returns the frames written.
u32 PcmHandoffWrite(PcmHandoff& handoff, const s16* frames, u32 count, bool startsBlock);
// The writer: nothing more comes; the reader plays out what it holds.
void PcmHandoffEnd(PcmHandoff& handoff);

// The reader: count interleaved frames at gain (the user's volume).
void PcmHandoffRead(PcmHandoff& handoff, s16* out, u32 count, float gain);
