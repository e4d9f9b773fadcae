// The settings dialog described field by field: the working copy of the
// settings its controls edit, the lists it offers, and how its chosen entries
// become settings again. No toolkit here; gs_dialogs.cpp shows it.
#pragma once

#include "base/types.h"
#include "plugins/gs/gs_config_rules.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/platform/dialog_fields.h"

// The system's own display modes the list offers at most.
constexpr int GS_MAX_SYSTEM_MODES = 256;
constexpr int GS_MAX_RESOLUTIONS = GS_MAX_SYSTEM_MODES + GS_FIXED_RESOLUTIONS;
// Room for "%4d x %4d - default" with any two ints.
constexpr int GS_RESOLUTION_LABEL_SIZE = 48;
constexpr int GS_DIALOG_FIELDS = 15;

struct GsDialogForm {
    GsPluginSettings settings;  // the values the check boxes, radio pairs and number field edit
    u32 resolution;             // index of the chosen resolution entry
    u32 depth;                  // index of the chosen depth entry
    int resolutionCount;
    char resolutionText[GS_MAX_RESOLUTIONS][GS_RESOLUTION_LABEL_SIZE];
    const char* resolutionLabels[GS_MAX_RESOLUTIONS];
    DialogField fields[GS_DIALOG_FIELDS];
};

// Fills the form for settings: the system's modes (widths[i] x heights[i],
// in the system's order; at most GS_MAX_SYSTEM_MODES are offered), then the
// fixed resolutions; the entries that match the settings are chosen. The
// fields point into the form, which must stay where it is while they are used.
void GsDialogFormOpen(GsDialogForm& form, const GsPluginSettings& settings, const int* widths, const int* heights,
                      int modes);
// The "Default" button: the shown settings take the dialog's defaults; the
// resolution and depth stay as chosen.
void GsDialogFormDefault(void* form);
// "Save": the settings the dialog shows, from the form. The resolution and
// depth are read from the chosen entries' texts; an entry without its numbers
// leaves the setting as it was.
void GsDialogFormSave(const GsDialogForm& form, GsPluginSettings& settings);
// The whole dialog: title, fields, and the buttons "Save", "Cancel", "&Default".
SettingsDialog GsDialogDescription(GsDialogForm& form);
