#include "plugins/gs/gs_dialogs.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "plugins/gs/gs_config_rules.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/platform/gl_window.h"

namespace {

constexpr int kResponseSave = 1;
constexpr int kResponseCancel = 0;
constexpr int kResponseDefault = 2;
constexpr int kMaxSystemModes = 256;

// Our texts mark mnemonics with '&'; GTK marks them with '_'.
std::string mnemonic(const char* text) {
    std::string converted;
    for (const char* c = text; *c; ++c) {
        if (*c == '_') converted += "__";
        else if (*c == '&') converted += '_';
        else converted += *c;
    }
    return converted;
}

struct ConfigDialog {
    GtkWidget* window;
    GtkWidget* resolution;
    GtkWidget* depth;
    GtkWidget* fullscreen;
    GtkWidget* blending;
    GtkWidget* wireframe;
    GtkWidget* antialiasing;
    GtkWidget* fps;
    GtkWidget* stretch;
    GtkWidget* compatibility;
    GtkWidget* speed;
    GtkWidget* frameLimit;
    GtkWidget* frameSkipping;
    GtkWidget* autoLimit;
    GtkWidget* fixedLimit;
    GtkWidget* rateField;
};

bool gtkReady() {
    static int state = 0;  // 0 unknown, 1 ready, 2 no display
    if (state == 0) state = gtk_init_check(nullptr, nullptr) ? 1 : 2;
    return state == 1;
}

GtkWidget* checkWithReason(GtkWidget* box, const char* text, const char* reason) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    GtkWidget* check = gtk_check_button_new_with_mnemonic(mnemonic(text).c_str());
    GtkWidget* explanation = gtk_label_new(reason);
    gtk_widget_set_sensitive(explanation, FALSE);
    gtk_box_pack_start(GTK_BOX(row), check, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), explanation, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
    return check;
}

GtkWidget* group(GtkWidget* parent, const char* title) {
    GtkWidget* frame = gtk_frame_new(title);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(box), 6);
    gtk_container_add(GTK_CONTAINER(frame), box);
    gtk_box_pack_start(GTK_BOX(parent), frame, FALSE, FALSE, 0);
    return box;
}

GtkWidget* labelledCombo(GtkWidget* parent, const char* text) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    GtkWidget* combo = gtk_combo_box_text_new();
    gtk_box_pack_start(GTK_BOX(row), gtk_label_new(text), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), combo, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(parent), row, FALSE, FALSE, 0);
    return combo;
}

void fillResolutions(ConfigDialog& dialog) {
    std::string labels[kMaxSystemModes + GS_FIXED_RESOLUTIONS];
    int count = 0;
    int widths[kMaxSystemModes], heights[kMaxSystemModes];
    int modes = 0;
    if (GlVideoStart(nullptr)) {
        modes = GlListDisplayModes(widths, heights, kMaxSystemModes);
        GlVideoStop();
    }
    for (int i = 0; i < modes; ++i) {
        char label[64];
        GsSystemModeLabel(label, sizeof label, widths[i], heights[i]);
        labels[count++] = label;
    }
    for (const char* fixed : GsFixedResolutionLabels) labels[count++] = fixed;
    const char* pointers[kMaxSystemModes + GS_FIXED_RESOLUTIONS];
    for (int i = 0; i < count; ++i) {
        pointers[i] = labels[i].c_str();
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(dialog.resolution), pointers[i]);
    }
    int selected = GsFindResolution(pointers, count, GsSettings.modeWidth, GsSettings.modeHeight);
    gtk_combo_box_set_active(GTK_COMBO_BOX(dialog.resolution), selected);
}

void setToggle(GtkWidget* widget, u32 on) { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), on != 0); }
u32 toggle(GtkWidget* widget) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) ? 1 : 0; }

void showSettings(ConfigDialog& dialog, const GsPluginSettings& settings) {
    setToggle(dialog.fullscreen, settings.fullscreen);
    setToggle(dialog.blending, settings.blending);
    setToggle(dialog.wireframe, settings.wireframe);
    setToggle(dialog.antialiasing, settings.aai);
    setToggle(dialog.fps, settings.fps);
    setToggle(dialog.stretch, settings.stretch);
    setToggle(settings.fbfix ? dialog.compatibility : dialog.speed, 1);
    setToggle(dialog.frameLimit, settings.fpslimit);
    setToggle(dialog.frameSkipping, settings.fpsskip);
    setToggle(settings.FrameLimit == 2 ? dialog.autoLimit : dialog.fixedLimit, 1);
    char rate[16];
    std::snprintf(rate, sizeof rate, "%u", unsigned(settings.FrameRate));
    gtk_entry_set_text(GTK_ENTRY(dialog.rateField), rate);
}

void readBack(ConfigDialog& dialog) {
    gchar* resolution = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(dialog.resolution));
    u32 width = 0, height = 0;
    if (GsParseResolution(resolution, &width, &height) && width && height) {
        GsSettings.modeWidth = width;
        GsSettings.modeHeight = height;
    }
    g_free(resolution);
    gchar* depth = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(dialog.depth));
    u32 bits = 0;
    if (GsParseDepth(depth, &bits) && bits) GsSettings.modeBpp = bits;
    g_free(depth);
    GsSettings.fullscreen = toggle(dialog.fullscreen);
    GsSettings.blending = toggle(dialog.blending);
    GsSettings.wireframe = toggle(dialog.wireframe);
    GsSettings.aai = toggle(dialog.antialiasing);
    GsSettings.fps = toggle(dialog.fps);
    GsSettings.stretch = toggle(dialog.stretch);
    GsSettings.fbfix = toggle(dialog.compatibility);
    GsSettings.fpslimit = toggle(dialog.frameLimit);
    GsSettings.fpsskip = toggle(dialog.frameSkipping);
    GsSettings.FrameLimit = toggle(dialog.autoLimit) ? 2 : 1;
    GsSettings.FrameRate = GsFrameRateFromField(gtk_entry_get_text(GTK_ENTRY(dialog.rateField)));
}

