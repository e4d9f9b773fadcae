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

// Drops the oldest block that has not begun to play, keeping the rest of the
// one that has: its frames slide forward over the dropped block, so the
// device finishes it and goes on at the start of a newer block.
void dropBlockAfterFirst(PcmRing& ring) {
    u32 firstLength = ring.blocks[ring.firstBlock];
    u32 second = ring.blocks[wrapFrame(ring.firstBlock + 1)];
    for (u32 i = ring.firstBlockLeft; i-- > 0;) {
        u32 from = wrapFrame(ring.readFrame + i);
        u32 to = wrapFrame(ring.readFrame + second + i);
        ring.frames[to * 2] = ring.frames[from * 2];
        ring.frames[to * 2 + 1] = ring.frames[from * 2 + 1];
    }
    ring.readFrame = wrapFrame(ring.readFrame + second);
    ring.frameCount -= second;
    ring.firstBlock = wrapFrame(ring.firstBlock + 1);
    ring.blocks[ring.firstBlock] = firstLength;
    --ring.blockCount;
}

bool firstBlockBegun(const PcmRing& ring) {
    return ring.blockCount && ring.firstBlockLeft < ring.blocks[ring.firstBlock];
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
        // A block cut short in the middle would jump in the sound; whole
        // blocks go, and the one playing is finished unless it alone is in the way.
        if (firstBlockBegun(ring) && ring.blockCount > 1) {
            dropped += ring.blocks[wrapFrame(ring.firstBlock + 1)];
            dropBlockAfterFirst(ring);
        } else {
            dropped += ring.firstBlockLeft;
            dropOldestBlock(ring);
        }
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

PcmBlockPlace PcmRingNextBlock(const PcmRing& ring) {
    if (!ring.blockCount) return {false, 0};
    const u32 length = ring.blocks[ring.firstBlock];
    return {ring.firstBlockLeft == length, length};
}

u32 PcmRingTake(PcmRing& ring, s16* out, u32 count, float gain) {
    if (!ring.frameCount) return 0;
    u32 run = count < ring.firstBlockLeft ? count : ring.firstBlockLeft;
    for (u32 i = 0; i < run; ++i) {
        out[i * 2] = PcmScaled(ring.frames[ring.readFrame * 2], gain);
        out[i * 2 + 1] = PcmScaled(ring.frames[ring.readFrame * 2 + 1], gain);
        ring.readFrame = wrapFrame(ring.readFrame + 1);
    }
    ring.frameCount -= run;
    ring.firstBlockLeft -= run;
    if (ring.firstBlockLeft == 0) {
        ring.firstBlock = wrapFrame(ring.firstBlock + 1);
        --ring.blockCount;
        ring.firstBlockLeft = ring.blockCount ? ring.blocks[ring.firstBlock] : 0;
    }
    return run;
}

u32 PcmRingPull(PcmRing& ring, s16* out, u32 count, float gain) {
    u32 taken = 0;
    while (taken < count) {
        const u32 run = PcmRingTake(ring, out + taken * 2, count - taken, gain);
        if (!run) break;
        taken += run;
    }
    for (u32 i = taken * 2; i < count * 2; ++i) out[i] = 0;
    return taken;
}
