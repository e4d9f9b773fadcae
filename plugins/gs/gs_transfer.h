// Image transfers: IMAGE data into local memory or, when it lands in the
// displayed buffer, straight onto the screen; local-to-local copies as
// copies of screen pixels.
#pragma once

#include "base/types.h"

// RGBA image built from screen-bound IMAGE data, drawn with one pixel call.
struct ReadbackBuffer {
    u32* pixels;
    u32 width, height;  // as allocated
    bool reallocate;    // set by GSopen and by TRXDIR writes other than 2
};

extern ReadbackBuffer GsReadback;

// The quadwords of one IMAGE tag that arrived in one call.
void GsImageChunk(const u32* quadwords, u32 count);
// TRXDIR written: local-to-local copy, or the readback buffer invalidated.
void GsTransferDirectionWritten();
void GsReadbackMarkForReallocation();
void GsReadbackRelease();

// Whether the destination of the current transfer lies in the displayed buffer.
bool GsTransferGoesToScreen();
// Into local memory, by the destination format (pure).
void GsTransferToLocalMemory(const u32* words, u32 wordCount);
