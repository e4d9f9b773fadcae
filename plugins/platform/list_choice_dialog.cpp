// The list-choice dialog in GTK 3.
#include "plugins/platform/list_choice_dialog.h"

#include <gtk/gtk.h>

namespace {

// Turns every "&" access-key marker into GTK's "_" mnemonic marker, so "&Configure" becomes
// "_Configure".
std::string mnemonicLabel(const std::string& label) {
    std::string text;
    for (char c : label) text += c == '&' ? '_' : c;
    return text;
}

// The button's own action pointer arrives as user data and is called with no arguments; the dialog
// stays open.
void buttonPressed(GtkButton*, gpointer action) { reinterpret_cast<void (*)()>(action)(); }

GtkWidget* listView(const ListChoiceList& list) {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    for (const std::string& item : list.items) {
        GtkTreeIter row;
        gtk_list_store_append(store, &row);
        gtk_list_store_set(store, &row, 0, item.c_str(), -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference to the store, so dropping this one lets the store live
    // exactly as long as the view.
    g_object_unref(store);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
    gtk_tree_view_append_column(GTK_TREE_VIEW(view),
                                gtk_tree_view_column_new_with_attributes("", gtk_cell_renderer_text_new(), "text", 0, nullptr));
    // An out-of-range selected index, -1 included, leaves the list with nothing selected.
    if (list.selected >= 0 && list.selected < int(list.items.size())) {
        GtkTreePath* path = gtk_tree_path_new_from_indices(list.selected, -1);
        gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), path);
        gtk_tree_path_free(path);
    }
    return view;
}

// Returns the top-level index of the selected row, or -1 when nothing is selected.
int selectedRow(GtkWidget* view) {
    GtkTreeModel* model;
    GtkTreeIter row;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), &model, &row)) return -1;
    GtkTreePath* path = gtk_tree_model_get_path(model, &row);
    int index = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return index;
}

}  // namespace

bool PlatformListChoiceDialog(ListChoiceDialog& dialog) {
    // Without a display the function returns false before building anything, leaving every
    // selected field as it was.
    if (!gtk_init_check(nullptr, nullptr)) return false;
    GtkWidget* window = gtk_dialog_new_with_buttons(dialog.title.c_str(), nullptr, GTK_DIALOG_MODAL, "_OK",
                                                    GTK_RESPONSE_OK, nullptr);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(window));
    gtk_container_set_border_width(GTK_CONTAINER(content), 8);
    std::vector<GtkWidget*> views;
    for (const ListChoiceList& list : dialog.lists) {
        GtkWidget* label = gtk_label_new(list.label.c_str());
        gtk_widget_set_halign(label, GTK_ALIGN_START);
        gtk_box_pack_start(GTK_BOX(content), label, FALSE, FALSE, 2);
        GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_widget_set_size_request(scroller, 260, 110);
        views.push_back(listView(list));
        gtk_container_add(GTK_CONTAINER(scroller), views.back());
        gtk_box_pack_start(GTK_BOX(content), scroller, TRUE, TRUE, 2);
    }
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    for (const ListChoiceButton& button : dialog.buttons) {
        GtkWidget* widget = gtk_button_new_with_mnemonic(mnemonicLabel(button.label).c_str());
        // The function pointer travels through gpointer and is cast back in buttonPressed.
        g_signal_connect(widget, "clicked", G_CALLBACK(buttonPressed), reinterpret_cast<gpointer>(button.pressed));
        gtk_box_pack_start(GTK_BOX(row), widget, TRUE, TRUE, 0);
    }
    gtk_box_pack_start(GTK_BOX(content), row, FALSE, FALSE, 4);
    gtk_widget_show_all(window);
    // Only the OK button gives GTK_RESPONSE_OK; the close box gives another response, so the
    // selections are then not read.
    bool accepted = gtk_dialog_run(GTK_DIALOG(window)) == GTK_RESPONSE_OK;
    if (accepted)
        for (size_t i = 0; i < views.size(); ++i) dialog.lists[i].selected = selectedRow(views[i]);
    gtk_widget_destroy(window);
    while (gtk_events_pending()) gtk_main_iteration();
    return accepted;
}
