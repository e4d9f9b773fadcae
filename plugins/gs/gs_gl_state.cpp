/*
 * Turns GS register contents into OpenGL fixed-function state. Primitive attributes switch fog,
 * blending and smoothing; ALPHA picks blend factors and the equation through GsBlendRule; TEST
 * drives the alpha and depth tests; CLAMP and TEX1 set wrap and filters on the bound 2D texture.
 * GlLoadOptionalEntryPoints must run once a context is current, before any blend is applied, so
 * blendColor and blendEquation point either at the driver or at no-op functions. Every other entry
 * point returns early unless GsPlugin.glReady is set. lastBlend remembers the last ALPHA applied
 * so speed mode can skip repeats, and GlForgetBlend clears it.
 */
#include "plugins/gs/gs_gl_state.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "plugins/gs/gs_blend_table.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/platform/gl_window.h"

namespace {

// Because these can be called like the real functions, GlApplyBlend never checks the pointers; the
// blend then keeps whatever colour and equation were last set.
void APIENTRY blendColorMissing(GLfloat, GLfloat, GLfloat, GLfloat) {}
void APIENTRY blendEquationMissing(GLenum) {}

// Entry points beyond OpenGL 1.1, looked up at GSopen; harmless stand-ins
// when the driver lacks them.
PFNGLBLENDCOLORPROC blendColor = blendColorMissing;
PFNGLBLENDEQUATIONPROC blendEquation = blendEquationMissing;

// The last ALPHA given to GlApplyBlend; all-zero after GlForgetBlend.
AlphaReg lastBlend = {0, 0, 0, 0, 0};

// Maps a BlendFactor to its GL enum by position, so factor must be one of the eight values the
// table covers, in the enum's order.
GLenum glFactor(BlendFactor factor) {
    static const GLenum kFactors[] = {
        GL_ZERO,      GL_ONE,           GL_SRC_ALPHA,      GL_ONE_MINUS_SRC_ALPHA,
        GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA,
    };
    return kFactors[factor];
}

// Addition is used for every kind other than the two subtractions.
GLenum glEquation(BlendEquationKind kind) {
    switch (kind) {
    case BLEND_SUBTRACT: return GL_FUNC_SUBTRACT;
    case BLEND_REVERSE_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    default: return GL_FUNC_ADD;
    }
}

void setEnabled(GLenum capability, bool on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// Both the primitive's ABE bit and the user's blending setting must be on.
bool blendingWanted() { return CurrentPrim().ABE && GsSettings.blending; }

}  // namespace

// Looks up both entry points through the platform loader and falls back to the no-op versions when
// a lookup returns null.
void GlLoadOptionalEntryPoints() {
    auto color = reinterpret_cast<PFNGLBLENDCOLORPROC>(GlProcAddress("glBlendColor"));
    auto equation = reinterpret_cast<PFNGLBLENDEQUATIONPROC>(GlProcAddress("glBlendEquation"));
    blendColor = color ? color : blendColorMissing;
    blendEquation = equation ? equation : blendEquationMissing;
    // A white constant colour and an additive equation give blending a defined state before the
    // first ALPHA write.
    blendColor(1.0f, 1.0f, 1.0f, 1.0f);
    blendEquation(GL_FUNC_ADD);
}

void GlInitialState() {
    glDrawBuffer(GL_BACK);
    glEnable(GL_COLOR_MATERIAL);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glAlphaFunc(GL_GEQUAL, 0.005f);
    glDisable(GL_ALPHA_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    glClearDepth(0.0);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Polygon mode comes from the wireframe setting, and forgetting the blend makes the first
    // ALPHA write apply in full.
    GlApplyPolygonMode();
    GlForgetBlend();
}

void GlApplyPolygonMode() {
    if (!GsPlugin.glReady) return;
    glPolygonMode(GL_FRONT_AND_BACK, GsSettings.wireframe == 1 ? GL_LINE : GL_FILL);
}

void GlApplyPrimitiveAttributes(const PrimAttributes& prim) {
    if (!GsPlugin.glReady) return;
    setEnabled(GL_FOG, prim.FGE);
    setEnabled(GL_BLEND, prim.ABE && GsSettings.blending);
    bool smooth = prim.AA1 && GsSettings.aai;
    setEnabled(GL_POINT_SMOOTH, smooth);
    setEnabled(GL_LINE_SMOOTH, smooth);
    setEnabled(GL_POLYGON_SMOOTH, smooth);
    // Smoothing turns blending on even when ABE or the blending setting left it off, since GL
    // antialiasing works through blending.
    if (smooth) glEnable(GL_BLEND);
}

// Turns fog on unconditionally and sets its density; callers decide when fog applies.
void GlEnableFog(float density) {
    if (!GsPlugin.glReady) return;
    glEnable(GL_FOG);
    glFogf(GL_FOG_DENSITY, density);
}

void GlSetFogColour(const float* rgba) {
    if (!GsPlugin.glReady) return;
    glFogfv(GL_FOG_COLOR, rgba);
}

// After this, the next ALPHA write always goes through: an all-zero write fails the non-zero test,
// and any other write differs from zero.
void GlForgetBlend() { lastBlend = AlphaReg{0, 0, 0, 0, 0}; }

// In speed mode, a write that repeats the previous A, B, C and D selectors, all of them non-zero,
// is skipped. FIX is not compared, so a change to FIX alone is not reapplied in that case.
void GlApplyBlend(const AlphaReg& alpha) {
    if (!GsPlugin.glReady) return;
    bool repeated = alpha.A == lastBlend.A && alpha.B == lastBlend.B && alpha.C == lastBlend.C &&
                    alpha.D == lastBlend.D;
    bool allNonZero = alpha.A && alpha.B && alpha.C && alpha.D;
    if (GsSpeedMode() && repeated && allNonZero) return;
    lastBlend = alpha;
    // When GsBlendRule reports no applicable rule, GL blend state stays as it was, but lastBlend
    // already holds this write.
    BlendRule rule = GsBlendRule(alpha.A, alpha.B, alpha.C, alpha.D);
    if (!rule.applies) return;
    // The constant alpha is FIX scaled to 0..1, with 0x80 read as 255; e.g. FIX 0x40 gives 64/255
    // ≈ 0.251.
    if (rule.usesFix) blendColor(1.0f, 1.0f, 1.0f, float(alpha.FIX == 0x80 ? 0xFF : alpha.FIX) / 255.0f);
    glBlendFunc(glFactor(rule.source), glFactor(rule.destination));
    blendEquation(glEquation(rule.equation));
}

// ATST indexes the eight GL comparison functions in order; AREF arrives already scaled to 0..1 by
// the TEST decoder.
void GlApplyAlphaTest(const TestReg& test) {
    if (!GsPlugin.glReady) return;
    if (!test.ATE) {
        glDisable(GL_ALPHA_TEST);
        return;
    }
    glEnable(GL_ALPHA_TEST);
    // ATST 0 (never) keeps the function that was set last.
    static const GLenum kFunctions[8] = {GL_NEVER,  GL_ALWAYS, GL_LESS,    GL_LEQUAL,
                                         GL_EQUAL, GL_GEQUAL, GL_GREATER, GL_NOTEQUAL};
    if (test.ATST != 0) glAlphaFunc(kFunctions[test.ATST & 7], test.AREF);
}

// Wireframe switches depth testing off altogether. With ZTE off, or with ZTST 1, the test stays
// enabled but set to ALWAYS, and the range collapses to 1.0, so every fragment writes depth 1.0.
// ZTST 2 compares with GEQUAL against that same collapsed range, ZTST 3 uses LESS over the full
// 0..1 range, and ZTST 0 rejects every fragment.
void GlApplyDepthTest(const TestReg& test) {
    if (!GsPlugin.glReady) return;
    if (GsSettings.wireframe) {
        glDisable(GL_DEPTH_TEST);
        return;
    }
    if (!test.ZTE) {
        glDepthFunc(GL_ALWAYS);
        glDepthRange(1.0, 1.0);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    switch (test.ZTST & 3) {
    case 0: glDepthFunc(GL_NEVER); break;
    case 1:
        glDepthFunc(GL_ALWAYS);
        glDepthRange(1.0, 1.0);
        break;
    case 2:
        glDepthFunc(GL_GEQUAL);
        glDepthRange(1.0, 1.0);
        break;
    default:
        glDepthFunc(GL_LESS);
        glDepthRange(0.0, 1.0);
        break;
    }
}

// Wrap mode 1 clamps to the edge and any other value repeats; this applies to whichever texture is
// bound at the time of the call.
void GlSetTextureWrap(const ClampReg& clamp) {
    if (!GsPlugin.glReady) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clamp.WMS == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clamp.WMT == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

// A value of 1 selects linear filtering and any other value nearest, so every other MMIN value,
// mipmapped ones included, filters as nearest.
void GlSetTextureFilters(const Tex1Reg& tex1) {
    if (!GsPlugin.glReady) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tex1.MMIN == 1 ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tex1.MMAG == 1 ? GL_LINEAR : GL_NEAREST);
}

// Takes no argument: this is the only place dithering changes, and it only ever goes off.
void GlDitherOff() {
    if (!GsPlugin.glReady) return;
    glDisable(GL_DITHER);
}

// Reads TEST from whichever context PRIM currently selects, so CTXT must be up to date before this
// is called.
void GlRestoreTestsAndBlending() {
    if (!GsPlugin.glReady) return;
    const TestReg& test = CurrentContext().TEST;
    GlApplyAlphaTest(test);
    GlApplyDepthTest(test);
    setEnabled(GL_BLEND, blendingWanted());
}
