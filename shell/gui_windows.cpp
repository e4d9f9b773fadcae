// The main window: menus, output pane, status bar, their callbacks and the start and exit dialogs.
#include "shell/gui_windows.h"

#include <cstdio>

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "shell/Zorvan_pluggins.h"
#include "shell/debug_interface.h"
#include "shell/debug_support.h"
#include "shell/machine_start.h"
#include "shell/main_gtk.h"

// Widgets shared with other files. onMainWindowDestroy resets win, EmuOutput and StatusBar to
// null, and PushStatusText tests StatusBar before using it.
GtkWidget* win;
GtkWidget* menu_bar;
// submenu and menu_item hold the last ones buildMenuBar created; while filling a menu, submenu is
// the one items are appended to.
GtkWidget* submenu;
GtkWidget* menu_item;
GtkWidget* vbox;
GtkWidget* EmuOutput;
GtkWidget* StatusBar;

namespace {

// Only the default size; the self-check reports these values as the window's size.
constexpr int kMainWindowWidth = 500, kMainWindowHeight = 400;
constexpr const char* kAboutAuthors = "Written by the Zorvan developers";
// No public site yet: point at the documentation that ships with the program.
constexpr const char* kAboutAddress = "Documentation: README.md in the Zorvan source tree";

// The status bar context for all status text: BuildMainWindow obtains it and pushes the first
// message, and PushStatusText replaces messages in it.
guint exitMessageContext;

// One menu entry: the menu it belongs to, its label and what it does.
struct MenuEntry {
    const char* menu;
    const char* item;
    void (*callback)();
};

// Fits Quitter to the table's no-argument callback type, asking about the main window.
void quitFromMenu() { Quitter(win); }

// Entries of one menu must be consecutive, because a menu name that returns after another menu
// starts a second title with that name.
const MenuEntry kMenuEntries[] = {
    {"File", "Load ISO", gtkcb_RunISO},
    {"File", "Load Elf", gtkcb_LoadElf},
    {"File", "Exit", quitFromMenu},
    {"Emulation", "Run", gtkcb_EmuRun},
    {"Emulation", "Pause", gtkcb_EmuPause},
    {"Emulation", "Clear Output", gtkcb_ClearEmuOutput},
    {"Debug", "Show", gtkcb_DbgShow},
    {"Debug", "View Output file", gtkcb_Outputfile},
    {"Config", "GS", gtkcb_GSConf},
    {"Config", "Input", gtkcb_InputConf},
    {"Config", "SIF", gtkcb_SIFConf},
    {"?", "About...", About},
};

// The entry's function pointer travels as the signal's user data and is cast back here, so every
// table callback must take no arguments.
void onMenuActivate(GtkMenuItem*, gpointer callback) { reinterpret_cast<void (*)()>(callback)(); }

// Menus appear in the order of their first entry in the table.
void buildMenuBar() {
    menu_bar = gtk_menu_bar_new();
    const char* currentMenu = nullptr;
    for (const MenuEntry& entry : kMenuEntries) {
        // A new title and submenu start whenever the menu name differs from the previous entry's.
        // Each item then goes into the current submenu.
        if (!currentMenu || g_strcmp0(currentMenu, entry.menu) != 0) {
            currentMenu = entry.menu;
            submenu = gtk_menu_new();
            GtkWidget* title = gtk_menu_item_new_with_label(entry.menu);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), submenu);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar), title);
        }
        menu_item = gtk_menu_item_new_with_label(entry.item);
        g_signal_connect(menu_item, "activate", G_CALLBACK(onMenuActivate),
                         reinterpret_cast<gpointer>(entry.callback));
        gtk_menu_shell_append(GTK_MENU_SHELL(submenu), menu_item);
    }
}

GtkWidget* buildOutputPane() {
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    EmuOutput = gtk_text_view_new();
    // The name lets lookup_widget and the self-check find the pane. Read-only and without a
    // cursor, it only shows output, with scroll bars added as needed.
    gtk_widget_set_name(EmuOutput, "EmuOutput");
    gtk_text_view_set_editable(GTK_TEXT_VIEW(EmuOutput), FALSE);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(EmuOutput), FALSE);
    gtk_container_add(GTK_CONTAINER(scrolled), EmuOutput);
    return scrolled;
}

