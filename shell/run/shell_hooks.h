// What the toolkit-free shell asks of whoever drives it: the GTK program or
// the headless runner.
#pragma once

struct ShellHooks {
    void (*ClearEmuOutput)();        // empty the output pane
    void (*ShowFatalDialog)();       // "Sorry, Emulator Error", modal
    void (*ExitApplication)();       // the exit path (arreter_boucle)
    void (*InstallRunLoop)();        // replace the idle callback with the run loop
    void (*RemoveIdleCallback)();    // remove whichever idle callback is installed
    void (*ProcessPendingEvents)();  // let the toolkit drain its queue
    void (*PushStatus)(const char* utf8Text);  // status bar, context "ExitMsg"
};
extern ShellHooks Shell;
