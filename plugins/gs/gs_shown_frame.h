// The picture last shown in the window, kept so that the window can be
// repainted when it is uncovered while nothing presents (the machine paused).
#pragma once

// Before each present's swap: copies the back buffer aside.
void GsKeepShownFrame();
// When the window is uncovered: shows the kept picture again and leaves the
// back buffer (a frame perhaps half drawn) as it was.
void GsRepaintShownFrame();
// Before the context goes.
void GsReleaseShownFrame();
