// A modal settings dialog built from the description of its fields: the
// plugins say what to ask and get their values back.
#pragma once

#include "plugins/platform/dialog_fields.h"

// Shows the dialog until one of its Accept or Cancel buttons (or the close
// box) ends it. Accepted: every value holds what its control showed.
// Cancelled: the values may hold what a Reset left in them; the caller keeps
// its own record until the dialog is accepted. NoDisplay: nothing was shown.
DialogOutcome RunSettingsDialog(const SettingsDialog& dialog);

// Whether a dialog can be shown now (starts the toolkit when the host has
// not); callers that must prepare costly contents ask first.
bool DialogsCanShow();
