// The main window: menus, output pane, status bar, their callbacks and the start and exit dialogs.
#include "shell/window/gui_windows.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "memory/elf_file.h"
#include "shell/options/Zorvan_config.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/window/debug_interface.h"
#include "shell/window/debug_support.h"
#include "shell/run/machine_start.h"
#include "shell/window/idle_callback.h"
#include "shell/run/pacing.h"
#include "shell/run/shell_hooks.h"
#include "shell/window/pane_repeats.h"
#include "shell/window/recent_files.h"
#include "shell/run/state_slots.h"

// The main window, set back to null by its destroy handler; ShowProgramInTitle tests it before
// use.
GtkWidget* win;
GtkWidget* menu_bar;
// submenu and menu_item hold whatever buildMenuBar created last.
GtkWidget* submenu;
GtkWidget* menu_item;
GtkWidget* vbox;
// The output text view, null after the window is destroyed; the printing helpers return on a null
// view, so output after that is dropped.
GtkWidget* EmuOutput;
GtkWidget* StatusBar;

namespace {

constexpr int kMainWindowWidth = 500, kMainWindowHeight = 400;
constexpr const char* kAboutAuthors = "Written by the Zorvan developers";
// No public site yet: point at the documentation that ships with the program.
constexpr const char* kAboutAddress = "Documentation: README.md in the Zorvan source tree";

// Every status text is pushed under this context, and PushStatusText empties the context before
// each push, so the stack holds at most one of its messages.
guint exitMessageContext;
// The output pane's current run of identical lines.
PaneRepeatRun emuPaneRepeats;

// One menu entry: the menu it belongs to, its label, what it does and its
// shortcut in the main window (none when key is 0). F6 and F7 are the keys
// the output window already takes for Run and Pause.
struct MenuEntry {
    const char* menu;
    const char* item;
    void (*callback)();
    // 0 adds no accelerator; modifiers are then unused.
    guint key;
    GdkModifierType modifiers;
};

// Menu callbacks take no argument; this passes the main window so that the quit question is modal
// over it.
void quitFromMenu() { Quitter(win); }

constexpr GdkModifierType kNoModifier = GdkModifierType(0);

// buildMenuBar opens a new menu whenever an entry's menu differs from the entry before it. Entries
// of one menu must therefore stay adjacent; a name that came back after another menu would make a
// second menu of that name.
const MenuEntry kMenuEntries[] = {
    {"File", "Load ISO", gtkcb_RunISO, 0, kNoModifier},
    {"File", "Load Elf", gtkcb_LoadElf, GDK_KEY_o, GDK_CONTROL_MASK},
    {"File", "Exit", quitFromMenu, GDK_KEY_q, GDK_CONTROL_MASK},
    {"Emulation", "Run", gtkcb_EmuRun, GDK_KEY_F6, kNoModifier},
    {"Emulation", "Pause", gtkcb_EmuPause, GDK_KEY_F7, kNoModifier},
    {"Emulation", "Clear Output", gtkcb_ClearEmuOutput, GDK_KEY_l, GDK_CONTROL_MASK},
    {"Emulation", "Reset", gtkcb_EmuReset, GDK_KEY_r, GDK_CONTROL_MASK},
    {"Emulation", "Save State", SaveStateToSlot, GDK_KEY_F1, kNoModifier},
    {"Emulation", "Next State Slot", SelectNextStateSlot, GDK_KEY_F2, kNoModifier},
    {"Emulation", "Load State", LoadStateFromSlot, GDK_KEY_F3, kNoModifier},
    {"Debug", "Show", gtkcb_DbgShow, GDK_KEY_d, GDK_CONTROL_MASK},
    {"Debug", "View Output file", gtkcb_Outputfile, 0, kNoModifier},
    {"Config", "GS", gtkcb_GSConf, 0, kNoModifier},
    {"Config", "Input", gtkcb_InputConf, 0, kNoModifier},
    {"Config", "SIF", gtkcb_SIFConf, 0, kNoModifier},
    {"?", "About...", About, 0, kNoModifier},
};

// The File menu's "Recent Files" submenu, filled again whenever the list changes.
constexpr const char* kRecentFilesLabel = "Recent Files";
GtkWidget* recentFilesMenu;

// The entry's function pointer is carried as the signal's user data and called as is.
void onMenuActivate(GtkMenuItem*, gpointer callback) { reinterpret_cast<void (*)()>(callback)(); }

// The check state is copied on every toggle, whether by click or by Ctrl+U.
void onUnpacedToggled(GtkCheckMenuItem* item, gpointer) { Pacing.UnpacedByMenu = gtk_check_menu_item_get_active(item); }

// Emulation > Unpaced: the machine runs as fast as the host allows, as while
// Tab is held in the GS window; Ctrl+U toggles it from the main window.
void addUnpacedItem(GtkWidget* emulationMenu, GtkAccelGroup* shortcuts) {
    GtkWidget* item = gtk_check_menu_item_new_with_label("Unpaced");
    gtk_widget_set_name(item, "UnpacedItem");
    // The state is set before "toggled" is connected, so showing the stored value does not call
    // onUnpacedToggled.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), Pacing.UnpacedByMenu);
    gtk_widget_add_accelerator(item, "activate", shortcuts, GDK_KEY_u, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
    g_signal_connect(item, "toggled", G_CALLBACK(onUnpacedToggled), nullptr);
    gtk_menu_shell_append(GTK_MENU_SHELL(emulationMenu), item);
}

// A copy: starting the file refills the menu, this item with it.
void onRecentFileActivate(GtkMenuItem*, gpointer path) {
    // Destroying this item frees the path through freeRecentPath, so the string is copied before
    // OpenFileFromWindow can refill the menu.
    const std::string file = static_cast<const char*>(path);
    OpenFileFromWindow(file.c_str());
}
// Destroy notify for the g_strdup copy each recent item's handler carries.
void freeRecentPath(gpointer path, GClosure*) { g_free(path); }

void addRecentFilesMenu(GtkWidget* fileMenu) {
    GtkWidget* item = gtk_menu_item_new_with_label(kRecentFilesLabel);
    recentFilesMenu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), recentFilesMenu);
    gtk_menu_shell_append(GTK_MENU_SHELL(fileMenu), item);
    // recentFilesMenu is stored first because RefreshRecentFilesMenu returns at once while it is
    // null.
    RefreshRecentFilesMenu();
}