void buildDisplayPart(ConfigDialog& dialog, GtkWidget* content) {
    dialog.resolution = labelledCombo(content, "Resolution :");
    fillResolutions(dialog);
    dialog.depth = labelledCombo(content, "Color Depth :");
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(dialog.depth), "16 bit");
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(dialog.depth), "32 bit");
    gtk_combo_box_set_active(GTK_COMBO_BOX(dialog.depth), GsFindDepth(GsSettings.modeBpp));
    dialog.fullscreen = gtk_check_button_new_with_label("Fullscreen Mode");
    gtk_box_pack_start(GTK_BOX(content), dialog.fullscreen, FALSE, FALSE, 0);
}

void buildMiscellaneous(ConfigDialog& dialog, GtkWidget* content) {
    GtkWidget* box = group(content, "Miscellanous");
    dialog.blending = checkWithReason(box, "Enable Alpha &Blending", "(translucency; slower)");
    dialog.wireframe = checkWithReason(box, "&Wireframe Mode", "(outlines only, for debugging)");
    dialog.antialiasing = checkWithReason(box, "&Antialiasing(Experimental)", "(smooth edges; may show seams)");
    dialog.fps = checkWithReason(box, "Display &Fps Count", "(status line at the top)");
    dialog.stretch = checkWithReason(box, "&Stretch", "(fit the picture to the window)");
}

void buildFrameBufferControl(ConfigDialog& dialog, GtkWidget* content) {
    GtkWidget* box = group(content, "Frame Buffer Control");
    dialog.compatibility = gtk_radio_button_new_with_mnemonic(nullptr, mnemonic("&Compatibility mode").c_str());
    dialog.speed = gtk_radio_button_new_with_mnemonic_from_widget(
        GTK_RADIO_BUTTON(dialog.compatibility), mnemonic("&Speed mode ( but low compatibility )").c_str());
    gtk_box_pack_start(GTK_BOX(box), dialog.compatibility, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), dialog.speed, FALSE, FALSE, 0);
}

void buildFrameRate(ConfigDialog& dialog, GtkWidget* content) {
    GtkWidget* box = group(content, "Frame Rate");
    dialog.frameLimit = gtk_check_button_new_with_label("Use Frame Limit");
    dialog.frameSkipping = gtk_check_button_new_with_label("Use Frame Skipping");
    gtk_box_pack_start(GTK_BOX(box), dialog.frameLimit, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), dialog.frameSkipping, FALSE, FALSE, 0);
    dialog.autoLimit = gtk_radio_button_new_with_label(nullptr, "Auto-detect limit");
    gtk_box_pack_start(GTK_BOX(box), dialog.autoLimit, FALSE, FALSE, 0);
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    dialog.fixedLimit =
        gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(dialog.autoLimit), "FPS limit(10-200) :");
    dialog.rateField = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(dialog.rateField), 5);
    gtk_box_pack_start(GTK_BOX(row), dialog.fixedLimit, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), dialog.rateField, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), gtk_label_new("FPS"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
}

GtkWindow* activeWindow() {
    GList* windows = gtk_window_list_toplevels();
    GtkWindow* active = nullptr;
    for (GList* item = windows; item; item = item->next) {
        if (gtk_window_is_active(GTK_WINDOW(item->data))) active = GTK_WINDOW(item->data);
    }
    g_list_free(windows);
    return active;
}

}  // namespace

void GsConfigure() {
    GsReadSettings();
    if (!gtkReady()) {
        std::fprintf(stderr, "Taverel Configuration: no display to show the dialog on\n");
        return;
    }
    ConfigDialog dialog = {};
    dialog.window = gtk_dialog_new_with_buttons("Taverel Configuration", activeWindow(), GTK_DIALOG_MODAL, "Save",
                                                kResponseSave, "Cancel", kResponseCancel,
                                                mnemonic("&Default").c_str(), kResponseDefault, nullptr);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog.window));
    gtk_container_set_border_width(GTK_CONTAINER(content), 8);
    gtk_box_set_spacing(GTK_BOX(content), 6);
    buildDisplayPart(dialog, content);
    buildMiscellaneous(dialog, content);
    buildFrameBufferControl(dialog, content);
    buildFrameRate(dialog, content);
    showSettings(dialog, GsSettings);
    gtk_widget_show_all(dialog.window);
    int response;
    while ((response = gtk_dialog_run(GTK_DIALOG(dialog.window))) == kResponseDefault) {
        GsPluginSettings defaults = GsSettings;
        GsApplyDialogDefaults(defaults);
        showSettings(dialog, defaults);
    }
    if (response == kResponseSave) {
        readBack(dialog);
        GsSaveSettings();
    }
    gtk_widget_destroy(dialog.window);
    while (gtk_events_pending()) gtk_main_iteration();
}

void GsAbout() {
    const char* text = "Taverel OpenGL Plugin\nVersion 0.5\nReleased 2024";
    if (!gtkReady()) {
        std::fprintf(stderr, "%s\n", text);
        return;
    }
    GtkWidget* about = gtk_message_dialog_new(activeWindow(), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
                                              "%s", text);
    gtk_window_set_title(GTK_WINDOW(about), "About");
    gtk_dialog_run(GTK_DIALOG(about));
    gtk_widget_destroy(about);
    while (gtk_events_pending()) gtk_main_iteration();
}
