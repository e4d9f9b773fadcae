// The rules of the settings dialog, apart from its widgets: the lists it
// offers, how a chosen entry reads back, the frame-rate bounds and the
// "Default" button's values.
#pragma once

#include <cstddef>

#include "base/types.h"
#include "plugins/gs/gs_settings.h"

constexpr u32 GS_DIALOG_MIN_RATE = 10;
constexpr u32 GS_DIALOG_MAX_RATE = 200;

// The resolutions appended after the system's own modes.
constexpr int GS_FIXED_RESOLUTIONS = 10;
extern const char* const GsFixedResolutionLabels[GS_FIXED_RESOLUTIONS];

// The colour depths offered, in order.
constexpr int GS_DEPTH_ENTRIES = 2;
extern const char* const GsDepthLabels[GS_DEPTH_ENTRIES];

// "%4d x %4d - default", the label of a mode the system lists.
void GsSystemModeLabel(char* label, std::size_t size, int width, int height);
// Index of the entry reading exactly "%d x %d - default"; 0 when none does.
int GsFindResolution(const char* const* labels, int count, u32 width, u32 height);
// The number before and the number after the "x"; false when either is missing.
bool GsParseResolution(const char* label, u32* width, u32* height);
// The number at the start of a depth entry ("16 bit").
bool GsParseDepth(const char* label, u32* bitsPerPixel);
// Index of "%d bit" among "16 bit", "32 bit"; 0 when missing.
int GsFindDepth(u32 bitsPerPixel);
// The number field read back: digits, limited to 10 ... 200 (garbage reads 10).
u32 GsFrameRateFromField(const char* text);
// Settings after the "Default" button (only the fields the dialog shows change).
void GsApplyDialogDefaults(GsPluginSettings& settings);
