/*
 * Draws queued GS primitives with the fixed-function OpenGL pipeline. Each entry first returns
 * when glReady is clear, and then GsPrepareVertices fills local vertices from the vertex queue.
 * Points, lines and sprites adjust those vertices against the current context's scissor.
 * colourEntry and drawVariant share the texture on/off switch, the flat or Gouraud shading choice
 * and the DECAL colour rule. The sprite routine turns polygon fill on for its quad and turns line
 * mode back on afterwards when the wireframe setting is on.
 */
#include "plugins/gs/gs_draw.h"

#include <GL/gl.h>

#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_registers.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/gs/gs_texture_cache.h"
#include "plugins/gs/gs_vertex_queue.h"

namespace {

// DECAL draws the texel unchanged; the fixed pipeline modulates, so the colour
// is white, and so is the alpha when the texel brings its own (TCC). Decided
// at drawing: the colour may have come while another texture function held.
void colourEntry(int index) {
    // Reads TEX0 of the current context at draw time, not when the colour was queued.
    const Tex0Reg& tex0 = CurrentContext().TEX0;
    if (CurrentPrim().TME && tex0.TFX == TFX_DECAL) {
        glColor4f(1.0f, 1.0f, 1.0f, tex0.TCC ? 1.0f : GsQueue.A[index]);
        return;
    }
    glColor4f(GsQueue.R[index], GsQueue.G[index], GsQueue.B[index], GsQueue.A[index]);
}

// Binds GsCurrentTexture, so the texture for the current TEX0 has to be set up before drawing
// starts.
void textureOn() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GsCurrentTexture);
}

