// Snapshots: the back buffer written as a numbered 24-bit BMP file.
#pragma once

#include <cstddef>

#include "base/types.h"

// Writes "<prefix>snapNNN.bmp" with the first number from 1 that is not
// taken; creates the prefix's folder when missing. 1 written, 0 failed.
s32 GsMakeSnapshot(const char* prefix);

// The first free file name for the prefix; false when none could be found.
bool GsSnapshotFileName(const char* prefix, char* name, std::size_t size);

// Bytes of one BMP pixel row: 3 a pixel, padded to a multiple of 4.
inline u32 BmpRowBytes(u32 width) { return (width * 3 + 3) & ~3u; }
// The 54-byte file and information headers of a bottom-up 24-bit image.
void GsBmpHeaders(u32 width, u32 height, u8* headers);
