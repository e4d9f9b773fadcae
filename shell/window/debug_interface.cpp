// The debug window: registers, trace panes, run/pause/step and the "Break at :" entry.
#include "shell/window/debug_interface.h"

#include <cstdio>
#include <cstring>

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "shell/window/breakpoint_entry.h"
#include "shell/window/debug_support.h"
#include "shell/window/idle_callback.h"
#include "shell/run/run_loop.h"

// Null while the window is closed. The refreshers test it, gtkcb_DbgShow uses it to keep a single
// window, and arreter_debugWindow sets it back to null when the window is destroyed.
GtkWidget* Dbg_Window;

namespace {

constexpr int kDebugWindowWidth = 800, kDebugWindowHeight = 600;
// The GPR table has 34 rows: the 32 general registers, then hi and lo, which refreshGprLabels maps
// to HI and LO.
constexpr int kGprRows = 34, kFprRows = 32, kCop0Rows = 32, kFcrRows = 32;
// "0x" and eight digits, with room for blanks around them.
constexpr int kBreakEntryMaxLength = 16;

// Indexed by row. Each name also forms that row's widget names, for example "label_sp" and
// "val_sp".
const char* const kGprNames[kGprRows] = {
    "r0", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "s0",
    "s1", "s2", "s3", "s4", "s5", "s6", "s7", "t8", "t9", "k0", "k1", "gp", "sp", "s8", "ra", "hi", "lo",
};

// Several rows share the text "ni". buildCop0Page names each row's widgets by its number, so the
// repeated texts give no clashing names.
const char* const kCop0Names[kCop0Rows] = {
    "index",   "random", "entryLo0", "entryLo1", "context", "pageMask", "wired",    "ni",
    "badVAddr", "count", "entryHi",  "compare",  "status",  "cause",    "epc",      "prid",
    "config",  "ni",     "watchLo",  "watchHi",  "xContext", "ni",      "ni",       "debug",
    "depc",    "perfCnt", "errCtl",  "cacheErr", "tagLo",   "tagHi",    "errorEPC", "desave",
};

// Expects a row from 0 to 31. Row 0 is "FIR", rows 1 to 24 are "ni", and rows 25 to 31 take
// kLastRows[row - 25], which indexes its seven entries 0 to 6.
const char* fcrName(int row) {
    static const char* const kLastRows[] = {"FCCR ", "FEXR", "ni", "FENR", "ni", "ni", "FCSR"};
    if (row == 0) return "FIR";
    if (row <= 24) return "ni";
    return kLastRows[row - 25];
}

// The widgets the printers write into, looked up once when the window is built.
struct DebugWindowWidgets {
    GtkWidget* gpr[kGprRows];
    GtkWidget* fpr[kFprRows];
    GtkWidget* cop0[kCop0Rows];
    GtkWidget* fcr[kFcrRows];
    GtkWidget* pc;
    GtkWidget* instrNumber;
    GtkWidget* opcodes;
    GtkWidget* dma;
    GtkWidget* bios;
    GtkWidget* breakEntry;
};
// Cleared by arreter_debugWindow, so no pointer into a destroyed window is kept.
DebugWindowWidgets dbg;

// The label is registered under `name` through HookupWidget, which is how lookup_widget finds
// widgets by name elsewhere in this file.
GtkWidget* namedLabel(GtkWidget* window, const char* name, const char* text) {
    GtkWidget* label = gtk_label_new(text);
    HookupWidget(window, label, name);
    return label;
}

// One row of a register table: the register's name and its value label.
GtkWidget* addRegisterRow(GtkWidget* window, GtkWidget* grid, int row, const char* labelName, const char* labelText,
                          const char* valueName, const char* valueText) {
    GtkWidget* label = namedLabel(window, labelName, labelText);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    GtkWidget* value = namedLabel(window, valueName, valueText);
    gtk_widget_set_halign(value, GTK_ALIGN_START);
    gtk_label_set_selectable(GTK_LABEL(value), TRUE);
    gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), value, 1, row, 1, 1);
    return value;
}

// Each page places a grid in a scrolled window that scrolls only vertically. The grid is returned
// for the caller to fill with rows.
GtkWidget* addRegisterPage(GtkWidget* window, GtkWidget* notebook, const char* tabText, const char* tableName) {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
    HookupWidget(window, grid, tableName);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(scrolled), grid);
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), scrolled, gtk_label_new(tabText));
    return grid;
}

