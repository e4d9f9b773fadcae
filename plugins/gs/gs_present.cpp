/*
 * Presents finished frames and handles the vertical blank. GsVsync pumps window messages and then,
 * depending on the skip and limit settings, runs the skipper or the limiter and calls GsPresent.
 * In compatibility mode GsPresent swaps on every call and frames are counted at vertical blanks.
 * In speed mode it swaps only when the display history shows the drawn buffer apart from the
 * recorded ones. GsUpdateScale and GsApplyView turn the current DISPLAY and the mode size into a
 * stretched orthographic view.
 */
#include "plugins/gs/gs_present.h"

#include <GL/gl.h>

#include "plugins/gs/gs_pacing.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_registers.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/gs/gs_shown_frame.h"
#include "plugins/gs/gs_status_line.h"
#include "plugins/gs/gs_window.h"
#include "plugins/platform/gl_window.h"
#include "plugins/platform/hires_counter.h"

namespace {

// A zero divisor (a DISPLAY with no width or height) leaves the scale at 1.
float ratio(u32 size, u32 displayed) { return displayed ? float(size) / float(displayed) : 1.0f; }

// Visible lines of a DISPLAY: heights of 200 or less add the DY offset, and interlaced field mode
// halves the result; e.g. DY 16 and DH 200 in field mode give (16 + 200) / 2 = 108.
u32 displayedHeight(const DisplayReg& display) {
    const bool interlacedFields = GsRegs.SMODE2.INT == 1 && GsRegs.SMODE2.FFMD == 1;
    if (interlacedFields) return display.DH <= 200 ? (display.DY + display.DH) / 2 : display.DH / 2;
    return display.DH <= 200 ? display.DY + display.DH : display.DH;
}

// Flushes, swaps, then passes the current millisecond time to the shown-frame tracker.
void flushAndSwap() {
    glFlush();
    GlWindowSwap(GsPlugin.window);
    GsShownFramePresented(MillisecondsNow());
}

// Speed mode swaps only when the history says the drawn buffer is the one
// about to be shown (or when no buffer was ever set).
bool speedModeMaySwap() {
    const DisplayHistory& history = GsRegs.history;
    const u32 dispfb = CurrentDispfb().base;
    const u32 frame = CurrentContext().FRAME.base;
    const bool alternated = history.dispfbBase[1] != dispfb && history.frameBase[1] != frame;
    // All four bases being zero means no buffer address was ever written, so swapping is allowed.
    const bool neverSet = history.dispfbBase[1] == 0 && history.frameBase[0] == 0 && frame == 0 && dispfb == 0;
    return alternated || neverSet;
}

}  // namespace

void GsUpdateScale() {
    if (!GsSettings.stretch) {
        GsPlugin.sx = GsPlugin.sy = 1.0f;
        return;
    }
    const DisplayReg& display = CurrentDisplay();
    GsPlugin.sx = ratio(GsSettings.modeWidth, display.DW);
    GsPlugin.sy = ratio(GsSettings.modeHeight, displayedHeight(display));
}

void GsApplyView() {
    if (!GsPlugin.glReady) return;
    const GLsizei width = GLsizei(GsSettings.modeWidth), height = GLsizei(GsSettings.modeHeight);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Stretching scales the model-view matrix and widens points and lines by sy, so single-pixel
    // primitives cover the scaled pixels.
    if (GsSettings.stretch == 1) {
        glPointSize(GsPlugin.sy);
        glLineWidth(GsPlugin.sy);
        glScalef(GsPlugin.sx, GsPlugin.sy, 1.0f);
    } else {
        GsPlugin.sx = GsPlugin.sy = 1.0f;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so y runs downwards from 0 at the top.
    glOrtho(0.0, double(width), double(height), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    GlWindowSwap(GsPlugin.window);
}

// In speed mode the frame rate and FrameCount advance only on an actual swap; compatibility mode
// counts frames in GsVsync instead.
void GsPresent() {
    if (!GsPlugin.glReady) return;
    if (GsSettings.fps) GsDrawStatusLine();
    if (!GsSpeedMode()) {
        GsMeasureFrameRate();
        flushAndSwap();
        return;
    }
    if (!speedModeMaySwap()) return;
    GsMeasureFrameRate();
    ++GsPlugin.FrameCount;
    flushAndSwap();
}

void GsVsync() {
    GsPumpMessages();
    const bool speed = GsSpeedMode();
    if (!speed) ++GsPlugin.FrameCount;
    if (GsSettings.fpsskip) {
        ++GsPacing.framesSincePresent;
        // With skipping on, a present happens only outside a skip window, and before the skipper
        // updates its state for this blank.
        if (!GsPacing.skipping && speed) GsPresent();
        GsFrameSkipper();
        return;
    }
    if (GsSettings.fpslimit) {
        GsFrameLimiter();
        if (speed) GsPresent();
        return;
    }
    if (speed) GsPresent();
}
