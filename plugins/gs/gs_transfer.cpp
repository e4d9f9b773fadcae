/*
 * Routes each IMAGE chunk. A chunk whose destination lies in the displayed frame buffer goes to
 * the screen path. Any other chunk goes into local memory by its destination format, and the
 * textures covering the destination start are then marked dirty. Cursor stores use
 * GsRegs.transferX and transferY, which the screen path shares. A TRXDIR write starts a
 * local-to-local copy for direction 2, and for any other direction drops the readback buffer so
 * the next screen transfer allocates a new one.
 */
#include "plugins/gs/gs_transfer.h"

#include <cstdlib>

#include "plugins/gs/gs_local_memory.h"
#include "plugins/gs/gs_registers.h"
#include "plugins/gs/gs_texture_cache.h"
#include "plugins/gs/gs_transfer_screen.h"

ReadbackBuffer GsReadback = {nullptr, 0, 0, true};

namespace {

// Indexed formats upload at most this many words per chunk (1 KiB).
constexpr u32 kIndexedChunkWords = 256;

// Gives the word address of the destination's first row, without DSAX: DBP 4096, DBW 640 and DSAY
// 2 give 5376.
u32 destinationStart() { return GsRegs.TRXPOS.DSAY * GsRegs.BITBLTBUF.DBW + GsRegs.BITBLTBUF.DBP; }

// Byte k of a chunk seen as a byte stream; 0 past its end.
u8 chunkByte(const u32* words, u32 wordCount, u64 k) {
    if (k / 4 >= wordCount) return 0;
    // Byte 0 of a word is its low byte.
    return u8(words[k / 4] >> ((k % 4) * 8));
}

// One pixel at the transfer cursor, then the cursor moves on within the
// transfer rectangle. Only pixels inside the destination buffer are stored.
void storeAtCursor(u32 pixel) {
    const BitbltbufReg& blit = GsRegs.BITBLTBUF;
    const TrxposReg& position = GsRegs.TRXPOS;
    u32& x = GsRegs.transferX;
    u32& y = GsRegs.transferY;
    if (x < blit.DBW && y < blit.DBWReciprocal) SetLocalWord(blit.DBP + y * blit.DBW + x, pixel);
    ++x;
    // The cursor runs across RRW columns from DSAX, then down RRH rows from DSAY, and returns to
    // the top after the last row.
    if (x >= position.DSAX + GsRegs.TRXREG.RRW) {
        x = position.DSAX;
        ++y;
        if (y >= position.DSAY + GsRegs.TRXREG.RRH) y = position.DSAY;
    }
}

void copyIndexed(const u32* words, u32 wordCount) {
    // Words go in order from DBP without using the cursor, and words after the first 256 of a
    // chunk are dropped.
    u32 stored = wordCount < kIndexedChunkWords ? wordCount : kIndexedChunkWords;
    for (u32 i = 0; i < stored; ++i) SetLocalWord(GsRegs.BITBLTBUF.DBP + i, words[i]);
}

// Packed 3-byte pixels; only those the chunk holds data for are written.
void copy24(const u32* words, u32 wordCount) {
    const BitbltbufReg& blit = GsRegs.BITBLTBUF;
    const u32 width = GsRegs.TRXREG.RRW, height = GsRegs.TRXREG.RRH;
    // Rounded up: one word (4 bytes) gives 2 pixels, and the two bytes the second pixel lacks read
    // as 0.
    const u64 pixelsWithData = (u64(wordCount) * 4 + 2) / 3;
    for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
            const u64 pixel = u64(y) * width + x;
            if (pixel >= pixelsWithData) return;
            u32 rgb = chunkByte(words, wordCount, pixel * 3) | (chunkByte(words, wordCount, pixel * 3 + 1) << 8) |
                      (chunkByte(words, wordCount, pixel * 3 + 2) << 16);
            // Each chunk is placed from the cursor's position without moving it, with alpha 0xFF.
            SetLocalWord(blit.DBP + (GsRegs.transferY + y) * blit.DBW + GsRegs.transferX + x, 0xFF000000u | rgb);
        }
    }
}

void copy16(const u32* words, u32 wordCount) {
    for (u32 i = 0; i < wordCount; ++i) {
        // Low half first, each stored as a word whose upper 16 bits are zero.
        storeAtCursor(words[i] & 0xFFFF);
        storeAtCursor(words[i] >> 16);
    }
}

void copy32(const u32* words, u32 wordCount) {
    for (u32 i = 0; i < wordCount; ++i) storeAtCursor(words[i]);
}

}  // namespace

bool GsTransferGoesToScreen() {
    const DispfbReg& dispfb = CurrentDispfb();
    const u64 first = u64(dispfb.base) + u64(dispfb.DBY) * dispfb.width;
    const u64 end = u64(dispfb.base) + u64(dispfb.DBY + CurrentDisplay().DH) * dispfb.width;
    const u64 a = destinationStart();
    // The address must fall within the DH rows from DBY. DSAX must then fall within the display's
    // columns, scaled by DBW over the display width.
    if (a < first || a >= end) return false;
    const double widthRatio = double(GsRegs.BITBLTBUF.DBW) / double(dispfb.width);
    const double x = GsRegs.TRXPOS.DSAX;
    return double(dispfb.DBX) * widthRatio <= x && x < double(dispfb.width + dispfb.DBX) * widthRatio;
}

void GsTransferToLocalMemory(const u32* words, u32 wordCount) {
    if (!GSLocalMemory) return;
    const u32 format = GsRegs.BITBLTBUF.DPSM;
    if (format == PSMT8 || format == PSMT4) {
        copyIndexed(words, wordCount);
    } else if (format == PSMCT24) {
        copy24(words, wordCount);
    } else if (format == PSMCT16) {
        copy16(words, wordCount);
    } else {
        copy32(words, wordCount);
    }
    GsTextureMarkDirty(destinationStart());
}

void GsImageChunk(const u32* quadwords, u32 count) {
    // A quadword is four words.
    const u32 wordCount = count * 4;
    if (GsTransferGoesToScreen()) {
        GsTransferToScreen(quadwords, wordCount);
    } else {
        GsTransferToLocalMemory(quadwords, wordCount);
    }
}

void GsTransferDirectionWritten() {
    if (GsRegs.XDIR == 2) {
        GsLocalToLocalCopy();
        return;
    }
    GsReadbackRelease();
    GsReadback.reallocate = true;
}

void GsReadbackMarkForReallocation() { GsReadback.reallocate = true; }

void GsReadbackRelease() {
    std::free(GsReadback.pixels);
    GsReadback.pixels = nullptr;
    GsReadback.width = GsReadback.height = 0;
}
