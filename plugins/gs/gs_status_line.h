// The status line across the top of the picture: frame rate, frame count and
// the run-time toggles.
#pragma once

#include <cstddef>

// The text as shown.
void GsStatusLineText(char* text, std::size_t size);
void GsDrawStatusLine();