// Builds row names and texts such as "label_sp", "sp  " and "val_sp", and frees the strings once
// the row is made.
void buildGprPage(GtkWidget* window, GtkWidget* notebook) {
    GtkWidget* grid = addRegisterPage(window, notebook, "GPR", "tableGPR");
    for (int i = 0; i < kGprRows; ++i) {
        gchar* labelName = g_strdup_printf("label_%s", kGprNames[i]);
        gchar* labelText = g_strdup_printf("%s  ", kGprNames[i]);
        gchar* valueName = g_strdup_printf("val_%s", kGprNames[i]);
        dbg.gpr[i] = addRegisterRow(window, grid, i, labelName, labelText, valueName, "0000000000000000");
        g_free(labelName);
        g_free(labelText);
        g_free(valueName);
    }
}

// FPR rows use two-digit numbers, fp00 to fp31, in both their names and their texts.
void buildFprPage(GtkWidget* window, GtkWidget* notebook) {
    GtkWidget* grid = addRegisterPage(window, notebook, "FPR1", "tableFPR1");
    for (int i = 0; i < kFprRows; ++i) {
        gchar* labelName = g_strdup_printf("label_fp%02d", i);
        gchar* labelText = g_strdup_printf("fp%02d  ", i);
        gchar* valueName = g_strdup_printf("val_fp%02d", i);
        dbg.fpr[i] = addRegisterRow(window, grid, i, labelName, labelText, valueName, "0.0");
        g_free(labelName);
        g_free(labelText);
        g_free(valueName);
    }
}

void buildCop0Page(GtkWidget* window, GtkWidget* notebook) {
    GtkWidget* grid = addRegisterPage(window, notebook, "CPR0", "tableCPR0");
    for (int i = 0; i < kCop0Rows; ++i) {
        gchar* labelName = g_strdup_printf("label_cpr0_%02d", i);
        gchar* valueName = g_strdup_printf("val_cpr0_%02d", i);
        dbg.cop0[i] = addRegisterRow(window, grid, i, labelName, kCop0Names[i], valueName, "00000000");
        g_free(labelName);
        g_free(valueName);
    }
}

void buildCp1Page(GtkWidget* window, GtkWidget* notebook) {
    GtkWidget* grid = addRegisterPage(window, notebook, "CP1", "tableCP1");
    for (int i = 0; i < kFcrRows; ++i) {
        gchar* labelName = g_strdup_printf("label_CP1_%02d", i);
        gchar* valueName = g_strdup_printf("val_CP1_%02d", i);
        dbg.fcr[i] = addRegisterRow(window, grid, i, labelName, fcrName(i), valueName, "00000000");
        g_free(labelName);
        g_free(valueName);
    }
}

// Stacked from top to bottom: the title, the register notebook (the only part that grows), the PC
// and instruction-count rows, and a closing "ni" label.
GtkWidget* buildRegistersColumn(GtkWidget* window) {
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    gtk_box_pack_start(GTK_BOX(column), namedLabel(window, "TitleCPU", "CPU"), FALSE, FALSE, 0);
    GtkWidget* notebook = gtk_notebook_new();
    HookupWidget(window, notebook, "notebookRegisters");
    buildGprPage(window, notebook);
    buildFprPage(window, notebook);
    buildCop0Page(window, notebook);
    buildCp1Page(window, notebook);
    gtk_box_pack_start(GTK_BOX(column), notebook, TRUE, TRUE, 0);

    GtkWidget* additional = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(additional), 6);
    HookupWidget(window, additional, "tableRegistersAdditional");
    dbg.pc = addRegisterRow(window, additional, 0, "label_PC", "PC", "val_PC", "00000000");
    dbg.instrNumber =
        addRegisterRow(window, additional, 1, "label_InstrNumber", "Instr. Num.  ", "val_InstrNumber", "0000000000000");
    gtk_box_pack_start(GTK_BOX(column), additional, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), namedLabel(window, "labelRegNI", "ni"), FALSE, FALSE, 0);
    return column;
}

// Returns the read-only, monospaced view wrapped in its scrolled window. Callers fetch the view
// itself by viewName through lookup_widget.
GtkWidget* traceView(GtkWidget* window, const char* viewName, const char* scrolledName) {
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(view), TRUE);
    HookupWidget(window, view, viewName);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    HookupWidget(window, scrolled, scrolledName);
    return scrolled;
}

