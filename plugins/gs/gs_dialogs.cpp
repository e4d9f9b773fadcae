// GSconfigure's settings dialog and GSabout's box: what they show and what
// becomes of the answer; the platform layer draws them.
#include "plugins/gs/gs_dialogs.h"

#include <cstdio>

#include "plugins/gs/gs_dialog_form.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/platform/gl_window.h"
#include "plugins/platform/message_dialog.h"
#include "plugins/platform/settings_dialog.h"

namespace {

// Large (the resolution texts), and pointed into by its own fields: one for
// the process, as the dialog is modal.
GsDialogForm dialogForm;

// The system's display modes, in its order; none when video cannot start.
int listSystemModes(int* widths, int* heights) {
    int modes = 0;
    if (GlVideoStart(nullptr)) {
        modes = GlListDisplayModes(widths, heights, GS_MAX_SYSTEM_MODES);
        GlVideoStop();
    }
    return modes;
}

}  // namespace

void GsConfigure() {
    GsReadSettings();
    if (!DialogsCanShow()) {
        std::fprintf(stderr, "Taverel Configuration: no display to show the dialog on\n");
        return;
    }
    int widths[GS_MAX_SYSTEM_MODES], heights[GS_MAX_SYSTEM_MODES];
    int modes = listSystemModes(widths, heights);
    GsDialogFormOpen(dialogForm, GsSettings, widths, heights, modes);
    if (RunSettingsDialog(GsDialogDescription(dialogForm)) != DialogOutcome::Accepted) return;
    GsDialogFormSave(dialogForm, GsSettings);
    GsSaveSettings();
}

void GsAbout() {
    const char* text = "Taverel OpenGL Plugin\nVersion 0.5\nReleased 2024";
    if (!ShowMessageDialog(MessageKind::Information, "About", text, DialogParent::ActiveWindow)) {
        std::fprintf(stderr, "%s\n", text);
    }
}
