// The GTK 3 file chooser of the plugins.
#include "plugins/platform/file_chooser.h"

#include "plugins/platform/dialog_toolkit.h"

namespace {

void addFilters(GtkFileChooser* chooser, const FileChooserRequest& request) {
    // No filter is added unless a name and at least one pattern are given, so the toolkit's
    // unfiltered view remains.
    if (!request.filterName || request.patternCount <= 0 || !request.patterns) return;
    GtkFileFilter* matching = gtk_file_filter_new();
    gtk_file_filter_set_name(matching, request.filterName);
    for (int i = 0; i < request.patternCount; ++i) gtk_file_filter_add_pattern(matching, request.patterns[i]);
    gtk_file_chooser_add_filter(chooser, matching);
    // The user can still reach a file whose name does not follow the pattern.
    GtkFileFilter* everything = gtk_file_filter_new();
    gtk_file_filter_set_name(everything, "All files");
    gtk_file_filter_add_pattern(everything, "*");
    gtk_file_chooser_add_filter(chooser, everything);
}

}  // namespace

std::string ChooseFile(const FileChooserRequest& request) {
    // Without a display it returns the empty string, the same as a cancel, so callers need only
    // one check.
    if (!DialogToolkitReady()) return {};
    GtkWidget* dialog = gtk_file_chooser_dialog_new(request.title, DialogParentWindow(request.parent),
                                                    GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // Local-only keeps the choice to files with a local path, which gtk_file_chooser_get_filename
    // can return.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (request.folder) gtk_file_chooser_set_current_folder(chooser, request.folder);
    addFilters(chooser, request);
    std::string path;
    // gtk_dialog_run blocks in its own loop until a response. Any answer but Open, including the
    // close box, leaves path empty.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        char* chosen = gtk_file_chooser_get_filename(chooser);
        if (chosen) path = chosen;
        g_free(chosen);
    }
    // DialogClose is used instead of a plain destroy so the dialog leaves the screen even when the
    // caller runs no GTK loop.
    DialogClose(dialog);
    return path;
}