// Menus appear in the order of their first entry in the table.
void buildMenuBar(GtkAccelGroup* shortcuts) {
    menu_bar = gtk_menu_bar_new();
    const char* currentMenu = nullptr;
    GtkWidget* emulationMenu = nullptr;
    GtkWidget* fileMenu = nullptr;
    for (const MenuEntry& entry : kMenuEntries) {
        // Compares with the previous entry's menu: the three "File" entries share one submenu, and
        // the first "Emulation" entry starts the next.
        if (!currentMenu || g_strcmp0(currentMenu, entry.menu) != 0) {
            currentMenu = entry.menu;
            submenu = gtk_menu_new();
            gtk_menu_set_accel_group(GTK_MENU(submenu), shortcuts);
            GtkWidget* title = gtk_menu_item_new_with_label(entry.menu);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), submenu);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar), title);
            if (g_strcmp0(entry.menu, "Emulation") == 0) emulationMenu = submenu;
            if (g_strcmp0(entry.menu, "File") == 0) fileMenu = submenu;
        }
        menu_item = gtk_menu_item_new_with_label(entry.item);
        g_signal_connect(menu_item, "activate", G_CALLBACK(onMenuActivate),
                         reinterpret_cast<gpointer>(entry.callback));
        if (entry.key != 0) {
            gtk_widget_add_accelerator(menu_item, "activate", shortcuts, entry.key, entry.modifiers,
                                       GTK_ACCEL_VISIBLE);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(submenu), menu_item);
    }
    // Unpaced and Recent Files are appended after the table's entries, at the end of their menus.
    if (emulationMenu) addUnpacedItem(emulationMenu, shortcuts);
    if (fileMenu) addRecentFilesMenu(fileMenu);
}

// A file dropped from a file manager runs as if chosen from the menu; of
// several, the first.
void onDragDataReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                        guint time) {
    const guchar* bytes = gtk_selection_data_get_data(data);
    const gint length = gtk_selection_data_get_length(data);
    std::vector<std::string> files;
    if (bytes && length > 0) {
        // The data need not end with a NUL.
        const std::string uriList(reinterpret_cast<const char*>(bytes), size_t(length));
        files = LocalFilesOfUriList(uriList.c_str());
    }
    // Success is reported only when at least one local file was found; FALSE leaves the source's
    // copy in place.
    gtk_drag_finish(context, !files.empty(), FALSE, time);
    if (!files.empty()) OpenFileFromWindow(files.front().c_str());
}