// The swapped connection, with null data, lets a handler that takes no arguments serve as the
// button's click handler.
GtkWidget* namedButton(GtkWidget* window, const char* name, const char* text, void (*callback)()) {
    GtkWidget* button = gtk_button_new_with_label(text);
    HookupWidget(window, button, name);
    g_signal_connect_swapped(button, "clicked", G_CALLBACK(callback), nullptr);
    return button;
}

// Runs when Enter is pressed in the entry. Set replaces any earlier breakpoint and Clear removes
// it. Invalid leaves the current breakpoint untouched and echoes the rejected text.
void onBreakEntryActivate(GtkEntry* entry, gpointer) {
    u32 address = 0;
    const char* text = gtk_entry_get_text(entry);
    switch (ParseBreakpointEntry(text, &address)) {
    case BreakpointEntry::Set:
        SetBreakpoint(address);
        PrintfToEmuOutput("Emu:Breakpoint set at %8.8x", address);
        break;
    case BreakpointEntry::Clear:
        ClearBreakpoint();
        PrintToEmuOutput("Emu:Breakpoint cleared");
        break;
    case BreakpointEntry::Invalid:
        PrintfToEmuOutput("Emu:Break at : \"%s\" is not an instruction address", text);
        break;
    }
}

GtkWidget* buildOpcodesColumn(GtkWidget* window) {
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    HookupWidget(window, column, "vboxOpcodes");
    gtk_box_pack_start(GTK_BOX(column), namedLabel(window, "TitleOpcodes", "Opcodes"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), traceView(window, "textviewOpcodes", "scrolledwindowOpcodes"), TRUE, TRUE, 0);
    // The lookup works only after traceView has registered the view under "textviewOpcodes".
    dbg.opcodes = lookup_widget(window, "textviewOpcodes");

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
    HookupWidget(window, buttons, "hboxOpcodesButtons");
    gtk_box_pack_start(GTK_BOX(buttons), namedButton(window, "buttonOpcodesRun", "Run", gtkcb_DebugEmuRun), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), namedButton(window, "buttonOpcodesPause", "Pause", gtkcb_DebugEmuPause), TRUE,
                       TRUE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), namedButton(window, "buttonOpcodesNext", "Next", gtkcb_DebugEmuNextOp), TRUE,
                       TRUE, 0);
    gtk_box_pack_start(GTK_BOX(column), buttons, FALSE, FALSE, 0);

    GtkWidget* breakRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    HookupWidget(window, breakRow, "hboxBreakpoint");
    // Alt+B reaches the entry from the keyboard.
    GtkWidget* breakLabel = gtk_label_new_with_mnemonic("_Break at :");
    HookupWidget(window, breakLabel, "labelBreakpoint");
    gtk_box_pack_start(GTK_BOX(breakRow), breakLabel, FALSE, FALSE, 0);
    dbg.breakEntry = gtk_entry_new();
    // Ties the label's Alt+B mnemonic to the entry.
    gtk_label_set_mnemonic_widget(GTK_LABEL(breakLabel), dbg.breakEntry);
    // Sixteen characters fit "0x", eight digits and a few blanks. Longer typing is cut off by GTK
    // before the parser ever sees it.
    gtk_entry_set_max_length(GTK_ENTRY(dbg.breakEntry), kBreakEntryMaxLength);
    HookupWidget(window, dbg.breakEntry, "entryBreakPointValue");
    g_signal_connect(dbg.breakEntry, "activate", G_CALLBACK(onBreakEntryActivate), nullptr);
    gtk_box_pack_start(GTK_BOX(breakRow), dbg.breakEntry, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(column), breakRow, FALSE, FALSE, 0);
    return column;
}

// A null callback leaves the box without a handler, as the "Registers" box is.
GtkWidget* namedCheck(GtkWidget* window, const char* name, const char* text, void (*callback)()) {
    GtkWidget* check = gtk_check_button_new_with_label(text);
    HookupWidget(window, check, name);
    if (callback) g_signal_connect_swapped(check, "clicked", G_CALLBACK(callback), nullptr);
    return check;
}

