// The status line's bitmap font: 5 x 7 glyphs of our own for the characters
// 32 to 127, one OpenGL display list each.
#pragma once

#include "base/types.h"

constexpr u32 GS_FONT_FIRST = 32;
constexpr u32 GS_FONT_COUNT = 96;
constexpr int GS_FONT_ROWS = 7;
constexpr int GS_FONT_ADVANCE = 6;  // pixels from one character to the next

// Row r (0 = top) of a character's glyph, the leftmost pixel in bit 4.
u8 GsFontRow(u32 character, int row);

void GsFontBuild();   // needs a current context
void GsFontDelete();
// Draws the text at the current raster position.
void GsFontDraw(const char* text);
