// The plugin's sixteen user settings, kept in a key file under the user's
// configuration folder, group "TaverelGL". Read at every GSopen and by the
// configuration dialog; missing, unreadable or out-of-range values take their
// defaults.
#pragma once

#include "base/types.h"

struct GsPluginSettings {
    u32 modeWidth;   // window client width (fullscreen: display width)
    u32 modeHeight;  // window client height
    u32 modeBpp;     // colour depth of the pixel format and of the fullscreen mode
    u32 fullscreen;
    u32 log;  // stored only
    u32 fps;  // status line shown
    u32 fbfix;  // 0 Speed mode, 1 Compatibility mode
    u32 frameskip;  // stored only
    u32 stretch;    // scale the picture to the window
    u32 wireframe;  // polygons as lines, no depth test
    u32 blending;   // honour PRIM.ABE
    u32 aai;        // honour PRIM.AA1
    u32 fpslimit;   // frame limiter
    u32 fpsskip;    // frame skipper
    u32 FrameRate;  // target frames per second
    u32 FrameLimit; // 2 "Auto-detect limit", 1 "FPS limit(10-200) :"
};

extern GsPluginSettings GsSettings;

constexpr const char* GS_SETTINGS_FILE = "quillra.ini";
constexpr const char* GS_SETTINGS_GROUP = "TaverelGL";

GsPluginSettings GsDefaultSettings();
// Reads GsSettings from the key file; when there is no file, writes one with
// the defaults.
void GsReadSettings();
// Writes all sixteen values in their order.
bool GsSaveSettings();