void acceptDroppedFiles() {
    static const GtkTargetEntry kUriList[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    // GTK_DEST_DEFAULT_ALL lets GTK highlight, check the target and request the data on drop, so
    // the handler only sees the received list.
    gtk_drag_dest_set(win, GTK_DEST_DEFAULT_ALL, kUriList, 1, GDK_ACTION_COPY);
    g_signal_connect(win, "drag-data-received", G_CALLBACK(onDragDataReceived), nullptr);
}

GtkWidget* buildOutputPane() {
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    EmuOutput = gtk_text_view_new();
    gtk_widget_set_name(EmuOutput, "EmuOutput");
    gtk_text_view_set_editable(GTK_TEXT_VIEW(EmuOutput), FALSE);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(EmuOutput), FALSE);
    // A read-only pane takes no text: files dropped on it go to the window.
    gtk_drag_dest_unset(EmuOutput);
    gtk_container_add(GTK_CONTAINER(scrolled), EmuOutput);
    return scrolled;
}

void onMainWindowDestroy(GtkWidget*, gpointer) {
    // The pointers are cleared before exit so that printers and ShowProgramInTitle, which test
    // them, stop touching destroyed widgets.
    win = nullptr;
    EmuOutput = nullptr;
    StatusBar = nullptr;
    Shell.ExitApplication();
}

void emuPaneSink(const char* text) {
    // PaneRepeatTake tracks the run of identical lines; on RewriteLast the last line is replaced
    // with the counted form from PaneRepeatLine instead of the same text being appended again.
    if (PaneRepeatTake(emuPaneRepeats, text) == PaneEdit::RewriteLast) {
        RewriteLastWidgetLine(PaneRepeatLine(emuPaneRepeats).c_str(), EmuOutput);
    } else {
        PrintToWidget(text, EmuOutput);
    }
}

void onChooserResponse(GtkDialog* chooser, gint response, gpointer) {
    // On accept, recuperer_chemin reads the file name and then destroys the chooser; Cancel or
    // closing destroys it here.
    if (response == GTK_RESPONSE_ACCEPT) {
        recuperer_chemin(GTK_WIDGET(chooser));
    } else {
        gtk_widget_destroy(GTK_WIDGET(chooser));
    }
}

void onQuitResponse(GtkDialog* question, gint response, gpointer) {
    // The dialog is destroyed first; only Yes exits, and No or closing does nothing more.
    gtk_widget_destroy(GTK_WIDGET(question));
    if (response == GTK_RESPONSE_YES) Shell.ExitApplication();
}

// The chooser opens on the bundled programs, showing console programs only.
void presetToDemos(GtkFileChooser* chooser) {
    // "demos" resolves against the current working directory; when no such folder exists, the
    // chooser keeps its default folder.
    gchar* demos = g_canonicalize_filename("demos", nullptr);
    if (g_file_test(demos, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, demos);
    g_free(demos);
    GtkFileFilter* programs = gtk_file_filter_new();
    gtk_file_filter_set_name(programs, "demos/*.elf");
    gtk_file_filter_add_pattern(programs, "*.elf");
    // The first filter added becomes the selected one, so only *.elf files show until "*" is
    // picked.
    gtk_file_chooser_add_filter(chooser, programs);
    GtkFileFilter* everything = gtk_file_filter_new();
    gtk_file_filter_set_name(everything, "*");
    gtk_file_filter_add_pattern(everything, "*");
    gtk_file_chooser_add_filter(chooser, everything);
}

}  // namespace

void BuildMainWindow() {
    win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(win, "MainWindow");
    gtk_window_set_title(GTK_WINDOW(win), ZorvanVersionText());
    gtk_window_set_default_size(GTK_WINDOW(win), kMainWindowWidth, kMainWindowHeight);
    gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER);
    g_signal_connect(win, "destroy", G_CALLBACK(onMainWindowDestroy), nullptr);

    vbox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(win), vbox);
    // Adding the group gives the window a reference, so the local one is dropped at once;
    // shortcuts stays valid for buildMenuBar.
    GtkAccelGroup* shortcuts = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(win), shortcuts);
    g_object_unref(shortcuts);
    buildMenuBar(shortcuts);
    gtk_box_pack_start(GTK_BOX(vbox), menu_bar, FALSE, FALSE, 0);
    // Expand and fill give the output pane all the height the menu bar and status bar leave.
    gtk_box_pack_start(GTK_BOX(vbox), buildOutputPane(), TRUE, TRUE, 0);
    StatusBar = gtk_statusbar_new();
    gtk_box_pack_end(GTK_BOX(vbox), StatusBar, FALSE, FALSE, 0);
    exitMessageContext = gtk_statusbar_get_context_id(GTK_STATUSBAR(StatusBar), "ExitMsg");
    gtk_statusbar_get_context_id(GTK_STATUSBAR(StatusBar), "AboutMsg");
    gtk_statusbar_push(GTK_STATUSBAR(StatusBar), exitMessageContext, " ");
    acceptDroppedFiles();
}

