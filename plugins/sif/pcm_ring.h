// The SjPCM stream's ring: interleaved 16-bit stereo frames kept in the blocks
// they were enqueued as, so that an overfull ring drops whole blocks.
#pragma once

#include "base/types.h"

// At 48 kHz about half a second: enough to ride out an uneven frame without
// letting audio fall far behind the picture.
constexpr u32 PCM_RATE = 48000;
constexpr u32 PCM_RING_FRAMES = PCM_RATE / 2;

struct PcmRing {
    s16 frames[PCM_RING_FRAMES * 2];
    u32 readFrame;   // first frame not yet played
    u32 frameCount;  // frames held
    // Lengths of the blocks held, oldest first; the first may be partly played.
    u32 blocks[PCM_RING_FRAMES];  // the first keeps its full length
    u32 firstBlock;
    u32 blockCount;
    u32 firstBlockLeft;  // frames of the oldest block not yet played
};

// A sample at a gain (1.0 = as it is), clipped to 16 bits.
inline s16 PcmScaled(s16 sample, float gain) {
    const float value = float(sample) * gain;
    if (value > 32767.0f) return 32767;
    if (value < -32768.0f) return -32768;
    return s16(value);
}

void PcmRingClear(PcmRing& ring);
// Appends a block of count frames (count <= PCM_RING_FRAMES) from separate
// left and right channels, dropping the oldest whole blocks that no longer
// fit; a block already playing is finished first. Returns the frames dropped.
u32 PcmRingPush(PcmRing& ring, const s16* left, const s16* right, u32 count);
// Fills count frames, oldest first, scaled by gain (1.0 = as enqueued); what
// the ring lacks is silence. Returns the frames taken from the ring.
u32 PcmRingPull(PcmRing& ring, s16* out, u32 count, float gain);

// The oldest block as it is taken: whether its first frame is next, and its length.
struct PcmBlockPlace {
    bool atStart;
    u32 length;
};
PcmBlockPlace PcmRingNextBlock(const PcmRing& ring);
// Takes up to count frames of the oldest block only (never past its end),
// scaled by gain. Returns the frames taken: 0 when the ring is empty.
u32 PcmRingTake(PcmRing& ring, s16* out, u32 count, float gain);
