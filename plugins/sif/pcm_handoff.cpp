// The lock-free handoff of consumed frames to the device's thread.
#include "plugins/sif/pcm_handoff.h"

#include <cstring>

namespace {

// HANDOFF_FRAMES is 1 << 16, so this mask is 65535. Because 2^32 is a multiple of 2^16, the
// free-running u32 counters map to the same slot even after they wrap.
constexpr u32 FRAME_MASK = HANDOFF_FRAMES - 1;

// Keeps the last HANDOFF_HISTORY frames played, for a repeat.
void remember(PcmHandoff& handoff, const s16* played, u32 count) {
    // A play of at least HANDOFF_HISTORY frames replaces the whole history with its last 512
    // frames. For a count of 600, the copy starts at frame 88. Each frame is two s16, or 4 bytes.
    if (count >= HANDOFF_HISTORY) {
        std::memcpy(handoff.history, played + (count - HANDOFF_HISTORY) * 2, HANDOFF_HISTORY * 4);
        handoff.historyFrames = HANDOFF_HISTORY;
        return;
    }
    u32 kept = handoff.historyFrames;
    // Shifts the oldest frames out to make room. For kept 500 and count 20, drop is 8: frames 8 to
    // 499 move to the front and the 20 new frames follow, for 512. Since count is below 512, drop
    // is always below kept.
    if (kept + count > HANDOFF_HISTORY) {
        const u32 drop = kept + count - HANDOFF_HISTORY;
        std::memmove(handoff.history, handoff.history + drop * 2, (kept - drop) * 4);
        kept -= drop;
    }
    std::memcpy(handoff.history + kept * 2, played, count * 4);
    handoff.historyFrames = kept + count;
}

// The history back to front, then front to back, again and again, fading out.
void repeatFrame(PcmHandoff& handoff, s16* out) {
    const u32 kept = handoff.historyFrames;
    if (!kept || handoff.repeated >= HANDOFF_REPEAT_LIMIT) {
        out[0] = out[1] = 0;
        return;
    }
    // Walks backward from the newest frame to the oldest, then forward again. For kept 3, the
    // frames are 2,1,0,0,1,2,2,1,… so each turn starts and ends on the last frame played.
    const u32 position = handoff.repeated % (2 * kept);
    const u32 frame = position < kept ? kept - 1 - position : position - kept;
    // The fade falls linearly from 1 over the limit's 12000 frames. Past the limit, the repeat
    // gives silence.
    const float fade = 1.0f - float(handoff.repeated) / float(HANDOFF_REPEAT_LIMIT);
    out[0] = PcmScaled(handoff.history[frame * 2], fade);
    out[1] = PcmScaled(handoff.history[frame * 2 + 1], fade);
    ++handoff.repeated;
}

}  // namespace

// Clearing playing makes the next read wait for a full prefill. Clearing the history makes any gap
// silent until frames have played again.
void PcmHandoffReset(PcmHandoff& handoff) {
    handoff.written.store(0, std::memory_order_relaxed);
    handoff.read.store(0, std::memory_order_relaxed);
    handoff.ending.store(false, std::memory_order_relaxed);
    handoff.blockTaken = false;
    handoff.playing = false;
    handoff.historyFrames = 0;
    handoff.repeated = 0;
}

u32 PcmHandoffHeld(const PcmHandoff& handoff) {
    // Unsigned subtraction stays right across a wrap. For example, written 5 and read 0xFFFFFFFE
    // give 7.
    return handoff.written.load(std::memory_order_acquire) - handoff.read.load(std::memory_order_acquire);
}

u32 PcmHandoffWrite(PcmHandoff& handoff, const s16* frames, u32 count, bool startsBlock) {
    const u32 written = handoff.written.load(std::memory_order_relaxed);
    const u32 held = written - handoff.read.load(std::memory_order_acquire);
    // The decision is made only at a block's first frame, and later chunks follow it. With 9600
    // frames held, the block is dropped, and every later chunk returns 0 until the next block
    // starts.
    if (startsBlock) handoff.blockTaken = held < HANDOFF_LATENCY_LIMIT;
    if (!handoff.blockTaken) return 0;
    // The bound holds for blocks of the stream's size; a longer one is cut.
    const u32 room = HANDOFF_FRAMES - held;
    if (count > room) count = room;
    for (u32 i = 0; i < count; ++i) {
        const u32 at = ((written + i) & FRAME_MASK) * 2;
        handoff.frames[at] = frames ? frames[i * 2] : 0;
        handoff.frames[at + 1] = frames ? frames[i * 2 + 1] : 0;
    }
    // The release store publishes the frames stored above before the reader can see the new count.
    handoff.written.store(written + count, std::memory_order_release);
    return count;
}

void PcmHandoffEnd(PcmHandoff& handoff) { handoff.ending.store(true, std::memory_order_release); }

void PcmHandoffRead(PcmHandoff& handoff, s16* out, u32 count, float gain) {
    // The end flag is loaded before the counter. Once the flag is seen, the acquire on written
    // then sees every frame written before PcmHandoffEnd.
    const bool ending = handoff.ending.load(std::memory_order_acquire);
    u32 read = handoff.read.load(std::memory_order_relaxed);
    const u32 held = handoff.written.load(std::memory_order_acquire) - read;
    // When ending, a tail shorter than the prefill still plays.
    if (!handoff.playing && (held >= HANDOFF_PREFILL || (ending && held))) handoff.playing = true;
    u32 done = 0;
    if (handoff.playing) {
        done = held < count ? held : count;
        for (u32 i = 0; i < done; ++i) {
            const u32 at = ((read + i) & FRAME_MASK) * 2;
            out[i * 2] = PcmScaled(handoff.frames[at], gain);
            out[i * 2 + 1] = PcmScaled(handoff.frames[at + 1], gain);
        }
        // This store comes after the copy, so the writer never reuses slots that are still being
        // read.
        handoff.read.store(read + done, std::memory_order_release);
        if (done) {
            // The history keeps the frames as delivered, already at gain. A repeat scales them
            // only by the fade.
            remember(handoff, out, done);
            handoff.repeated = 0;
        }
        // Run dry: wait for a prefill again rather than stutter frame by frame.
        if (done < count) handoff.playing = false;
    }
    for (u32 i = done; i < count; ++i) {
        if (ending) {
            out[i * 2] = out[i * 2 + 1] = 0;
        } else {
            // The repeat count carries across calls until real frames play again.
            repeatFrame(handoff, out + i * 2);
        }
    }
}
