// The GTK 3 message dialog of the plugins.
#include "plugins/platform/message_dialog.h"

#include "plugins/platform/dialog_toolkit.h"

bool ShowMessageDialog(MessageKind kind, const char* title, const char* text, DialogParent parent) {
    if (!DialogToolkitReady()) return false;
    // Every kind except Warning, Information included, shows as an info message.
    GtkMessageType type = kind == MessageKind::Warning ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO;
    // The text passes through "%s", so percent signs print as written; null text shows as empty.
    GtkWidget* box = gtk_message_dialog_new(DialogParentWindow(parent), GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s",
                                            text ? text : "");
    if (title) gtk_window_set_title(GTK_WINDOW(box), title);
    // The response is ignored: OK and the close box both lead to true.
    gtk_dialog_run(GTK_DIALOG(box));
    DialogClose(box);
    return true;
}
