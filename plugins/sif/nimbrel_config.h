// Nimbrel's configuration dialog: the RPC servers it answers and the choice of
// CDVD plugin. The description is plain records; the platform layer draws it.
#pragma once

#include <vector>

#include "base/types.h"
#include "plugins/platform/dialog_fields.h"
#include "plugins/sif/cdvd_plugin.h"

// What the dialog shows and edits; its fields point into it.
struct NimbrelConfigForm {
    std::vector<CdvdCandidate> candidates;
    std::vector<const char*> discLabels;
    u32 serverChosen;  // index into the server list (shown only)
    u32 discChosen;    // index into candidates
    DialogField fields[5];
    DialogButton buttons[1];
};

// Fills the form from the CDVD libraries of the folder: the first disc entry
// and the second server entry chosen.
void NimbrelConfigFormOpen(NimbrelConfigForm& form, const char* folder);
SettingsDialog NimbrelConfigDescription(NimbrelConfigForm& form);
// OK: the chosen CDVD plugin replaces the current one (for this run only).
void NimbrelConfigAccept(const NimbrelConfigForm& form);

// Modal; does nothing without a display.
void NimbrelConfigDialog();
