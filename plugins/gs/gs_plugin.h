// The plugin-wide state that is not a register: windows, view scale, the
// run-time toggles and the frame counter. One process-wide record, GsPlugin.
#pragma once

#include "base/types.h"

struct GlWindow;
struct KeyWindow;

struct GsPluginState {
    GlWindow* window;     // output window, created at the first GSopen
    KeyWindow* keyWindow; // the key window handed to the host at every GSopen
    bool glReady;         // an OpenGL context is current: GL calls are allowed
    bool openedOnce;      // set by GSclose: a later GSopen only shows the window again
    bool fullscreenActive;
    bool drawingDisabled;  // toggled by Delete
    float sx, sy;          // view scale (1 unless stretching)
    u32 FrameCount;
};

extern GsPluginState GsPlugin;

// Speed mode presents at vertical blanks and drops drawing into hidden
// buffers; Compatibility mode presents at display-buffer register writes.
bool GsSpeedMode();