GtkWidget* buildDmaBiosColumn(GtkWidget* window) {
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    HookupWidget(window, column, "vbox_DmaBios");
    gtk_box_pack_start(GTK_BOX(column), namedLabel(window, "TitleDma", "Dma"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), traceView(window, "textviewDMA", "scrolledwindowDMA"), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(column), namedLabel(window, "TitleBios", "Bios"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), traceView(window, "textviewBIOS", "scrolledwindowBIOS"), TRUE, TRUE, 0);
    dbg.dma = lookup_widget(window, "textviewDMA");
    dbg.bios = lookup_widget(window, "textviewBIOS");

    GtkWidget* frame = gtk_frame_new("Config");
    HookupWidget(window, frame, "frameConfig");
    GtkWidget* checks = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(frame), checks);
    // "Registers" is laid out without a handler: the displays follow every
    // traced instruction and every pause anyway.
    gtk_box_pack_start(GTK_BOX(checks), namedCheck(window, "checkbuttonRegisters", "Registers", nullptr), FALSE, FALSE, 0);
    // The Opcodes handler reads the box's state. The DMA and BIOS handlers flip their switch on
    // each click, and they match an unchecked box only because arreter_debugWindow sets them back
    // to 0 whenever the window goes.
    gtk_box_pack_start(GTK_BOX(checks), namedCheck(window, "checkbuttonOpcodes", "Opcodes", gtkcb_DbgWinOpcode), FALSE,
                       FALSE, 0);
    gtk_box_pack_start(GTK_BOX(checks), namedCheck(window, "checkbuttonDma", "DMA Transfert", gtkcb_DbgWinDMA), FALSE,
                       FALSE, 0);
    gtk_box_pack_start(GTK_BOX(checks), namedCheck(window, "checkbuttonBIOS", "BIOS/Syscall", gtkcb_DbgWinBIOS), FALSE,
                       FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), frame, FALSE, FALSE, 0);
    return column;
}

// Closing the window resets the trace switches, the breakpoint and the widget pointers.
void onDebugWindowDestroy(GtkWidget*, gpointer) { arreter_debugWindow(); }

// Printers of the window; each drops its text while the window is closed.
void opcodePaneSink(const char* text) { PrintToWidget(text, dbg.opcodes); }
void biosPaneSink(const char* text) { PrintToWidget(text, dbg.bios); }
// The DMA pane appends through AppendToTextView, while the opcode and BIOS panes go through
// PrintToWidget.
void dmaPaneSink(const char* text) { AppendToTextView(dbg.dma, text); }

// Rows 0 to 31 read GPR[i], row 32 reads HI and row 33 reads LO. Only the low 64 bits (UD[0]) are
// shown, as two eight-digit halves, so 0x0000000100000002 shows as "00000001-00000002".
void refreshGprLabels() {
    if (!Dbg_Window) return;
    char text[32];
    for (int i = 0; i < kGprRows; ++i) {
        const Reg128& reg = i < 32 ? MipsCpu.GPR[i] : (i == 32 ? MipsCpu.HI : MipsCpu.LO);
        u64 value = reg.UD[0];
        std::snprintf(text, sizeof text, "%8.8lx-%8.8lx", (unsigned long)(value >> 32),
                      (unsigned long)(value & 0xFFFFFFFF));
        SetLabelText(dbg.gpr[i], text);
    }
}

// Reads through FPRPtr[i] when it is set, and otherwise from FPR[i]. memcpy reinterprets those 32
// bits as a float.
float fprValue(int i) {
    const u32* bits = MipsCpu.FPRPtr[i] ? MipsCpu.FPRPtr[i] : &MipsCpu.FPR[i];
    float value;
    std::memcpy(&value, bits, sizeof value);
    return value;
}

// Each value is printed with "%12.6f": twelve characters wide with six decimals.
void refreshFprLabels() {
    if (!Dbg_Window) return;
    char text[64];
    for (int i = 0; i < kFprRows; ++i) {
        std::snprintf(text, sizeof text, "%12.6f", fprValue(i));
        SetLabelText(dbg.fpr[i], text);
    }
}

void refreshExtraLabels() {
    if (!Dbg_Window) return;
    char text[32];
    std::snprintf(text, sizeof text, "%8.8llx", (unsigned long long)MipsCpu.PC);
    SetLabelText(dbg.pc, text);
    std::snprintf(text, sizeof text, "%llu", (unsigned long long)MipsCpu.InstrNumber);
    SetLabelText(dbg.instrNumber, text);
}

// Only the low 32 bits of each COP0 and FCR value are shown. This refresher is not among the
// PrintTargets, so these labels change only through RefreshDebugWindow.
void refreshControlRegisterLabels() {
    if (!Dbg_Window) return;
    char text[32];
    for (int i = 0; i < kCop0Rows; ++i) {
        std::snprintf(text, sizeof text, "%8.8lx", (unsigned long)(MipsCpu.COP0[i] & 0xFFFFFFFF));
        SetLabelText(dbg.cop0[i], text);
    }
    for (int i = 0; i < kFcrRows; ++i) {
        std::snprintf(text, sizeof text, "%8.8lx", (unsigned long)(MipsCpu.FCR[i] & 0xFFFFFFFF));
        SetLabelText(dbg.fcr[i], text);
    }
}

}  // namespace

