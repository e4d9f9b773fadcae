/*
 * Holds the settings dialog's rules apart from its widgets: the fixed resolution and depth lists,
 * and the conversions between entry texts and numbers in both directions. A saved mode is looked
 * up by building its label and comparing it whole. A chosen entry is read back by parsing the
 * digits out of its text. The same file also holds the frame-rate read-back and the values of the
 * Default button.
 */
#include "plugins/gs/gs_config_rules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugins/platform/dialog_fields.h"

const char* const GsFixedResolutionLabels[GS_FIXED_RESOLUTIONS] = {
    "320 x 200 - default", "320 x 240 - default", "400 x 300 - default",  "512 x 384 - default",
    "640 x 480 - default", "800 x 600 - default", "1024 x 768 - default", "1152 x 864 - default",
    "1280 x 1024 - default", "1600 x 1200 - default",
};

const char* const GsDepthLabels[GS_DEPTH_ENTRIES] = {"16 bit", "32 bit"};

namespace {

// Digits at *text (after blanks); false when there are none.
bool readNumber(const char*& text, u32* value) {
    while (*text == ' ') ++text;
    // A number must start with a digit once the blanks are skipped; a leading sign or letter
    // fails.
    if (*text < '0' || *text > '9') return false;
    u64 number = 0;
    while (*text >= '0' && *text <= '9') {
        // Saturating: once the value reaches 0xFFFFFFFF it stops growing, but the remaining digits
        // are still consumed. For example, "99999999999" ends as 0xFFFFFFFF, and text is left
        // after the last digit.
        if (number < 0xFFFFFFFFull) number = number * 10 + u64(*text - '0');
        ++text;
    }
    *value = number > 0xFFFFFFFFull ? 0xFFFFFFFFu : u32(number);
    return true;
}

}  // namespace

void GsSystemModeLabel(char* label, std::size_t size, int width, int height) {
    std::snprintf(label, size, "%4d x %4d - default", width, height);
}

// Compares exact, unpadded strings. For example, 640 x 480 builds "640 x 480 - default", which
// matches the fixed entry at that text. When nothing matches, the first entry (index 0) is chosen.
int GsFindResolution(const char* const* labels, int count, u32 width, u32 height) {
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%d x %d - default", int(width), int(height));
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(labels[i], wanted) == 0) return i;
    }
    return 0;
}

bool GsParseResolution(const char* label, u32* width, u32* height) {
    if (!label) return false;
    const char* text = label;
    if (!readNumber(text, width)) return false;
    // Finds the first 'x' after the width. Blanks before the height are skipped by readNumber, so
    // padded labels such as " 640 x  480" parse as 640 and 480.
    const char* cross = std::strchr(text, 'x');
    if (!cross) return false;
    text = cross + 1;
    return readNumber(text, height);
}

bool GsParseDepth(const char* label, u32* bitsPerPixel) {
    if (!label) return false;
    const char* text = label;
    // Only the leading digits count: "32 bit" gives 32.
    return readNumber(text, bitsPerPixel);
}

int GsFindDepth(u32 bitsPerPixel) {
    // Only 32 maps to the second entry; any other depth falls back to the first entry, "16 bit".
    if (bitsPerPixel == 32) return 1;
    return 0;
}

u32 GsFrameRateFromField(const char* text) {
    return DialogNumberFromText(text, GS_DIALOG_MIN_RATE, GS_DIALOG_MAX_RATE);
}

// Leaves modeWidth, modeHeight and modeBpp untouched, so a Default press keeps the chosen
// resolution and depth.
void GsApplyDialogDefaults(GsPluginSettings& settings) {
    settings.fullscreen = 1;
    settings.fbfix = 0;
    settings.blending = 0;
    settings.aai = 0;
    settings.fps = 0;
    settings.wireframe = 0;
    settings.stretch = 0;
    settings.fpslimit = 0;
    settings.fpsskip = 1;
    settings.FrameLimit = 1;
    settings.FrameRate = 200;
}
