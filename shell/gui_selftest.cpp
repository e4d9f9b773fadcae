// The windowed program's self-check for automated runs (ZORVAN_GUI_SELFTEST).
#include "shell/gui_selftest.h"

#include <cstdio>
#include <cstdlib>

#include <gtk/gtk.h>

#include "ee/r5900_cpu.h"
#include "kernel/r5900_syscalls.h"
#include "shell/debug_interface.h"
#include "shell/debug_support.h"
#include "shell/gui_windows.h"
#include "shell/main_gtk.h"
#include "shell/run_loop.h"

namespace {

// Period of watchProgram's timer, so the program is sampled 50 times a second and a report can
// come up to one period after the event.
constexpr guint kWatchPeriodMs = 20;
// Longer than any test program needs; a stuck program still ends the check.
constexpr gint64 kDeadlineUs = 25 * G_USEC_PER_SEC;

// Which one-time reports have already been printed, so that a state lasting many polls, such as a
// pause or an exit, is reported once. The deadline is an absolute monotonic time in microseconds.
struct SelfTestState {
    bool breakpointReported;
    bool exitReported;
    bool pauseReported;
    gint64 deadline;
};
// SelfTestStart resets this with {}, so a second start begins with every flag false.
SelfTestState selfTest;

// Takes a format with up to two string arguments. b defaults to empty, so one-argument formats
// such as the typed and notebook lines still pass a valid pointer.
void reportf(const char* format, const char* a, const char* b = "") {
    gchar* text = g_strdup_printf(format, a, b);
    SelfTestReport(text);
    g_free(text);
}

// The visible text of the four widget kinds the report knows. For anything else it returns null,
// and the report line then carries no text= part.
const char* widgetText(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
    if (GTK_IS_BUTTON(widget)) return gtk_button_get_label(GTK_BUTTON(widget));
    if (GTK_IS_FRAME(widget)) return gtk_frame_get_label(GTK_FRAME(widget));
    if (GTK_IS_WINDOW(widget)) return gtk_window_get_title(GTK_WINDOW(widget));
    return nullptr;
}

// Every named widget of the tree, found again by its name from its window.
void reportNamedWidgets(GtkWidget* window, GtkWidget* widget) {
    const char* name = gtk_widget_get_name(widget);
    // GTK returns the type name for a widget that was never named, so only names that differ from
    // the type name count. found is true only when lookup_widget on the window resolves the name
    // back to this very widget.
    if (name && name[0] && g_strcmp0(name, G_OBJECT_TYPE_NAME(widget)) != 0) {
        bool found = lookup_widget(window, name) == widget;
        const char* text = widgetText(widget);
        // The text part appears only when widgetText found text. Toggle buttons add active=1 or
        // active=0, so one line holds the name, the lookup result, the text and the state.
        gchar* line = g_strdup_printf("widget %s %s%s%s%s%s", name, found ? "found" : "not-found",
                                      text ? " text=\"" : "", text ? text : "", text ? "\"" : "",
                                      GTK_IS_TOGGLE_BUTTON(widget)
                                          ? (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)) ? " active=1"
                                                                                                      : " active=0")
                                          : "");
        SelfTestReport(line);
        g_free(line);
    }
    // Each page is listed by its tab label, right after the notebook's own line, so the output
    // keeps the notebook's page order.
    if (GTK_IS_NOTEBOOK(widget)) {
        for (int page = 0; page < gtk_notebook_get_n_pages(GTK_NOTEBOOK(widget)); ++page) {
            GtkWidget* child = gtk_notebook_get_nth_page(GTK_NOTEBOOK(widget), page);
            reportf("notebook %s page \"%s\"", name,
                    gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(widget), child));
        }
    }
    // Recursion into the children. The list returned by gtk_container_get_children belongs to this
    // function and is freed after the walk; the widgets themselves are not.
    if (!GTK_IS_CONTAINER(widget)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child; child = child->next) reportNamedWidgets(window, GTK_WIDGET(child->data));
    g_list_free(children);
}

// One line per top-level menu, with its items in order. This relies on every title having a
// submenu, as buildMenuBar gives each one.
void reportMenus() {
    GList* menus = gtk_container_get_children(GTK_CONTAINER(menu_bar));
    for (GList* menu = menus; menu; menu = menu->next) {
        GtkMenuItem* title = GTK_MENU_ITEM(menu->data);
        GString* line = g_string_new(nullptr);
        g_string_printf(line, "menu \"%s\":", gtk_menu_item_get_label(title));
        GList* items = gtk_container_get_children(GTK_CONTAINER(gtk_menu_item_get_submenu(title)));
        for (GList* item = items; item; item = item->next) {
            g_string_append_printf(line, " \"%s\"", gtk_menu_item_get_label(GTK_MENU_ITEM(item->data)));
        }
        g_list_free(items);
        SelfTestReport(line->str);
        g_string_free(line, TRUE);
    }
    g_list_free(menus);
}

void reportWindow(GtkWidget* window) {
    gint width = 0, height = 0;
    // Reports the default size set when the window was built, not its current allocation.
    gtk_window_get_default_size(GTK_WINDOW(window), &width, &height);
    gchar* line = g_strdup_printf("window \"%s\" size %dx%d", gtk_window_get_title(GTK_WINDOW(window)), width, height);
    SelfTestReport(line);
    g_free(line);
}