// Three columns run from left to right: registers, then opcodes, then DMA and BIOS. Only the
// opcode and DMA/BIOS columns take extra width; the register column keeps its natural width.
GtkWidget* create_Dbg_Window() {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window, "Dbg_Window");
    g_object_set_data(G_OBJECT(window), "Dbg_Window", window);
    gtk_window_set_title(GTK_WINDOW(window), "Debug Window");
    gtk_window_set_default_size(GTK_WINDOW(window), kDebugWindowWidth, kDebugWindowHeight);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);

    GtkWidget* columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    HookupWidget(window, columns, "hboxColumns");
    gtk_container_add(GTK_CONTAINER(window), columns);
    gtk_box_pack_start(GTK_BOX(columns), buildRegistersColumn(window), FALSE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(columns), buildOpcodesColumn(window), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(columns), buildDmaBiosColumn(window), TRUE, TRUE, 0);
    return window;
}

// A second Show brings the open window forward: two windows would share
// one set of trace switches and printers.
void gtkcb_DbgShow() {
    if (Dbg_Window) {
        gtk_window_present(GTK_WINDOW(Dbg_Window));
        return;
    }
    Dbg_Window = create_Dbg_Window();
    // Connected only here, on the one window that exists, so destroying it always runs
    // arreter_debugWindow.
    g_signal_connect(Dbg_Window, "destroy", G_CALLBACK(onDebugWindowDestroy), nullptr);
    gtk_widget_show_all(Dbg_Window);
    // Opened on a loaded program, the window shows where it stands.
    if (RunLoopInstalled()) RefreshDebugWindow();
}

// The trace switches are turned off together with the window, so nothing keeps printing to panes
// that are gone.
void arreter_debugWindow() {
    debug_op = 0;
    debug_gs = 0;
    debug_dma = 0;
    debug_print_syscall = 0;
    // The breakpoint belongs to the window's entry: it goes with it.
    ClearBreakpoint();
    Dbg_Window = nullptr;
    // Clearing the widget pointers together with Dbg_Window makes every printer and refresher see
    // a closed window.
    dbg = {};
}

// The "Opcodes" box is the one instruction-trace switch: Run, Pause and Next
// leave it as the user set it. A traced run executes one instruction per
// turn, so Run crawls only when the box asks for the trace; Next shows its
// instruction either way (the run loop's single step).
void gtkcb_DebugEmuRun() { MipsCpu.RunState = RUNSTATE_RUNNING; }

// The run loop stops running batches from its next turn on, and devices no longer advance while
// paused.
void gtkcb_DebugEmuPause() { MipsCpu.RunState = RUNSTATE_PAUSED; }

// ZorvanMainEmuProc executes one instruction, unless it stops at the breakpoint, and then sets the
// state back to paused.
void gtkcb_DebugEmuNextOp() { MipsCpu.RunState = RUNSTATE_SINGLE_STEP; }

// Follows the box's state rather than flipping, so debug_op always matches the box. With no window
// open, it is 0.
void gtkcb_DbgWinOpcode() {
    GtkWidget* box = Dbg_Window ? lookup_widget(Dbg_Window, "checkbuttonOpcodes") : nullptr;
    debug_op = box && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box)) ? 1 : 0;
}

void gtkcb_DbgWinDMA() { debug_dma = !debug_dma; }

void gtkcb_DbgWinBIOS() { debug_print_syscall = !debug_print_syscall; }

// Hooks in the three pane printers and three of the four refreshers; the COP0/FCR refresher is
// left out.
void InstallDebugWindowPrinters() {
    PrintTargets.OpcodePane = opcodePaneSink;
    PrintTargets.BiosPane = biosPaneSink;
    PrintTargets.DmaPane = dmaPaneSink;
    PrintTargets.RegistersRefresh = refreshGprLabels;
    PrintTargets.Cop1RegistersRefresh = refreshFprLabels;
    PrintTargets.ExtraRefresh = refreshExtraLabels;
}

// Refreshes all four groups at once, the control registers included. gtkcb_DbgShow calls it when a
// run loop is installed.
void RefreshDebugWindow() {
    refreshGprLabels();
    refreshFprLabels();
    refreshControlRegisterLabels();
    refreshExtraLabels();
}
