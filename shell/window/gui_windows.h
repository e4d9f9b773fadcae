// The main window: menus, output pane and status bar, its menu callbacks and
// the dialogs of the program start and the exit.
#pragma once

#include <gtk/gtk.h>

#include "base/types.h"

extern GtkWidget* win;        // the main window
extern GtkWidget* menu_bar;   // its menu bar
extern GtkWidget* submenu;    // the menu being filled
extern GtkWidget* menu_item;  // the item being added
extern GtkWidget* vbox;       // the window's vertical box
extern GtkWidget* EmuOutput;  // output pane
extern GtkWidget* StatusBar;  // bottom of the main window

// Start-up step 5: the titled, centred window with its menus, output pane
// and status bar; "destroy" runs the exit path. Not shown yet.
void BuildMainWindow();
// Points the emulator pane's printer at the output pane.
void InstallMainWindowPrinters();
// Status-bar text under the "ExitMsg" context (one message kept).
void PushStatusText(const char* utf8Text);
// The modal "Sorry, Emulator Error" box; returns once it is dismissed.
void ShowFatalDialog();
// A program file that cannot run: its path and what is wrong, in the pane and
// in a dialog that leaves the window open.
void ShowProgramRefused(const char* path, const char* problem);

// Chooses the program and replaces whatever idle callback is installed by
// the initialisation steps, from step 0. A file that cannot run is refused
// with a dialog (false), as is a path that does not fit.
bool StartProgramFromGui(const char* path);
// A program started: its name in the title, first in the recent files.
void ShowProgramInTitle();
void RememberRecentFile(const char* path);
void RefreshRecentFilesMenu();
// A file chosen from the recent files or dropped: a disc image goes in the
// drive, anything else starts as a program.
void OpenFileFromWindow(const char* path);
void InsertDiscImage(const char* path);
// The program called Exit: its status in the status bar and the pane.
void ShowProgramEnded(u32 exitCode);

// Menu callbacks.
void gtkcb_RunISO();
void gtkcb_LoadElf();
void Quitter(GtkWidget* window);
void gtkcb_EmuRun();
void gtkcb_EmuPause();
void gtkcb_EmuReset();
void gtkcb_ClearEmuOutput();
void gtkcb_Outputfile();
void gtkcb_GSConf();
void gtkcb_InputConf();
void gtkcb_SIFConf();
void About();
// The chooser's OK: takes the chosen file and starts its initialisation.
void recuperer_chemin(GtkWidget* chooser);
