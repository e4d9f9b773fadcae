// The debug window: the EE core's registers, the opcode, DMA and BIOS trace
// panes, run/pause/step and the "Break at :" entry.
#pragma once

#include <gtk/gtk.h>

// The open debug window, null while there is none.
extern GtkWidget* Dbg_Window;

// Builds the window with every widget attached under its name.
GtkWidget* create_Dbg_Window();
// Debug > Show: builds and shows the window (brings it forward when open).
void gtkcb_DbgShow();
// The window's "destroy": every trace off, its breakpoint dropped.
void arreter_debugWindow();

void gtkcb_DebugEmuRun();
void gtkcb_DebugEmuPause();
void gtkcb_DebugEmuNextOp();
void gtkcb_DbgWinOpcode();
void gtkcb_DbgWinDMA();
void gtkcb_DbgWinBIOS();

// Points the trace and register printers at the window's widgets; output
// for the window while it is closed is dropped.
void InstallDebugWindowPrinters();
// Every register display, the PC and the instruction count at once (the
// window opens, or the machine has just paused).
void RefreshDebugWindow();