// One primitive of n vertices by the four variants: textured or not, flat or
// Gouraud.
void drawVariant(GLenum mode, const DrawVertex* vertices, int count, bool whiteWhenTexturedFlat) {
    // Flat shading sets one colour before the vertices, taken from entry 0 (or white). Gouraud
    // shading sets a colour for each vertex.
    const PrimAttributes& prim = CurrentPrim();
    const bool gouraud = prim.IIP;
    if (prim.TME) {
        textureOn();
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glShadeModel(gouraud ? GL_SMOOTH : GL_FLAT);
    glBegin(mode);
    if (!gouraud) {
        // For flat, textured triangles whose TFX is non-zero, the colour is plain white; lines
        // pass false and always take entry 0's colour.
        if (prim.TME && whiteWhenTexturedFlat && CurrentContext().TEX0.TFX != 0) {
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        } else {
            colourEntry(0);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (gouraud) colourEntry(i);
        // s and t come straight from GsPrepareVertices. Only the point and sprite routines
        // recompute them from texel positions.
        if (prim.TME) glTexCoord2d(vertices[i].s, vertices[i].t);
        glVertex3d(vertices[i].x, vertices[i].y, vertices[i].z);
    }
    glEnd();
}

// Strips and fans also read three vertices. The mode only changes how OpenGL joins them.
void drawTriangleAs(GLenum mode) {
    if (!GsPlugin.glReady) return;
    DrawVertex vertices[3];
    GsPrepareVertices(vertices, 3);
    drawVariant(mode, vertices, 3, true);
}

// A line endpoint outside the scissor moves in by one pixel at most.
void nudgeIntoScissor(DrawVertex& vertex, const ScissorReg& scissor) {
    // Each axis moves by at most one pixel, toward the scissor. For example, with x0=0, x=-1
    // becomes 0, but x=-5 becomes -4 and stays outside.
    if (vertex.x < int(scissor.x0)) vertex.x += 1;
    if (vertex.x > int(scissor.x1)) vertex.x -= 1;
    if (vertex.y < int(scissor.y0)) vertex.y += 1;
    if (vertex.y > int(scissor.y1)) vertex.y -= 1;
}

// A sprite corner clamped to the scissor carries its texel position along.
void clampCorner(DrawVertex& corner, s64& u, s64& v, const ScissorReg& scissor) {
    // The texel position moves by the same number of pixels as the corner. For example, with
    // x0=10, a corner at x=4 with u=100 ends at x=10 with u=106.
    if (corner.x < int(scissor.x0)) {
        u += int(scissor.x0) - corner.x;
        corner.x = int(scissor.x0);
    }
    if (corner.x > int(scissor.x1)) {
        u += int(scissor.x1) - corner.x;
        corner.x = int(scissor.x1);
    }
    if (corner.y < int(scissor.y0)) {
        v += int(scissor.y0) - corner.y;
        corner.y = int(scissor.y0);
    }
    if (corner.y > int(scissor.y1)) {
        v += int(scissor.y1) - corner.y;
        corner.y = int(scissor.y1);
    }
}

}  // namespace

// The point is dropped if it lies outside either the scissor rectangle or the frame bounds, so no
// partial clipping is left to OpenGL.
void GsDrawPoint() {
    if (!GsPlugin.glReady) return;
    DrawVertex vertex;
    GsPrepareVertices(&vertex, 1);
    const DrawContext& context = CurrentContext();
    const ScissorReg& scissor = context.SCISSOR;
    if (vertex.x < int(scissor.x0) || vertex.y < int(scissor.y0)) return;
    if (vertex.x > int(scissor.x1) || vertex.y > int(scissor.y1)) return;
    if (vertex.x < 0 || vertex.x >= int(context.FRAME.width)) return;
    if (vertex.y < 0 || vertex.y >= int(context.FRAME.reciprocal)) return;
    const PrimAttributes& prim = CurrentPrim();
    if (prim.TME) {
        textureOn();
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    colourEntry(0);
    glBegin(GL_POINTS);
    if (prim.TME) {
        // The texel position U, V is converted with the texture's TW and TH; the prepared s and t
        // are not used for points.
        glTexCoord2d(TexelToCoordinate(vertex.U, context.TEX0.TW), TexelToCoordinate(vertex.V, context.TEX0.TH));
    }
    glVertex2i(vertex.x, vertex.y);
    glEnd();
}

void GsDrawLine() {
    if (!GsPlugin.glReady) return;
    DrawVertex vertices[2];
    GsPrepareVertices(vertices, 2);
    const ScissorReg& scissor = CurrentContext().SCISSOR;
    nudgeIntoScissor(vertices[0], scissor);
    nudgeIntoScissor(vertices[1], scissor);
    drawVariant(GL_LINES, vertices, 2, false);
}

void GsDrawTriangle() { drawTriangleAs(GL_TRIANGLES); }
void GsDrawTriangleStrip() { drawTriangleAs(GL_TRIANGLE_STRIP); }
void GsDrawTriangleFan() { drawTriangleAs(GL_TRIANGLE_FAN); }

// Two opposite corners become one flat-shaded quad. Each corner is clamped to the scissor first,
// and with TME and FST set, its texture coordinates are recomputed from the adjusted texel
// position.
void GsDrawSprite() {
    if (!GsPlugin.glReady) return;
    DrawVertex corners[2];
    GsPrepareVertices(corners, 2);
    const DrawContext& context = CurrentContext();
    const PrimAttributes& prim = CurrentPrim();
    for (DrawVertex& corner : corners) {
        s64 u = corner.U, v = corner.V;
        clampCorner(corner, u, v, context.SCISSOR);
        if (prim.TME && prim.FST) {
            corner.s = TexelToCoordinate(u, context.TEX0.TW);
            corner.t = TexelToCoordinate(v, context.TEX0.TH);
        }
    }
    const bool wireframe = GsSettings.wireframe != 0;
    if (wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (prim.TME) {
        textureOn();
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glShadeModel(GL_FLAT);
    const DrawVertex& a = corners[0];
    const DrawVertex& b = corners[1];
    // All four vertices take the second corner's depth.
    const double z = b.z;
    glBegin(GL_QUADS);
    // The colour is set inside glBegin, before the first vertex, so it applies to the whole quad
    // under flat shading.
    colourEntry(0);
    // The vertex order goes (a.x, b.y), (b.x, b.y), (b.x, a.y), (a.x, a.y), with each texture
    // coordinate taken from the same corners as its position.
    if (prim.TME) glTexCoord2d(a.s, b.t);
    glVertex3d(a.x, b.y, z);
    if (prim.TME) glTexCoord2d(b.s, b.t);
    glVertex3d(b.x, b.y, z);
    if (prim.TME) glTexCoord2d(b.s, a.t);
    glVertex3d(b.x, a.y, z);
    if (prim.TME) glTexCoord2d(a.s, a.t);
    glVertex3d(a.x, a.y, z);
    glEnd();
    if (wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

// Lets the reserved primitive type have an entry that draws nothing.
void GsDrawNothing() {}
