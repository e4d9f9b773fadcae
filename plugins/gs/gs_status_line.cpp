/*
 * Builds one line of text from the measured frame rate, the frame count, the stretch and blending
 * toggles, the speed mode and the last texture cache index. It draws the line over the picture as
 * white text on a black bar kLineHeight pixels tall, with the GL state saved around the drawing.
 */
#include "plugins/gs/gs_status_line.h"

#include <GL/gl.h>

#include <cstdio>

#include "plugins/gs/gs_font.h"
#include "plugins/gs/gs_gl_state.h"
#include "plugins/gs/gs_pacing.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/gs/gs_texture_cache.h"

namespace {

constexpr int kLineHeight = 14;

const char* enabledText(u32 on) { return on ? "Enabled" : "Disabled"; }

}  // namespace

void GsStatusLineText(char* text, std::size_t size) {
    // %06.1f pads the rate: 59.94 shows as 0059.9.
    std::snprintf(text, size,
                  "Taverel : Fps=%06.1f , FrameCount=%d , Stretch=%s , Blending=%s , Mode=%s , Texture=%d",
                  double(GsPacing.measuredFps), int(GsPlugin.FrameCount), enabledText(GsSettings.stretch),
                  enabledText(GsSettings.blending), GsSpeedMode() ? "Speed" : "Compat",
                  int(GsTextureCacheLastIndex()));
}

void GsDrawStatusLine() {
    if (!GsPlugin.glReady) return;
    char text[256];
    GsStatusLineText(text, sizeof text);
    // Saving every attribute and the modelview matrix keeps the overlay's state changes out of the
    // frame's own drawing.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glRecti(0, 0, GLint(GsSettings.modeWidth), kLineHeight);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPixelZoom(1.0f, 1.0f);
    glRasterPos2i(0, 10);
    GsFontDraw(text);
    glPopMatrix();
    glPopAttrib();
    GlRestoreTestsAndBlending();
}