void RefreshRecentFilesMenu() {
    if (!recentFilesMenu) return;
    // Each old item is destroyed, which also frees its path copy, before the list is rebuilt from
    // the stored file.
    GList* old = gtk_container_get_children(GTK_CONTAINER(recentFilesMenu));
    for (GList* child = old; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
    g_list_free(old);
    const std::vector<std::string> recent = ReadRecentFiles();
    for (const std::string& path : recent) {
        GtkWidget* item = gtk_menu_item_new_with_label(path.c_str());
        // A file moved or deleted since stays listed, greyed, until newer ones push it out.
        gtk_widget_set_sensitive(item, g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR));
        // The handler owns a g_strdup copy of the path, freed by freeRecentPath when the item
        // goes.
        g_signal_connect_data(item, "activate", G_CALLBACK(onRecentFileActivate), g_strdup(path.c_str()),
                              freeRecentPath, GConnectFlags(0));
        gtk_menu_shell_append(GTK_MENU_SHELL(recentFilesMenu), item);
    }
    // An empty list gets one insensitive "(none)" item, so the submenu never opens empty.
    if (recent.empty()) {
        GtkWidget* none = gtk_menu_item_new_with_label("(none)");
        gtk_widget_set_sensitive(none, FALSE);
        gtk_menu_shell_append(GTK_MENU_SHELL(recentFilesMenu), none);
    }
    // New items start hidden; show_all makes them visible.
    gtk_widget_show_all(recentFilesMenu);
}

void RememberRecentFile(const char* path) {
    std::vector<std::string> recent = ReadRecentFiles();
    RecentFilesAdd(recent, path);
    // A failed write is reported in the output pane, and the menu is refreshed regardless.
    if (!WriteRecentFiles(recent)) {
        PrintfToEmuOutput("Emu:Cannot save the recent files in %s", ZorvanSettingsPath().c_str());
    }
    RefreshRecentFilesMenu();
}

void ShowProgramInTitle() {
    if (win) gtk_window_set_title(GTK_WINDOW(win), ProgramWindowTitle().c_str());
}

bool StartProgramFromGui(const char* path) {
    // A file that cannot run is refused with the reason; the window stays, and
    // whatever ran before goes on.
    if (const char* problem = ElfCheckRunnable(path)) {
        ShowProgramRefused(path, problem);
        return false;
    }
    // A false return here comes before any restart, title change or recent-file entry.
    if (!SetElfToExecute(path)) return false;
    RestartInitSequence();
    InstallInitialisationIdle();
    ShowProgramInTitle();
    RememberRecentFile(path);
    return true;
}

void OpenFileFromWindow(const char* path) {
    // Disc images go to the drive; any other kind, unknown ones included, is treated as a program,
    // and ElfCheckRunnable refuses what cannot run.
    if (KindOfFile(path) == FileKind::DiscImage) {
        InsertDiscImage(path);
    } else {
        StartProgramFromGui(path);
    }
}

// As --cdvd does at start: the image reaches the SIF plugin through its
// entry. The program that runs starts again to find the disc, as a console
// starts with a disc in the drive.
void InsertDiscImage(const char* path) {
    gchar* absolute = g_canonicalize_filename(path, nullptr);
    // The plugins' entry gives no result: a file we cannot read is refused here.
    if (!SIFRun_DVD || !g_file_test(absolute, G_FILE_TEST_IS_REGULAR) || access(absolute, R_OK) != 0) {
        PrintfToEmuOutput("Emu:Cannot open the disc image %s", absolute);
    } else if (GiveSifDiscImage(absolute)) {
        SIFRun_DVD();
        PrintfToEmuOutput("Emu:Disc image %s in the drive", absolute);
        RememberRecentFile(absolute);
        // The current program restarts only if one is loaded; otherwise the image just waits in
        // the drive.
        if (ElfToExecute[0] != '\0') gtkcb_EmuReset();
    }
    g_free(absolute);
}

void ShowProgramEnded(u32 exitCode) {
    char text[64];
    // The code is read as signed, so 0xFFFFFFFF prints "Exit(-1)".
    std::snprintf(text, sizeof text, "Program ended: Exit(%d)", int(s32(exitCode)));
    PrintToEmuOutput(text);
    PushStatusText(text);
}

void InstallMainWindowPrinters() { PrintTargets.EmuPane = emuPaneSink; }

