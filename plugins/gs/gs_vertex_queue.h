// The vertex queue: vertex and colour register writes fill it, and the
// vertex that completes a primitive kicks the primitive's draw routine.
// Pure bookkeeping; the draw routines behind GsDrawTable do the drawing.
#pragma once

#include "base/types.h"

struct GsVertex {
    u32 X, Y;    // integer pixels (12.4 value without its fraction)
    u32 F;       // fog, 0-255
    u32 Z;       // 24 or 32 bits
    u32 U, V;    // integer texels
    u32 S, T, Q; // float bits
    u32 colour;  // R, G, B, A bytes from low to high
};

constexpr int GS_QUEUE_SLOTS = 4;

struct VertexQueue {
    GsVertex slot[GS_QUEUE_SLOTS];
    float R[GS_QUEUE_SLOTS], G[GS_QUEUE_SLOTS], B[GS_QUEUE_SLOTS], A[GS_QUEUE_SLOTS];
    u32 count;  // vertices waiting, always below GS_QUEUE_SLOTS
};

extern VertexQueue GsQueue;

// Vertices that complete each primitive type; type 7 is reserved and never
// completes (its vertices are not stored).
constexpr u32 GS_VERTICES_PER_PRIMITIVE[8] = {1, 2, 2, 3, 3, 3, 2, 0};
constexpr u32 GS_PRIM_POINT = 0, GS_PRIM_LINE = 1, GS_PRIM_LINE_STRIP = 2, GS_PRIM_TRIANGLE = 3,
              GS_PRIM_TRIANGLE_STRIP = 4, GS_PRIM_TRIANGLE_FAN = 5, GS_PRIM_SPRITE = 6;

// Draw routine of one primitive type, reading GsQueue. Filled with the
// OpenGL routines; tests put recorders in.
using GsDrawRoutine = void (*)();
extern GsDrawRoutine GsDrawTable[8];

void GsQueueClear();  // empty queue, zeroed slots and colours
void GsQueueRestart();  // count back to 0, slots kept (PRIM, PRMODE)

void GsQueueRgbaq(u64 value);
void GsQueueSt(u64 value);
void GsQueueUv(u64 value);
// XYZF2/XYZF3 and XYZ2/XYZ3; kick = the 2 forms, which draw.
void GsQueueXyzf(u64 value, bool kick);
void GsQueueXyz(u64 value, bool kick);

// A vertex as the draw routines use it: offset applied, texture coordinates
// and depth computed.
struct DrawVertex {
    int x, y;
    u32 U, V;
    double s, t;  // texture coordinates, 0..1 over the texture
    double z;     // depth, 0..1
};

// Common preparation of the first `count` queued vertices.
void GsPrepareVertices(DrawVertex* out, int count);
// Texture coordinate of integer texel u on a texture of the given size.
inline double TexelToCoordinate(s64 texel, u32 size) { return size ? double(texel) / double(size) : 0.0; }
