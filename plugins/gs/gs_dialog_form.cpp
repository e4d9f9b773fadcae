// The settings dialog's fields, its working copy and its read-back.
#include "plugins/gs/gs_dialog_form.h"

#include <cstdio>

namespace {

// Group titles. Each field that is given the same title is filed under that group.
const char* const kMiscellaneous = "Miscellanous";  // the group's title as the dialog has always shown it
const char* const kFrameBuffer = "Frame Buffer Control";
const char* const kFrameRate = "Frame Rate";

// The values the two Frame Buffer radio buttons store into fbfix.
constexpr u32 kCompatibilityMode = 1, kSpeedMode = 0;  // fbfix
// The values the Auto-detect and fixed-limit radio buttons store into FrameLimit.
constexpr u32 kAutoLimit = 2, kFixedLimit = 1;         // FrameLimit

// The roles tell the platform dialog which button accepts, cancels, or runs the reset callback.
const DialogButton kButtons[] = {
    {"Save", DialogButtonRole::Accept},
    {"Cancel", DialogButtonRole::Cancel},
    {"&Default", DialogButtonRole::Reset},
};

// The number field edits FrameRate directly. Its bounds 10 to 200 repeat the frame-rate rule, and
// sameRow puts it beside the preceding radio button.
DialogField rateField(u32* value) {
    DialogField field{};
    field.kind = DialogFieldKind::Number;
    field.group = kFrameRate;
    field.value = value;
    field.note = "FPS";
    field.smallest = GS_DIALOG_MIN_RATE;
    field.largest = GS_DIALOG_MAX_RATE;
    field.widthChars = 5;
    field.sameRow = true;  // after "FPS limit(10-200) :"
    return field;
}

// System modes come first, capped at GS_MAX_SYSTEM_MODES (256), and the 10 fixed labels follow.
// The count therefore never exceeds GS_MAX_RESOLUTIONS (266), the size of both arrays.
void fillResolutions(GsDialogForm& form, const int* widths, const int* heights, int modes) {
    int count = 0;
    for (int i = 0; i < modes && i < GS_MAX_SYSTEM_MODES; ++i) {
        GsSystemModeLabel(form.resolutionText[count++], GS_RESOLUTION_LABEL_SIZE, widths[i], heights[i]);
    }
    for (const char* fixed : GsFixedResolutionLabels) {
        std::snprintf(form.resolutionText[count++], GS_RESOLUTION_LABEL_SIZE, "%s", fixed);
    }
    // The Choice field takes an array of const char*, so each slot points at its own text buffer
    // in the same form.
    for (int i = 0; i < count; ++i) form.resolutionLabels[i] = form.resolutionText[i];
    form.resolutionCount = count;
}

// Every field stores a pointer into form (settings, resolution, depth, the label list), so the
// form must not move or be copied while the dialog runs. The list must hold exactly
// GS_DIALOG_FIELDS (15) entries.
void describeFields(GsDialogForm& form) {
    GsPluginSettings& s = form.settings;
    const DialogField fields[GS_DIALOG_FIELDS] = {
        DialogEntriesField(DialogFieldKind::Choice, "Resolution :", &form.resolution, form.resolutionLabels,
                           form.resolutionCount),
        DialogEntriesField(DialogFieldKind::Choice, "Color Depth :", &form.depth, GsDepthLabels, GS_DEPTH_ENTRIES),
        DialogToggleField("Fullscreen Mode", nullptr, &s.fullscreen, nullptr),
        DialogToggleField("Enable Alpha &Blending", kMiscellaneous, &s.blending, "(translucency; slower)"),
        DialogToggleField("&Wireframe Mode", kMiscellaneous, &s.wireframe, "(outlines only, for debugging)"),
        DialogToggleField("&Antialiasing(Experimental)", kMiscellaneous, &s.aai, "(smooth edges; may show seams)"),
        DialogToggleField("Display &Fps Count", kMiscellaneous, &s.fps, "(status line at the top)"),
        DialogToggleField("&Stretch", kMiscellaneous, &s.stretch, "(fit the picture to the window)"),
        DialogRadioField("&Compatibility mode", kFrameBuffer, &s.fbfix, kCompatibilityMode),
        DialogRadioField("&Speed mode ( but low compatibility )", kFrameBuffer, &s.fbfix, kSpeedMode),
        DialogToggleField("Use Frame Limit", kFrameRate, &s.fpslimit, nullptr),
        DialogToggleField("Use Frame Skipping", kFrameRate, &s.fpsskip, nullptr),
        DialogRadioField("Auto-detect limit", kFrameRate, &s.FrameLimit, kAutoLimit),
        DialogRadioField("FPS limit(10-200) :", kFrameRate, &s.FrameLimit, kFixedLimit),
        rateField(&s.FrameRate),
    };
    // The array is built locally and then copied into form.fields; the pointers it holds still
    // refer to form.
    for (int i = 0; i < GS_DIALOG_FIELDS; ++i) form.fields[i] = fields[i];
}

}  // namespace