// Only the latest speed text is kept, so the status stack does not grow
// once a second for as long as the program runs.
void PushStatusText(const char* utf8Text) {
    if (!StatusBar) return;
    gtk_statusbar_remove_all(GTK_STATUSBAR(StatusBar), exitMessageContext);
    gtk_statusbar_push(GTK_STATUSBAR(StatusBar), exitMessageContext, utf8Text);
}

void ShowFatalDialog() {
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(win), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
                                            "Sorry, Emulator Error");
    // gtk_dialog_run blocks in its own loop until OK, so the caller resumes only after the dialog
    // is gone.
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

void ShowProgramRefused(const char* path, const char* problem) {
    PrintfToEmuOutput("zorvan: %s: %s", path, problem);
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(win), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                            GTK_BUTTONS_OK, "Cannot run %s", path);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", problem);
    gtk_window_set_title(GTK_WINDOW(box), "Program refused");
    // The dialog is not modal and destroys itself on any response, so the caller returns at once.
    g_signal_connect_swapped(box, "response", G_CALLBACK(gtk_widget_destroy), box);
    gtk_widget_show_all(box);
}

void gtkcb_RunISO() {
    // Does nothing when the SIF plugin provides no such entry.
    if (SIFRun_DVD) SIFRun_DVD();
}

void gtkcb_LoadElf() {
    // The dialog keeps its own copy of the title, so the converted string is freed right after.
    gchar* title = ToUtf8("Select a file");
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
    // The name must be read before the chooser is destroyed; it is null when nothing is selected,
    // and the string is freed after the start.
    gchar* fileName = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    gtk_widget_destroy(chooser);
    if (fileName) StartProgramFromGui(fileName);
    g_free(fileName);
}

void Quitter(GtkWidget* window) {
    GtkWidget* question =
        gtk_message_dialog_new(GTK_WINDOW(window), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "Really want to quit ?");
    g_signal_connect(question, "response", G_CALLBACK(onQuitResponse), nullptr);
    gtk_widget_show_all(question);
}

// Only the CPU's run state changes; nothing here resumes or stops execution directly, and the same
// holds for Pause.
void gtkcb_EmuRun() { MipsCpu.RunState = RUNSTATE_RUNNING; }

void gtkcb_EmuPause() { MipsCpu.RunState = RUNSTATE_PAUSED; }

// Starts the same program again from its file, as loading it again would:
// the machine is reset, the options stay.
void gtkcb_EmuReset() {
    if (ElfToExecute[0] == '\0') {
        PrintToEmuOutput("Emu:No program to reset");
        return;
    }
    // The name is copied first, so the path passed on does not point into ElfToExecute, which
    // starting a program sets again.
    const std::string program = ElfToExecute;
    StartProgramFromGui(program.c_str());
}

void gtkcb_ClearEmuOutput() {
    ClearTextView(EmuOutput);
    // Resetting the run makes the next line, even one repeating a line printed before the clear,
    // print anew instead of rewriting a line that has been deleted.
    PaneRepeatReset(emuPaneRepeats);
}

void gtkcb_Outputfile() {
    // The name is printed even when it is empty; only a non-empty name is opened.
    PrintToEmuOutput(outputfilename);
    if (outputfilename[0] == '\0') return;
    gchar* path = g_canonicalize_filename(outputfilename, nullptr);
    // xdg-open, looked up on PATH, opens the file in the desktop's default viewer; it runs
    // asynchronously with its output discarded, so the window does not wait for it.
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), path, nullptr};
    GError* error = nullptr;
    GSpawnFlags flags =
        GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    // On failure error is set, and its message is shown and freed.
    if (!g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, nullptr, &error)) {
        PrintfToEmuOutput("Emu:Cannot open %s: %s", path, error->message);
        g_error_free(error);
    }
    g_free(path);
}

void gtkcb_GSConf() {
    // Each Config entry calls its plugin only when the plugin provides the function; the SIF one
    // is passed null.
    if (GSconfigure) GSconfigure();
}

void gtkcb_InputConf() {
    if (PAD1configure) PAD1configure();
}

void gtkcb_SIFConf() {
    if (SIFDllConfig) SIFDllConfig(nullptr);
}

void About() {
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(win), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
                                            "%s\n\nAn open source PS2 Emulator\n%s\n%s", ZorvanVersionText(),
                                            kAboutAuthors, kAboutAddress);
    gtk_window_set_title(GTK_WINDOW(box), "About Zorvan");
    g_signal_connect_swapped(box, "response", G_CALLBACK(gtk_widget_destroy), box);
    gtk_widget_show_all(box);
}