// Clears the globals before stopping the main loop, so later printing or status calls see null
// rather than destroyed widgets.
void onMainWindowDestroy(GtkWidget*, gpointer) {
    win = nullptr;
    EmuOutput = nullptr;
    StatusBar = nullptr;
    arreter_boucle();
}

// Sink for the EmuPane target; it uses whatever EmuOutput is at the time of each call.
void emuPaneSink(const char* text) { PrintToWidget(text, EmuOutput); }

// On Accept, recuperer_chemin destroys the dialog after reading the file name; any other response,
// Cancel or closing the dialog, destroys it here.
void onChooserResponse(GtkDialog* chooser, gint response, gpointer) {
    if (response == GTK_RESPONSE_ACCEPT) {
        recuperer_chemin(GTK_WIDGET(chooser));
    } else {
        gtk_widget_destroy(GTK_WIDGET(chooser));
    }
}

// The dialog is destroyed in both cases; only Yes stops the main loop.
void onQuitResponse(GtkDialog* question, gint response, gpointer) {
    gtk_widget_destroy(GTK_WIDGET(question));
    if (response == GTK_RESPONSE_YES) arreter_boucle();
}

// The chooser opens on the bundled programs, showing console programs only.
void presetToDemos(GtkFileChooser* chooser) {
    // demos is resolved against the working directory, and the folder is preset only if it exists;
    // otherwise the chooser keeps its own starting folder.
    gchar* demos = g_canonicalize_filename("demos", nullptr);
    if (g_file_test(demos, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, demos);
    g_free(demos);
    GtkFileFilter* programs = gtk_file_filter_new();
    gtk_file_filter_set_name(programs, "demos/*.elf");
    gtk_file_filter_add_pattern(programs, "*.elf");
    gtk_file_chooser_add_filter(chooser, programs);
    GtkFileFilter* everything = gtk_file_filter_new();
    gtk_file_filter_set_name(everything, "*");
    gtk_file_filter_add_pattern(everything, "*");
    gtk_file_chooser_add_filter(chooser, everything);
}

}  // namespace

// Builds the window without showing it. buildMenuBar must run before menu_bar is packed. The
// status bar starts with one blank message in exitMessageContext.
void BuildMainWindow() {
    win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(win, "MainWindow");
    gtk_window_set_title(GTK_WINDOW(win), ZorvanVersionText());
    gtk_window_set_default_size(GTK_WINDOW(win), kMainWindowWidth, kMainWindowHeight);
    gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER);
    g_signal_connect(win, "destroy", G_CALLBACK(onMainWindowDestroy), nullptr);

    vbox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(win), vbox);
    buildMenuBar();
    gtk_box_pack_start(GTK_BOX(vbox), menu_bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(vbox), buildOutputPane(), TRUE, TRUE, 0);
    StatusBar = gtk_statusbar_new();
    gtk_box_pack_end(GTK_BOX(vbox), StatusBar, FALSE, FALSE, 0);
    exitMessageContext = gtk_statusbar_get_context_id(GTK_STATUSBAR(StatusBar), "ExitMsg");
    gtk_statusbar_get_context_id(GTK_STATUSBAR(StatusBar), "AboutMsg");
    gtk_statusbar_push(GTK_STATUSBAR(StatusBar), exitMessageContext, " ");
}

// Sets only the EmuPane target; the other print targets stay as they are.
void InstallMainWindowPrinters() { PrintTargets.EmuPane = emuPaneSink; }

// Only the latest speed text is kept, so the status stack does not grow
// once a second for as long as the program runs.
void PushStatusText(const char* utf8Text) {
    // With no status bar, before BuildMainWindow or after the window is destroyed, the text is
    // dropped.
    if (!StatusBar) return;
    gtk_statusbar_remove_all(GTK_STATUSBAR(StatusBar), exitMessageContext);
    gtk_statusbar_push(GTK_STATUSBAR(StatusBar), exitMessageContext, utf8Text);
}

