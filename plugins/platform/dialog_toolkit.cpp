// Starting GTK for the plugins' dialogs, their parent window and closing.
#include "plugins/platform/dialog_toolkit.h"

bool DialogToolkitReady() { return gdk_display_get_default() != nullptr || gtk_init_check(nullptr, nullptr); }

GtkWindow* DialogParentWindow(DialogParent parent) {
    if (parent != DialogParent::ActiveWindow) return nullptr;
    GList* windows = gtk_window_list_toplevels();
    GtkWindow* active = nullptr;
    for (GList* item = windows; item; item = item->next) {
        if (gtk_window_is_active(GTK_WINDOW(item->data))) active = GTK_WINDOW(item->data);
    }
    g_list_free(windows);
    return active;
}

void DialogClose(GtkWidget* dialog) {
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
}
