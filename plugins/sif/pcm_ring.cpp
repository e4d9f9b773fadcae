// The SjPCM ring: blocks in, frames out, oldest blocks dropped when full.
#include "plugins/sif/pcm_ring.h"

namespace {

u32 wrapFrame(u32 frame) { return frame % PCM_RING_FRAMES; }

void dropOldestBlock(PcmRing& ring) {
    ring.readFrame = wrapFrame(ring.readFrame + ring.firstBlockLeft);
    ring.frameCount -= ring.firstBlockLeft;
    ring.firstBlock = wrapFrame(ring.firstBlock + 1);
    --ring.blockCount;
    ring.firstBlockLeft = ring.blockCount ? ring.blocks[ring.firstBlock] : 0;
}

s16 scaled(s16 sample, float gain) {
    float value = float(sample) * gain;
    if (value > 32767.0f) return 32767;
    if (value < -32768.0f) return -32768;
    return s16(value);
}

}  // namespace

void PcmRingClear(PcmRing& ring) {
    ring.readFrame = 0;
    ring.frameCount = 0;
    ring.firstBlock = 0;
    ring.blockCount = 0;
    ring.firstBlockLeft = 0;
}

u32 PcmRingPush(PcmRing& ring, const s16* left, const s16* right, u32 count) {
    if (count == 0 || count > PCM_RING_FRAMES) return 0;
    u32 dropped = 0;
    while (ring.frameCount + count > PCM_RING_FRAMES) {
        dropped += ring.firstBlockLeft;
        dropOldestBlock(ring);
    }
    u32 write = wrapFrame(ring.readFrame + ring.frameCount);
    for (u32 i = 0; i < count; ++i) {
        ring.frames[write * 2] = left[i];
        ring.frames[write * 2 + 1] = right[i];
        write = wrapFrame(write + 1);
    }
    // Every block holds at least one frame, so the block list cannot outgrow its frames.
    ring.blocks[wrapFrame(ring.firstBlock + ring.blockCount)] = count;
    if (ring.blockCount++ == 0) ring.firstBlockLeft = count;
    ring.frameCount += count;
    return dropped;
}

u32 PcmRingPull(PcmRing& ring, s16* out, u32 count, float gain) {
    u32 taken = 0;
    while (taken < count && ring.frameCount) {
        u32 run = count - taken;
        if (run > ring.firstBlockLeft) run = ring.firstBlockLeft;
        for (u32 i = 0; i < run; ++i) {
            out[(taken + i) * 2] = scaled(ring.frames[ring.readFrame * 2], gain);
            out[(taken + i) * 2 + 1] = scaled(ring.frames[ring.readFrame * 2 + 1], gain);
            ring.readFrame = wrapFrame(ring.readFrame + 1);
        }
        taken += run;
        ring.frameCount -= run;
        ring.firstBlockLeft -= run;
        if (ring.firstBlockLeft == 0) {
            ring.firstBlock = wrapFrame(ring.firstBlock + 1);
            --ring.blockCount;
            ring.firstBlockLeft = ring.blockCount ? ring.blocks[ring.firstBlock] : 0;
        }
    }
    for (u32 i = taken * 2; i < count * 2; ++i) out[i] = 0;
    return taken;
}