// Acts as a user would: it types the address into the break entry and emits activate, so the
// entry's own handler acts on it. Nothing happens if the debug window has no such entry.
void typeBreakpoint(const char* address) {
    GtkWidget* entry = lookup_widget(Dbg_Window, "entryBreakPointValue");
    if (!entry) return;
    gtk_entry_set_text(GTK_ENTRY(entry), address);
    g_signal_emit_by_name(entry, "activate");
    reportf("typed \"%s\" into \"Break at :\"", address);
}

// True when no hold file is named (unset or empty) or the named file exists. Until then
// watchProgram keeps polling instead of quitting.
bool holdReleased() {
    const char* hold = std::getenv("ZORVAN_GUI_SELFTEST_HOLD");
    return !hold || !hold[0] || g_file_test(hold, G_FILE_TEST_EXISTS);
}

// Prints the last line and stops the main loop through arreter_boucle, the same call the quit
// dialog uses on Yes.
void finish(const char* how) {
    SelfTestReport(how);
    arreter_boucle();
}

// Returning G_SOURCE_CONTINUE keeps the timer, G_SOURCE_REMOVE ends it. The checks run in order:
// deadline, guest exit, first breakpoint pause, any other pause. An exit is therefore reported as
// an exit even while the CPU is paused.
gboolean watchProgram(gpointer) {
    if (g_get_monotonic_time() > selfTest.deadline) {
        finish("timed out");
        return G_SOURCE_REMOVE;
    }
    if (GuestExit.Called) {
        if (!selfTest.exitReported) {
            gchar* line = g_strdup_printf("guest exit %u after %llu instructions", GuestExit.Code,
                                          (unsigned long long)MipsCpu.InstrNumber);
            SelfTestReport(line);
            g_free(line);
            selfTest.exitReported = true;
        }
        // The exit line is printed once; after that each tick only re-checks the hold file.
        if (!holdReleased()) return G_SOURCE_CONTINUE;
        finish("quitting");
        return G_SOURCE_REMOVE;
    }
    // Nothing to report until the run loop is installed and the CPU is paused.
    if (!RunLoopInstalled() || MipsCpu.RunState != RUNSTATE_PAUSED) return G_SOURCE_CONTINUE;
    // The first breakpoint pause is reported with both the CPU's PC and the debug window's val_PC
    // label, and is then resumed through the Run callback. Any later pause falls through to the
    // report below.
    if (Breakpoint.Active && Breakpoint.JustHit && !selfTest.breakpointReported) {
        GtkWidget* pcLabel = lookup_widget(Dbg_Window, "val_PC");
        gchar* line = g_strdup_printf("paused at %8.8llx val_PC=\"%s\" instructions %llu",
                                      (unsigned long long)MipsCpu.PC,
                                      pcLabel ? gtk_label_get_text(GTK_LABEL(pcLabel)) : "",
                                      (unsigned long long)MipsCpu.InstrNumber);
        SelfTestReport(line);
        g_free(line);
        selfTest.breakpointReported = true;
        gtkcb_EmuRun();
        return G_SOURCE_CONTINUE;
    }
    // A pause that is not the first breakpoint hit and not an exit ends the check, once the hold
    // is released.
    if (!selfTest.pauseReported) {
        gchar* line = g_strdup_printf("paused without Exit at %8.8llx", (unsigned long long)MipsCpu.PC);
        SelfTestReport(line);
        g_free(line);
        selfTest.pauseReported = true;
    }
    if (!holdReleased()) return G_SOURCE_CONTINUE;
    finish("quitting");
    return G_SOURCE_REMOVE;
}

}  // namespace

// Set to anything other than empty or "0": for example =1 turns the check on, while =0 does not.
bool SelfTestActive() {
    const char* flag = std::getenv("ZORVAN_GUI_SELFTEST");
    return flag && flag[0] && g_strcmp0(flag, "0") != 0;
}

void SelfTestReport(const char* text) {
    std::printf("selftest: %s\n", text);
    std::fflush(stdout);
}

// The emu: prefix keeps echoed output apart from selftest: lines on the same stream. Both
// functions flush at once, so lines appear in call order.
void SelfTestEcho(const char* text) {
    if (!SelfTestActive()) return;
    std::printf("emu: %s\n", text);
    std::fflush(stdout);
}

// The deadline is set before anything else. gtkcb_DbgShow runs before any step that reads
// Dbg_Window, that is, its size report, its widget walk and the typed breakpoint.
void SelfTestStart() {
    selfTest = {};
    selfTest.deadline = g_get_monotonic_time() + kDeadlineUs;
    reportWindow(win);
    reportMenus();
    gtkcb_DbgShow();
    reportWindow(Dbg_Window);
    reportNamedWidgets(Dbg_Window, Dbg_Window);
    const char* address = std::getenv("ZORVAN_GUI_SELFTEST_BREAK");
    if (address && address[0]) typeBreakpoint(address);
    SelfTestReport("windows shown");
    g_timeout_add(kWatchPeriodMs, watchProgram, nullptr);
}
