// What every toolkit dialog of the plugins shares: starting GTK when the host
// has not, the parent window, and closing. Used inside plugins/platform only.
#pragma once

#include <gtk/gtk.h>

#include "plugins/platform/dialog_fields.h"

// Dialogs may be asked for by a host that never started GTK (a headless run,
// a test): false when there is no display to show them on.
bool DialogToolkitReady();
// The window a dialog opens over; null for DialogParent::None or when no
// window has the focus.
GtkWindow* DialogParentWindow(DialogParent parent);
// Destroys the dialog and lets GTK take it off the screen at once, even when
// the caller runs no main loop of its own.
void DialogClose(GtkWidget* dialog);
