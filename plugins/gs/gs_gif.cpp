/*
 * Interprets GIF data: each packet starts with a 128-bit tag, and its data is then read quadword
 * by quadword. The tag sets NLOOP, NREG, REGS and the format, and the process-wide GsGif record
 * keeps the descriptor index and loop count while the data is walked. PACKED and REGLIST items
 * become register writes through GsWriteRegister, and IMAGE quadwords go to GsImageChunk. Both
 * transfer entries return the state to expecting a tag when they finish.
 */
#include "plugins/gs/gs_gif.h"

#include "plugins/gs/gs_registers.h"
#include "plugins/gs/gs_transfer.h"
#include "plugins/gs/gs_vertex_queue.h"

// The interpreter's state, shared by both transfer paths and kept between calls.
GifInterpreter GsGif;

namespace {

// PACKED register descriptors.
enum PackedDescriptor : u32 {
    PACKED_PRIM = 0x0, PACKED_RGBAQ = 0x1, PACKED_ST = 0x2, PACKED_UV = 0x3,
    PACKED_XYZF2 = 0x4, PACKED_XYZ2 = 0x5, PACKED_FOG = 0xA, PACKED_A_D = 0xE,
};
// With this bit set, a packed XYZ item writes XYZ3/XYZF3, which store the vertex without starting
// a draw.
constexpr u32 PACKED_ADC = 0x8000;  // w3 bit 15: vertex without drawing kick

// REGS holds a 4-bit descriptor for each position, lowest nibble first. For example, with
// REGS=0x51, index 0 gives 1 (RGBAQ) and index 1 gives 5 (XYZ2).
u32 currentDescriptor() { return u32(GsGif.REGS >> (4 * GsGif.index)) & 0xF; }

// After each item: next descriptor, and a loop done every NREG items.
void advanceDescriptor() {
    // NLOOP counts whole passes over the NREG descriptors. For example, NREG=2 with NLOOP=3 gives
    // 6 items.
    if (++GsGif.index < GsGif.NREG) return;
    GsGif.index = 0;
    --GsGif.NLOOP;
}

u64 combine(u32 low, u32 high) { return u64(low) | (u64(high) << 32); }

// Writes the tag's PRIM field as if a PRIM register write had arrived.
void writePrimFromTag() { GsWriteRegister(GS_PRIM, GsGif.PRIM); }

// Every quadword at a tag position is read as a tag; the index restarts at the first descriptor.
void decodeTag(const u32* tag) {
    GsGif.NLOOP = GifTagNloop(tag);
    GsGif.EOP = GifTagEop(tag);
    GsGif.PRE = GifTagPre(tag);
    GsGif.PRIM = GifTagPrim(tag);
    GsGif.FLG = GifTagFlg(tag);
    GsGif.NREG = GifTagNreg(tag);
    GsGif.REGS = GifTagRegs(tag);
    GsGif.index = 0;
    switch (GsGif.FLG) {
    case 0:
        GsGif.state = GIF_PACKED;
        // PACKED applies PRE here. The XGKICK path writes PRIM for the other formats itself.
        if (GsGif.PRE) writePrimFromTag();
        break;
    case 1:
        GsGif.state = GIF_REGLIST;
        break;
    default:
        // XDIR 2 ends an IMAGE tag without consuming any data.
        if (GsRegs.XDIR == 2) {
            // A local-to-local copy has already happened; no data follows.
            GsRegs.XDIR = 0;
            GsGif.state = GIF_EXPECT_TAG;
        } else {
            GsGif.state = GIF_IMAGE;
        }
        break;
    }
}

void packedItem(const u32* w) {
    switch (currentDescriptor()) {
    case PACKED_PRIM: GsWriteRegister(GS_PRIM, w[0]); break;
    case PACKED_RGBAQ: {
        // Packs the low byte of each of the four words as R, G, B and A, and keeps the Q already
        // in the queue's current slot.
        u32 colour = (w[0] & 0xFF) | ((w[1] & 0xFF) << 8) | ((w[2] & 0xFF) << 16) | ((w[3] & 0xFF) << 24);
        GsWriteRegister(GS_RGBAQ, combine(colour, GsQueue.slot[GsQueue.count].Q));
        break;
    }
    case PACKED_ST:
        GsWriteRegister(GS_ST, combine(w[0], w[1]));
        // The third word is Q. It is stored with RGBAQ so that the slot's colour stays unchanged.
        GsWriteRegister(GS_RGBAQ, combine(GsQueue.slot[GsQueue.count].colour, w[2]));
        break;
    // U in bits 0-14 and V from bit 16, each taken as the low 15 bits of its word.
    case PACKED_UV: GsWriteRegister(GS_UV, (u64(w[1] & 0x7FFF) << 16) | (w[0] & 0x7FFF)); break;
    case PACKED_XYZF2: {
        // X and Y take 16 bits each; Z is 24 bits taken from w[2] shifted right by 4; F is 8 bits
        // from w[3] shifted right by 4, placed at bit 24.
        u32 low = ((w[1] & 0xFFFF) << 16) | (w[0] & 0xFFFF);
        u32 high = ((w[2] >> 4) & 0xFFFFFF) | (((w[3] >> 4) & 0xFF) << 24);
        GsWriteRegister((w[3] & PACKED_ADC) ? GS_XYZF3 : GS_XYZF2, combine(low, high));
        break;
    }
    case PACKED_XYZ2: {
        u32 low = ((w[1] & 0xFFFF) << 16) | (w[0] & 0xFFFF);
        GsWriteRegister((w[3] & PACKED_ADC) ? GS_XYZ3 : GS_XYZ2, combine(low, w[2]));
        break;
    }
    // Only the fog value is kept, from w[3] bits 4-11, moved into bits 56-63.
    case PACKED_FOG: GsWriteRegister(GS_FOG, combine(0, ((w[3] >> 4) & 0xFF) << 24)); break;
    // A+D: the register number is the low byte of the third word, and the data is the first two
    // words.
    case PACKED_A_D: GsWriteRegister(w[2] & 0xFF, combine(w[0], w[1])); break;
    default: break;  // consumed without effect
    }
}

// Takes one quadword for each item, until the loop count is used up or the supplied data ends.
u32 walkPacked(const u32* data, u32 available) {
    u32 used = 0;
    while (GsGif.NLOOP > 0 && used < available) {
        packedItem(data + 4 * used);
        advanceDescriptor();
        ++used;
    }
    return used;
}

// Two 64-bit items a quadword, low half first; a tag ending on a low half
// leaves the high half unused.
u32 walkReglist(const u32* data, u32 available) {
    u32 used = 0;
    while (GsGif.NLOOP > 0 && used < available) {
        const u32* w = data + 4 * used;
        ++used;
        GsWriteRegister(currentDescriptor(), combine(w[0], w[1]));
        advanceDescriptor();
        if (GsGif.NLOOP == 0) break;
        GsWriteRegister(currentDescriptor(), combine(w[2], w[3]));
        advanceDescriptor();
    }
    return used;
}

// In IMAGE mode, NLOOP counts quadwords; the walk takes as many as are both needed and available.
u32 walkImage(const u32* data, u32 available) {
    u32 chunk = GsGif.NLOOP < available ? GsGif.NLOOP : available;
    // Local-to-host transfers are not emulated: their quadwords are dropped.
    if (chunk > 0 && GsRegs.XDIR != 1) GsImageChunk(data, chunk);
    GsGif.NLOOP -= chunk;
    return chunk;
}

// The state goes back to expecting a tag after every walk, so the next quadword is read as a tag.
u32 walkData(const u32* data, u32 available) {
    u32 used = 0;
    switch (GsGif.state) {
    case GIF_PACKED: used = walkPacked(data, available); break;
    case GIF_REGLIST: used = walkReglist(data, available); break;
    case GIF_IMAGE: used = walkImage(data, available); break;
    default: break;
    }
    GsGif.state = GIF_EXPECT_TAG;
    return used;
}

}  // namespace

// Alternates tag and data until count quadwords are used up; it never reads past count, and a null
// pointer does nothing.
void GsGifTransfer(const u32* quadwords, u32 count) {
    if (!quadwords) return;
    u32 position = 0;
    while (position < count) {
        decodeTag(quadwords + 4 * position);
        ++position;
        position += walkData(quadwords + 4 * position, count - position);
    }
    GsGif.state = GIF_EXPECT_TAG;
}

// Reads at most GIF_PACKET_LIMIT_QUADWORDS. EOP is cleared first, so the walk stops after the data
// of the first tag that has EOP set, or at the limit.
void GsGifTransfer2(const u32* packet) {
    if (!packet) return;
    GsGif.EOP = 0;
    u32 position = 0;
    while (position < GIF_PACKET_LIMIT_QUADWORDS) {
        decodeTag(packet + 4 * position);
        ++position;
        // decodeTag has already written PRIM for PACKED, so here it is written only for the other
        // formats.
        if (GsGif.PRE && GsGif.FLG != 0) writePrimFromTag();
        position += walkData(packet + 4 * position, GIF_PACKET_LIMIT_QUADWORDS - position);
        if (GsGif.EOP) break;
    }
    GsGif.state = GIF_EXPECT_TAG;
}
