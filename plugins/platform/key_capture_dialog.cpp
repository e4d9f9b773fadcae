// The GTK 3 key-capture dialog.
#include "plugins/platform/key_capture_dialog.h"

#include <vector>

#include "plugins/platform/dialog_toolkit.h"
#include "plugins/platform/gdk_virtual_keys.h"

namespace {

// Marks that no row is waiting for a key, so key presses get the dialog's normal handling.
constexpr int kNoRow = -1;
constexpr int kContentBorder = 8;
constexpr int kContentSpacing = 8;
constexpr int kGridRowSpacing = 2;
constexpr int kGridColumnSpacing = 12;

// The dialog being shown and the row waiting for its key.
struct KeyCaptureState {
    const KeyCaptureDialog* description;
    // Index of the row whose button was clicked and now awaits a key, or kNoRow.
    int waitingRow;
    // One button per description row, indexed by row; sized to count before buildKeyGrid fills it.
    std::vector<GtkWidget*> keyButtons;
    GtkWidget* status;
};
// File-scope state shared by the GTK callbacks, which get no pointer to it; RunKeyCaptureDialog
// fills it before building and empties it after closing.
KeyCaptureState capture;

// Takes the caption from the current value in description.keys, so it shows assignments and resets
// alike.
void showKey(int row) {
    char text[32];
    KeyCaptionText(capture.description->keys[row], text, sizeof text);
    gtk_button_set_label(GTK_BUTTON(capture.keyButtons[std::size_t(row)]), text);
}

void showAllKeys() {
    for (int row = 0; row < capture.description->count; ++row) showKey(row);
}

// Clicking a second button while another waits restores the first one's caption, so only one row
// shows the waiting text; any earlier refusal is cleared from the status line.
void onKeyButtonClicked(GtkButton* keyButton, gpointer row) {
    if (capture.waitingRow != kNoRow) showKey(capture.waitingRow);
    capture.waitingRow = GPOINTER_TO_INT(row);
    gtk_button_set_label(keyButton, KEY_CAPTURE_WAITING);
    gtk_label_set_text(GTK_LABEL(capture.status), "");
}

// The key's code without Shift or other modifiers: "1", not "!".
unsigned unmodifiedKeyval(GdkEventKey* event) {
    // Starts from the event's keyval; translating the hardware keycode with no modifiers in the
    // same keyboard group gives the base symbol, so Shift+1 yields the keyval for 1.
    guint keyval = event->keyval;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0), event->group, &keyval,
                                        nullptr, nullptr, nullptr);
    return keyval;
}

gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
    int row = capture.waitingRow;
    // Returning FALSE leaves the key to GTK's normal handling, such as Escape or Enter acting on
    // the dialog.
    if (row == kNoRow) return FALSE;
    std::uint32_t key = VirtualKeyFromGdkKeyval(unmodifiedKeyval(event));
    // KeyCaptureTake returns "" after assigning, which clears the status, or the refusal reason;
    // either way the button then shows the row's key, new or unchanged, and the wait ends.
    gtk_label_set_text(GTK_LABEL(capture.status), KeyCaptureTake(*capture.description, row, key));
    showKey(row);
    capture.waitingRow = kNoRow;
    return TRUE;  // the key chose a row; it does not also close the dialog
}

GtkWidget* leftAlignedLabel(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    return label;
}

GtkWidget* buildKeyGrid() {
    const KeyCaptureDialog& description = *capture.description;
    // A non-positive rowsPerColumn keeps every row in one column. Each column uses two grid
    // columns: with rowsPerColumn 4, row 5 puts its label at grid column 2 and its button at
    // column 3, grid row 1.
    int rowsPerColumn = description.rowsPerColumn > 0 ? description.rowsPerColumn : description.count;
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), kGridRowSpacing);
    gtk_grid_set_column_spacing(GTK_GRID(grid), kGridColumnSpacing);
    for (int row = 0; row < description.count; ++row) {
        GtkWidget* key = gtk_button_new();
        gtk_widget_set_name(key, description.names[row]);
        g_signal_connect(key, "clicked", G_CALLBACK(onKeyButtonClicked), GINT_TO_POINTER(row));
        capture.keyButtons[std::size_t(row)] = key;
        int column = (row / rowsPerColumn) * 2;
        gtk_grid_attach(GTK_GRID(grid), leftAlignedLabel(description.names[row]), column, row % rowsPerColumn, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), key, column + 1, row % rowsPerColumn, 1, 1);
    }
    return grid;
}

GtkWidget* buildDialog() {
    const KeyCaptureDialog& description = *capture.description;
    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), description.title);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    for (int i = 0; i < description.buttonCount; ++i) {
        // Each button's response id is its index in description.buttons, which roleOf maps back to
        // a role.
        gtk_dialog_add_button(GTK_DIALOG(dialog), DialogMnemonicText(description.buttons[i].label).c_str(), i);
    }
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), kContentBorder);
    gtk_box_set_spacing(GTK_BOX(content), kContentSpacing);
    if (description.intro) gtk_box_pack_start(GTK_BOX(content), leftAlignedLabel(description.intro), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), buildKeyGrid(), FALSE, FALSE, 0);
    capture.status = gtk_label_new("");
    gtk_box_pack_start(GTK_BOX(content), capture.status, FALSE, FALSE, 0);
    if (description.footer) {
        gtk_box_pack_start(GTK_BOX(content), leftAlignedLabel(description.footer), FALSE, FALSE, 0);
    }
    // Connected on the dialog itself, so it sees key presses before they reach the focused widget.
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(onKeyPress), nullptr);
    return dialog;
}

DialogButtonRole roleOf(const KeyCaptureDialog& description, int response) {
    // Any response outside the button indices, such as the negative id from the close box, counts
    // as Cancel.
    if (response < 0 || response >= description.buttonCount) return DialogButtonRole::Cancel;
    return description.buttons[response].role;
}

}  // namespace

DialogOutcome RunKeyCaptureDialog(const KeyCaptureDialog& description) {
    if (!DialogToolkitReady()) return DialogOutcome::NoDisplay;
    capture = {&description, kNoRow, std::vector<GtkWidget*>(std::size_t(description.count)), nullptr};
    GtkWidget* dialog = buildDialog();
    // Captions come after building, because buildKeyGrid creates the buttons without labels.
    showAllKeys();
    gtk_widget_show_all(dialog);
    DialogButtonRole role;
    // Reset keeps the dialog open: it refills the keys through the caller's reset, cancels any
    // pending wait, redraws every caption, then runs the dialog again.
    while ((role = roleOf(description, gtk_dialog_run(GTK_DIALOG(dialog)))) == DialogButtonRole::Reset) {
        if (description.reset) description.reset(description.keys);
        capture.waitingRow = kNoRow;
        showAllKeys();
    }
    DialogClose(dialog);
    // Empties the shared state so no description or widget pointers remain after the dialog is
    // gone.
    capture = {};
    return role == DialogButtonRole::Accept ? DialogOutcome::Accepted : DialogOutcome::Cancelled;
}