// Order matters: the labels must exist before the saved mode is searched for, and describeFields
// comes last so that the Resolution field gets the final resolutionCount.
void GsDialogFormOpen(GsDialogForm& form, const GsPluginSettings& settings, const int* widths, const int* heights,
                      int modes) {
    form.settings = settings;
    fillResolutions(form, widths, heights, modes);
    // A mode that is not in the list selects entry 0.
    form.resolution = u32(GsFindResolution(form.resolutionLabels, form.resolutionCount, settings.modeWidth,
                                           settings.modeHeight));
    form.depth = u32(GsFindDepth(settings.modeBpp));
    describeFields(form);
}

// Takes void* because the dialog description passes it, together with &form, as its reset
// callback. Only form.settings changes, never resolution or depth.
void GsDialogFormDefault(void* form) { GsApplyDialogDefaults(static_cast<GsDialogForm*>(form)->settings); }

void GsDialogFormSave(const GsDialogForm& form, GsPluginSettings& settings) {
    // The index is range-checked before the label is read. A label that does not parse, or that
    // gives a zero width or height, leaves the old mode in place.
    if (form.resolution < u32(form.resolutionCount)) {
        u32 width = 0, height = 0;
        if (GsParseResolution(form.resolutionLabels[form.resolution], &width, &height) && width && height) {
            settings.modeWidth = width;
            settings.modeHeight = height;
        }
    }
    u32 bits = 0;
    // The same rule for depth: the index must be within the two entries and the parsed bit count
    // must be non-zero.
    if (form.depth < u32(GS_DEPTH_ENTRIES) && GsParseDepth(GsDepthLabels[form.depth], &bits) && bits) {
        settings.modeBpp = bits;
    }
    // Copies back only the fields the dialog shows. Every other member of settings keeps the
    // caller's value, not the value from the working copy.
    const GsPluginSettings& shown = form.settings;
    settings.fullscreen = shown.fullscreen;
    settings.blending = shown.blending;
    settings.wireframe = shown.wireframe;
    settings.aai = shown.aai;
    settings.fps = shown.fps;
    settings.stretch = shown.stretch;
    settings.fbfix = shown.fbfix;
    settings.fpslimit = shown.fpslimit;
    settings.fpsskip = shown.fpsskip;
    settings.FrameLimit = shown.FrameLimit;
    settings.FrameRate = shown.FrameRate;
}

// The button count is derived from kButtons (3). GsDialogFormDefault is passed together with
// &form, so the Default button resets this form's working copy.
SettingsDialog GsDialogDescription(GsDialogForm& form) {
    return SettingsDialog{"Taverel Configuration", DialogParent::ActiveWindow, form.fields, GS_DIALOG_FIELDS,
                          kButtons, int(sizeof kButtons / sizeof kButtons[0]), GsDialogFormDefault, &form};
}
