/*
 * Register writes fill the queue slot at GsQueue.count: RGBAQ, ST and UV set that slot's fields,
 * and XYZ/XYZF writes store the position and advance count. When count reaches the vertex count of
 * the current PRIM type, a kicking write calls the GsDrawTable entry for that type. advanceQueue
 * then keeps the vertices that strips and fans share and zeroes the rest. Draw routines call
 * GsPrepareVertices to turn queued slots into DrawVertex values. Colour is held twice: the packed
 * register value in slot.colour and scaled floats in R/G/B/A, and flat-shaded types write the
 * floats only to entry 0.
 */
#include "plugins/gs/gs_vertex_queue.h"

#include <bit>

#include "plugins/gs/gs_draw.h"
#include "plugins/gs/gs_gl_state.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_registers.h"

VertexQueue GsQueue;

// Indexed by the type's low three bits: line and line strip share GsDrawLine, and entry 7 is never
// reached through storeVertex because type 7 needs 0 vertices.
GsDrawRoutine GsDrawTable[8] = {
    GsDrawPoint, GsDrawLine, GsDrawLine, GsDrawTriangle, GsDrawTriangleStrip, GsDrawTriangleFan, GsDrawSprite,
    GsDrawNothing,
};

namespace {

// Depth of each queue position from the last draw: formats without a depth
// scale reuse it.
double depthScratch[GS_QUEUE_SLOTS];

// One colour per primitive: shading off, or point and sprite, which never interpolate;
// GsQueueRgbaq then writes only entry 0 and copyVertex leaves colours alone.
bool flatColour(const PrimAttributes& prim) {
    return !prim.IIP || prim.type == GS_PRIM_POINT || prim.type == GS_PRIM_SPRITE;
}

// Only the coordinate form in use (UV with FST, STQ without) is cleared; with texturing off
// nothing is.
void clearTextureFields(GsVertex& vertex, const PrimAttributes& prim) {
    if (!prim.TME) return;
    if (prim.FST) {
        vertex.U = vertex.V = 0;
    } else {
        vertex.S = vertex.T = vertex.Q = 0;
    }
}

void clearColour(int index) {
    GsQueue.slot[index].colour = 0;
    GsQueue.R[index] = GsQueue.G[index] = GsQueue.B[index] = GsQueue.A[index] = 0.0f;
}

// The i < GS_QUEUE_SLOTS bound keeps the loop inside the arrays even when count has reached the
// slot limit.
void emptyQueue(const PrimAttributes& prim) {
    for (u32 i = 0; i < GsQueue.count && i < GS_QUEUE_SLOTS; ++i) {
        GsVertex& vertex = GsQueue.slot[i];
        vertex.X = vertex.Y = vertex.Z = vertex.F = 0;
        clearTextureFields(vertex, prim);
        if (prim.IIP) clearColour(int(i));
    }
    GsQueue.count = 0;
}

// Copies only fields the current PRIM uses, so with flat colour entry 0 keeps the one colour for
// the next primitive.
void copyVertex(int to, int from, const PrimAttributes& prim) {
    GsVertex& target = GsQueue.slot[to];
    const GsVertex& source = GsQueue.slot[from];
    target.X = source.X;
    target.Y = source.Y;
    target.Z = source.Z;
    target.F = source.F;
    if (prim.TME) {
        if (prim.FST) {
            target.U = source.U;
            target.V = source.V;
        } else {
            target.S = source.S;
            target.T = source.T;
            target.Q = source.Q;
        }
    }
    if (!flatColour(prim)) {
        target.colour = source.colour;
        GsQueue.R[to] = GsQueue.R[from];
        GsQueue.G[to] = GsQueue.G[from];
        GsQueue.B[to] = GsQueue.B[from];
        GsQueue.A[to] = GsQueue.A[from];
    }
}

// What is left of the queue after a complete primitive.
void advanceQueue(const PrimAttributes& prim) {
    // Fan A,B,C draws, then keeps A in slot 0 and moves C to slot 1, so D draws A,C,D; a strip
    // shifts slots 1 and 2 down, and a line strip keeps its last end as the next start.
    switch (prim.type) {
    case GS_PRIM_LINE_STRIP:
        copyVertex(0, 1, prim);
        GsQueue.count = 1;
        break;
    case GS_PRIM_TRIANGLE_STRIP:
        copyVertex(0, 1, prim);
        copyVertex(1, 2, prim);
        GsQueue.count = 2;
        break;
    case GS_PRIM_TRIANGLE_FAN:
        copyVertex(1, 2, prim);
        GsQueue.count = 2;
        break;
    default:
        emptyQueue(prim);
        break;
    }
}

void storeVertex(u32 x, u32 y, u32 z, u32 fog, bool kick) {
    const PrimAttributes& prim = CurrentPrim();
    // Type 7 returns before anything is stored, so its vertices neither fill the queue nor count.
    const u32 needed = GS_VERTICES_PER_PRIMITIVE[prim.type & 7];
    if (needed == 0) return;
    GsVertex& vertex = GsQueue.slot[GsQueue.count];
    vertex.X = x;
    vertex.Y = y;
    vertex.Z = z;
    vertex.F = fog;
    ++GsQueue.count;
    // ">=": a PRIM that changes only the type may leave more vertices queued
    // than the new type needs; the queue must still complete and empty.
    if (GsQueue.count < needed) return;
    // The 3 forms (kick false) and disabled drawing still advance the queue, so strips keep their
    // shared vertices.
    if (kick && !GsPlugin.drawingDisabled) GsDrawTable[prim.type & 7]();
    advanceQueue(prim);
}

// Z is divided by the format's range: on PSMZ24, 0x800000 gives 0.5; PSMZ16 with z 0x20000 gives
// 2.0, which is then multiplied by 0.1 once to give 0.2. An unknown format keeps the previous
// depth.
double depthOf(u32 z, u32 zbufPsm, double previous) {
    double depth;
    switch (zbufPsm) {
    case PSMZ32: depth = double(z) / 4294967296.0; break;
    case PSMZ24: depth = double(z) / 16777216.0; break;
    case PSMZ16:
    case PSMZ16S: depth = double(z) / 65536.0; break;
    default: return previous;
    }
    if (depth > 1.0) depth *= 0.1;
    if (depth < 0.0) depth *= -0.1;
    return depth;
}

}  // namespace

