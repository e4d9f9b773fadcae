// Starting GTK for the plugins' dialogs, their parent window and closing.
#include "plugins/platform/dialog_toolkit.h"

namespace {

// The host's run loop is an idle source that is always ready, so waiting for
// an empty main loop would never end: closing takes the window system's
// events only, and no more than this many, so a flood cannot hold it either.
constexpr int kMaxCloseEvents = 1000;

}  // namespace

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
    gdk_display_flush(gdk_display_get_default());
    for (int i = 0; i < kMaxCloseEvents && gdk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}
