// The view (one unit a pixel, origin top-left, scaled when stretching),
// presentation of a finished frame, and the vertical blank.
#pragma once

// sx and sy from the selected circuit's DISPLAY and the window size.
void GsUpdateScale();
// Viewport, matrices, point size and line width; ends with a buffer swap.
void GsApplyView();
// Draws the status line when on and swaps, as the mode allows.
void GsPresent();
void GsVsync();
