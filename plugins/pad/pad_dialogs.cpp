#include "plugins/pad/pad_dialogs.h"

#include <cstdio>

#include <gtk/gtk.h>

#include "plugins/pad/gdk_virtual_keys.h"
#include "plugins/pad/pad_controllers.h"
#include "plugins/pad/pad_keymap.h"
#include "plugins/pad/pad_plugin_info.h"
#include "plugins/platform/settings_store.h"
#include "plugins/platform/vk_codes.h"

namespace {

constexpr int kResponseDefaults = 1;
constexpr int kNoButton = -1;

// The dialog's working copy of the map and the button waiting for its key.
struct KeyMapDialog {
    PadKeyMap map;
    int waitingButton;
    GtkWidget* keyButtons[PAD_BUTTON_COUNT];
    GtkWidget* status;
};
KeyMapDialog dialogState;

// Dialogs may be asked for by a host that never started GTK.
bool toolkitReady() { return gdk_display_get_default() != nullptr || gtk_init_check(nullptr, nullptr); }

void showKey(int button) {
    std::uint32_t key = dialogState.map.key[button];
    const char* name = VirtualKeyName(key);
    char text[32];
    if (name && name[0]) {
        std::snprintf(text, sizeof text, "%s", name);
    } else {
        std::snprintf(text, sizeof text, "0x%02X", key);
    }
    gtk_button_set_label(GTK_BUTTON(dialogState.keyButtons[button]), text);
}

void showAllKeys() {
    for (int button = 0; button < PAD_BUTTON_COUNT; ++button) showKey(button);
}

void onKeyButtonClicked(GtkButton* keyButton, gpointer buttonIndex) {
    if (dialogState.waitingButton != kNoButton) showKey(dialogState.waitingButton);
    dialogState.waitingButton = GPOINTER_TO_INT(buttonIndex);
    gtk_button_set_label(keyButton, "Press a key...");
    gtk_label_set_text(GTK_LABEL(dialogState.status), "");
}

// The key's code without Shift or other modifiers: "1", not "!".
unsigned unmodifiedKeyval(GdkEventKey* event) {
    guint keyval = event->keyval;
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0), event->group, &keyval,
                                        nullptr, nullptr, nullptr);
    return keyval;
}

gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
    int button = dialogState.waitingButton;
    if (button == kNoButton) return FALSE;
    std::uint32_t key = VirtualKeyFromGdkKeyval(unmodifiedKeyval(event));
    if (PadKeyIsAssignable(key)) {
        dialogState.map.key[button] = key;
        gtk_label_set_text(GTK_LABEL(dialogState.status), "");
    } else if (PadKeyIsReserved(key)) {
        gtk_label_set_text(GTK_LABEL(dialogState.status), "That key is taken by the emulator.");
    } else {
        gtk_label_set_text(GTK_LABEL(dialogState.status), "That key cannot be used.");
    }
    showKey(button);
    dialogState.waitingButton = kNoButton;
    return TRUE;  // the key chose a button; it does not also close the dialog
}

GtkWidget* buildKeyGrid() {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 2);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    for (int button = 0; button < PAD_BUTTON_COUNT; ++button) {
        GtkWidget* name = gtk_label_new(PadButtonName(button));
        gtk_widget_set_halign(name, GTK_ALIGN_START);
        GtkWidget* key = gtk_button_new();
        gtk_widget_set_name(key, PadButtonName(button));
        g_signal_connect(key, "clicked", G_CALLBACK(onKeyButtonClicked), GINT_TO_POINTER(button));
        dialogState.keyButtons[button] = key;
        // Two columns of eight: directions and Select/Start left, the rest right.
        int column = (button < 8) ? 0 : 2;
        gtk_grid_attach(GTK_GRID(grid), name, column, button % 8, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), key, column + 1, button % 8, 1, 1);
    }
    return grid;
}

GtkWidget* controllerLine() {
    const char* name = PadControllerName();
    gchar* text = g_strdup_printf("Game controller: %s", name ? name : "none attached");
    GtkWidget* label = gtk_label_new(text);
    g_free(text);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    return label;
}

GtkWidget* buildDialog() {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(TESSEL_LIB_NAME, nullptr, GTK_DIALOG_MODAL, "_Defaults",
                                                    kResponseDefaults, "_Cancel", GTK_RESPONSE_CANCEL, "_OK",
                                                    GTK_RESPONSE_OK, nullptr);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), 8);
    gtk_box_set_spacing(GTK_BOX(content), 8);
    GtkWidget* intro = gtk_label_new("Click a button, then press the key that holds it.");
    gtk_widget_set_halign(intro, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(content), intro, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), buildKeyGrid(), FALSE, FALSE, 0);
    dialogState.status = gtk_label_new("");
    gtk_box_pack_start(GTK_BOX(content), dialogState.status, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), controllerLine(), FALSE, FALSE, 0);
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(onKeyPress), nullptr);
    return dialog;
}

void reportSaveFailure() {
    char* path = SettingsStorePath(PAD_KEY_FILE);
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK,
                                            "The key map is in use but could not be kept in %s.", path);
    SettingsStoreFreePath(path);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

}  // namespace

void PadConfigureDialog() {
    if (!toolkitReady()) return;
    dialogState = {};
    dialogState.map = TesselKeyMap;
    dialogState.waitingButton = kNoButton;
    GtkWidget* dialog = buildDialog();
    showAllKeys();
    gtk_widget_show_all(dialog);
    int response;
    while ((response = gtk_dialog_run(GTK_DIALOG(dialog))) == kResponseDefaults) {
        dialogState.map = PadKeyMapDefaults();
        dialogState.waitingButton = kNoButton;
        showAllKeys();
    }
    gtk_widget_destroy(dialog);
    if (response != GTK_RESPONSE_OK) return;
    TesselKeyMap = dialogState.map;
    if (!PadKeyMapSave(TesselKeyMap)) reportSaveFailure();
}

void PadAboutDialog() {
    if (!toolkitReady()) return;
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
                                            "%s %d.%d\n\nThe console's digital pad, played on the keyboard of "
                                            "the video window or on a game controller.",
                                            TESSEL_LIB_NAME, TESSEL_VERSION_MAJOR, TESSEL_VERSION_MINOR);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}