void ShowFatalDialog() {
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(win), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
                                            "Sorry, Emulator Error");
    // Blocks in gtk_dialog_run until the dialog is answered, then destroys it.
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

void ShowProgramRefused(const char* path, const char* problem) {
    // The problem goes both to the output pane and to a non-blocking error dialog that destroys
    // itself on any response.
    PrintfToEmuOutput("zorvan: %s: %s", path, problem);
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(win), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                            GTK_BUTTONS_OK, "Cannot run %s", path);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", problem);
    gtk_window_set_title(GTK_WINDOW(box), "Program refused");
    g_signal_connect_swapped(box, "response", G_CALLBACK(gtk_widget_destroy), box);
    gtk_widget_show_all(box);
}

void gtkcb_RunISO() {
    // Does nothing unless the SIF plugin supplied SIFRun_DVD.
    if (SIFRun_DVD) SIFRun_DVD();
}

void gtkcb_LoadElf() {
    gchar* title = ToUtf8("Select a file");
    // The chooser does not block: the choice arrives later in onChooserResponse. The converted
    // title is freed once the dialog holds its own copy.
    GtkWidget* chooser = gtk_file_chooser_dialog_new(title, GTK_WINDOW(win), GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                     GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_ACCEPT, nullptr);
    g_free(title);
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(chooser), FALSE);
    presetToDemos(GTK_FILE_CHOOSER(chooser));
    g_signal_connect(chooser, "response", G_CALLBACK(onChooserResponse), nullptr);
    gtk_widget_show_all(chooser);
}

void recuperer_chemin(GtkWidget* chooser) {
    // The name is read before the chooser is destroyed. Null, when no file was chosen, starts
    // nothing, and g_free accepts null.
    gchar* fileName = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    gtk_widget_destroy(chooser);
    if (fileName) StartProgramFromGui(fileName);
    g_free(fileName);
}

void Quitter(GtkWidget* window) {
    // Only asks; the main loop stops later, in onQuitResponse, and only on Yes.
    GtkWidget* question =
        gtk_message_dialog_new(GTK_WINDOW(window), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "Really want to quit ?");
    g_signal_connect(question, "response", G_CALLBACK(onQuitResponse), nullptr);
    gtk_widget_show_all(question);
}

// Run and Pause only set the CPU's RunState, which the loops in the self-check and in
// RunUntilPaused test.
void gtkcb_EmuRun() { MipsCpu.RunState = RUNSTATE_RUNNING; }

void gtkcb_EmuPause() { MipsCpu.RunState = RUNSTATE_PAUSED; }

void gtkcb_ClearEmuOutput() { ClearTextView(EmuOutput); }

void gtkcb_Outputfile() {
    // The name is echoed to the output pane even when it is empty. A non-empty name is made
    // absolute and opened with xdg-open in the background, with its output discarded. Only a
    // failure to start xdg-open is reported.
    PrintToEmuOutput(outputfilename);
    if (outputfilename[0] == '\0') return;
    gchar* path = g_canonicalize_filename(outputfilename, nullptr);
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), path, nullptr};
    GError* error = nullptr;
    GSpawnFlags flags =
        GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    if (!g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, nullptr, &error)) {
        PrintfToEmuOutput("Emu:Cannot open %s: %s", path, error->message);
        g_error_free(error);
    }
    g_free(path);
}

void gtkcb_GSConf() {
    // Each Config entry does nothing when its plugin supplied no configure function.
    if (GSconfigure) GSconfigure();
}

void gtkcb_InputConf() {
    if (PAD1configure) PAD1configure();
}

void gtkcb_SIFConf() {
    // Called with no parent window.
    if (SIFDllConfig) SIFDllConfig(nullptr);
}

void About() {
    // A non-blocking about box that destroys itself on any response.
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(win), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
                                            "%s\n\nAn open source PS2 Emulator\n%s\n%s", ZorvanVersionText(),
                                            kAboutAuthors, kAboutAddress);
    gtk_window_set_title(GTK_WINDOW(box), "About Zorvan");
    g_signal_connect_swapped(box, "response", G_CALLBACK(gtk_widget_destroy), box);
    gtk_widget_show_all(box);
}