// Zeroing depthScratch makes a format without a scale give depth 0 until another format sets it.
void GsQueueClear() {
    GsQueue = VertexQueue{};
    for (double& depth : depthScratch) depth = 0.0;
}

void GsQueueRestart() { GsQueue.count = 0; }

void GsQueueRgbaq(u64 value) {
    const PrimAttributes& prim = CurrentPrim();
    const DrawContext& context = CurrentContext();
    const u32 tfx = context.TEX0.TFX;
    // Textured non-decal colour is doubled, so 0x80 gives 128 × 2/255 ≈ 1.004; untextured or decal
    // gives 128/255.
    const float scale = (prim.TME && tfx != TFX_DECAL) ? 2.0f / 255.0f : 1.0f / 255.0f;
    float red = float(value & 0xFF) * scale;
    float green = float((value >> 8) & 0xFF) * scale;
    float blue = float((value >> 16) & 0xFF) * scale;
    float alpha = float(((value >> 24) & 0xFF) + context.ALPHA.FIX) * scale;
    // Both highlight modes add alpha to each channel; only HIGHLIGHT doubles alpha as well.
    if (prim.TME && (tfx == TFX_HIGHLIGHT || tfx == TFX_HIGHLIGHT2)) {
        red += alpha;
        green += alpha;
        blue += alpha;
        if (tfx == TFX_HIGHLIGHT) alpha *= 2.0f;
    }
    const u32 slot = GsQueue.count;
    const u32 entry = flatColour(prim) ? 0 : slot;
    GsQueue.R[entry] = red;
    GsQueue.G[entry] = green;
    GsQueue.B[entry] = blue;
    GsQueue.A[entry] = alpha;
    if (!flatColour(prim)) GsQueue.slot[slot].colour = u32(value);
    // Q travels in RGBAQ's high word and lands in the slot being filled, beside that slot's S and
    // T.
    GsQueue.slot[slot].Q = u32(value >> 32);
}

void GsQueueSt(u64 value) {
    GsQueue.slot[GsQueue.count].S = u32(value);
    GsQueue.slot[GsQueue.count].T = u32(value >> 32);
}

void GsQueueUv(u64 value) {
    // Drops the four fraction bits and keeps 11 integer bits: a value of 0x50 gives U = 5.
    GsQueue.slot[GsQueue.count].U = u32(value >> 4) & 0x7FF;
    GsQueue.slot[GsQueue.count].V = u32(value >> 20) & 0x7FF;
}

void GsQueueXyzf(u64 value, bool kick) {
    const u32 fog = u32(value >> 56);
    // Fog is switched on with this vertex's fog level before the vertex is stored, so a draw
    // kicked by it already sees the level.
    if (CurrentPrim().FGE) GlEnableFog(float(fog) / 255.0f);
    // X and Y keep 12 integer bits after the fraction; XYZF keeps a 24-bit Z, while XYZ below
    // keeps all 32 bits.
    storeVertex(u32(value >> 4) & 0xFFF, u32(value >> 20) & 0xFFF, u32(value >> 32) & 0xFFFFFF, fog, kick);
}

void GsQueueXyz(u64 value, bool kick) {
    storeVertex(u32(value >> 4) & 0xFFF, u32(value >> 20) & 0xFFF, u32(value >> 32), 0, kick);
}

// Positions become window-relative through signed subtraction, so a vertex left of the offset goes
// negative. FST coordinates are texel / size, and size 0 gives 0. STQ coordinates are S/Q and T/Q
// as floats, left at 0 when Q's bits are 0. Depth is kept per queue position for formats without a
// scale.
void GsPrepareVertices(DrawVertex* out, int count) {
    const DrawContext& context = CurrentContext();
    const PrimAttributes& prim = CurrentPrim();
    for (int i = 0; i < count && i < GS_QUEUE_SLOTS; ++i) {
        const GsVertex& vertex = GsQueue.slot[i];
        DrawVertex& target = out[i];
        target.x = int(vertex.X) - int(context.XYOFFSET.OFX);
        target.y = int(vertex.Y) - int(context.XYOFFSET.OFY);
        target.U = vertex.U;
        target.V = vertex.V;
        target.s = target.t = 0.0;
        if (prim.TME && prim.FST) {
            target.s = TexelToCoordinate(vertex.U, context.TEX0.TW);
            target.t = TexelToCoordinate(vertex.V, context.TEX0.TH);
        } else if (prim.TME && vertex.Q != 0) {
            const float q = std::bit_cast<float>(vertex.Q);
            target.s = std::bit_cast<float>(vertex.S) / q;
            target.t = std::bit_cast<float>(vertex.T) / q;
        }
        depthScratch[i] = depthOf(vertex.Z, context.ZBUF.PSM, depthScratch[i]);
        target.z = depthScratch[i];
    }
}
