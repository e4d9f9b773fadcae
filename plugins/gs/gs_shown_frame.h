// The picture last shown in the window, kept so that the window can be
// repainted when it is uncovered while nothing presents (the machine paused).
// Copying every frame aside would cost a software renderer a good part of
// each frame; instead the picture on screen is copied once presents have
// stopped for a moment, while the window most likely still shows it whole.
#pragma once

#include <cstdint>

// After each present's swap: a kept picture is out of date.
void GsShownFramePresented(std::uint32_t nowMs);
// As time passes, also while paused: keeps the shown picture once no present
// has followed the last one for a while.
void GsShownFrameTick(std::uint32_t nowMs);
// When the window is uncovered: shows the kept picture again and leaves the
// back buffer (a frame perhaps half drawn) as it was.
void GsRepaintShownFrame();
// Before the context goes.
void GsReleaseShownFrame();
