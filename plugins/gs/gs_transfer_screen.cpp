/*
 * Shows screen-bound IMAGE data by building an RGBA image of RRW×RRH in GsReadback. That image is
 * drawn with glDrawPixels at DSAX, DSAY, scaled by the plugin's sx and sy. The buffer is sized and
 * the cursor reset only while the reallocate flag is set, which GsTransferDirectionWritten does
 * for directions other than 2. A one-column local-to-local copy reads local memory into the same
 * buffer, and a wider one copies screen pixels with glCopyPixels.
 */
#include "plugins/gs/gs_transfer_screen.h"

#include <GL/gl.h>

#include <cstdlib>

#include "plugins/gs/gs_gl_state.h"
#include "plugins/gs/gs_local_memory.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_present.h"
#include "plugins/gs/gs_registers.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/gs/gs_texture_convert.h"
#include "plugins/gs/gs_transfer.h"

namespace {

// A readback buffer of at least width x height pixels.
bool ensureReadback(u32 width, u32 height) {
    // Only an exact size match is reused. Otherwise the old buffer is freed first, so a failed or
    // zero-sized request leaves no buffer.
    if (GsReadback.pixels && GsReadback.width == width && GsReadback.height == height) return true;
    GsReadbackRelease();
    if (width == 0 || height == 0) return false;
    GsReadback.pixels = static_cast<u32*>(std::calloc(size_t(width) * height, sizeof(u32)));
    if (!GsReadback.pixels) return false;
    GsReadback.width = width;
    GsReadback.height = height;
    return true;
}

// Stores one pixel at the cursor inside the image, then moves the cursor on.
void putAtImageCursor(u32 pixel) {
    u32& x = GsRegs.transferX;
    u32& y = GsRegs.transferY;
    if (x < GsReadback.width && y < GsReadback.height) GsReadback.pixels[y * GsReadback.width + x] = pixel;
    // Wraps to column 0 at the width and to row 0 after the last row.
    if (++x >= GsReadback.width) {
        x = 0;
        if (++y >= GsReadback.height) y = 0;
    }
}

u8 streamByte(const u32* words, u32 wordCount, u64 k) {
    if (k / 4 >= wordCount) return 0;
    return u8(words[k / 4] >> ((k % 4) * 8));
}

// Packed 3-byte pixels from the start of the chunk, alpha 0xFF.
void fill24(const u32* words, u32 wordCount) {
    const u64 pixels = u64(GsReadback.width) * GsReadback.height;
    // Each chunk fills from pixel 0 and ignores the cursor. One word gives 2 pixels, and the
    // second pixel's two missing bytes read as 0.
    const u64 withData = (u64(wordCount) * 4 + 2) / 3;
    for (u64 i = 0; i < pixels && i < withData; ++i) {
        GsReadback.pixels[i] = 0xFF000000u | streamByte(words, wordCount, i * 3) |
                               (u32(streamByte(words, wordCount, i * 3 + 1)) << 8) |
                               (u32(streamByte(words, wordCount, i * 3 + 2)) << 16);
    }
}

// Two 16-bit pixels a word, low half first, the whole image.
void fill16(const u32* words, u32 wordCount) {
    const u64 pixels = u64(GsReadback.width) * GsReadback.height;
    // Each chunk also fills from pixel 0, with the same TEXA alpha expansion as 16-bit textures.
    for (u64 i = 0; i < pixels && i / 2 < wordCount; ++i) {
        u32 value = (i & 1) ? (words[i / 2] >> 16) : (words[i / 2] & 0xFFFF);
        GsReadback.pixels[i] = GsExpand16(value, GsRegs.TEXA);
    }
}

void drawingStateOff() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

void drawReadback(u32 width, u32 height) {
    if (width > GsReadback.width) width = GsReadback.width;
    if (height > GsReadback.height) height = GsReadback.height;
    drawingStateOff();
    // Using the full buffer width as the row length keeps the rows aligned when the drawn size is
    // clipped.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(GsReadback.width));
    // A negative y zoom draws the rows downward from the raster position.
    glPixelZoom(GsPlugin.sx, -GsPlugin.sy);
    glRasterPos2i(GLint(GsRegs.TRXPOS.DSAX), GLint(GsRegs.TRXPOS.DSAY));
    glDrawPixels(GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, GsReadback.pixels);
    glPixelZoom(1.0f, 1.0f);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Clears any error from the pixel draw so that later glGetError checks do not see it.
    glGetError();
    GlRestoreTestsAndBlending();
}

void copyColumn() {
    const BitbltbufReg& blit = GsRegs.BITBLTBUF;
    const TrxposReg& position = GsRegs.TRXPOS;
    const u32 height = GsRegs.TRXREG.RRH;
    // The readback buffer becomes 1×RRH, replacing a buffer of any other size.
    if (!GSLocalMemory || !ensureReadback(1, height)) return;
    for (u32 y = 0; y < height; ++y) {
        GsReadback.pixels[y] = LocalWord(blit.SBP + (position.SSAY + y) * blit.SBW + position.SSAX);
    }
    drawReadback(1, height);
}

void copyScreenRectangle() {
    const TrxposReg& position = GsRegs.TRXPOS;
    const TrxregReg& size = GsRegs.TRXREG;
    const float sx = GsPlugin.sx, sy = GsPlugin.sy;
    drawingStateOff();
    glDisable(GL_DITHER);
    // With stretching on, the modelview is reset so the view does not move the raster positions,
    // and GsApplyView restores it afterwards.
    if (GsSettings.stretch) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Raster positions go through the current matrices. The position at the source's bottom-left,
    // read back in window coordinates, becomes the glCopyPixels origin.
    glRasterPos2i(GLint(float(position.SSAX) * sx), GLint(float(position.SSAY + size.RRH) * sy));
    GLint source[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_CURRENT_RASTER_POSITION, source);
    glRasterPos2i(GLint(float(position.DSAX) * sx), GLint(float(position.DSAY + size.RRH) * sy));
    glCopyPixels(source[0], source[1], GLsizei(float(size.RRW) * sx), GLsizei(float(size.RRH) * sy), GL_COLOR);
    if (GsSettings.stretch) GsApplyView();
    GlRestoreTestsAndBlending();
}

}  // namespace

void GsTransferToScreen(const u32* words, u32 wordCount) {
    if (!GsPlugin.glReady) return;
    const u32 width = GsRegs.TRXREG.RRW, height = GsRegs.TRXREG.RRH;
    if (GsReadback.reallocate) {
        if (!ensureReadback(width, height)) return;
        GsRegs.transferX = GsRegs.transferY = 0;
        GsReadback.reallocate = false;
    }
    if (!GsReadback.pixels) return;
    const u32 format = GsRegs.BITBLTBUF.DPSM;
    if (format == PSMCT24) {
        fill24(words, wordCount);
    } else if (format == PSMCT16) {
        fill16(words, wordCount);
    } else {
        for (u32 i = 0; i < wordCount; ++i) putAtImageCursor(words[i]);
    }
    // A hidden target still receives the data but is not drawn.
    if (GsTargetHidden()) return;
    // The whole RRW×RRH image is drawn again after each chunk.
    drawReadback(width, height);
}

void GsLocalToLocalCopy() {
    if (!GsPlugin.glReady || GsTargetHidden()) return;
    // A one-pixel-wide copy is taken from local memory, and a wider one from the screen's own
    // pixels.
    if (GsRegs.TRXREG.RRW == 1) {
        copyColumn();
    } else {
        copyScreenRectangle();
    }
}
