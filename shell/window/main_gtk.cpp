// The windowed program's life cycle: start-up, the run loop's idle turn and
// the exit path. It sits above the windows, which reach the exit path
// through the shell's hooks.
#include <cstdio>
#include <cstring>
#include <string>

#include <csignal>

#include <glib-unix.h>
#include <gtk/gtk.h>

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/r5900_syscalls.h"
#include "memory/elf_file.h"
#include "shell/options/Zorvan_config.h"
#include "shell/options/absolute_path.h"
#include "shell/options/audio_option.h"
#include "shell/options/command_line.h"
#include "shell/window/debug_interface.h"
#include "shell/window/debug_support.h"
#include "shell/debugger/gdb_stub.h"
#include "shell/window/gui_windows.h"
#include "shell/window/idle_callback.h"
#include "shell/headless/headless.h"
#include "shell/run/machine_start.h"
#include "shell/run/machine_stop.h"
#include "shell/run/pacing.h"
#include "shell/run/run_log.h"
#include "shell/run/run_loop.h"
#include "shell/run/shell_hooks.h"

// The exit path: stop the emulation, free the stores, end the main loop.
void arreter_boucle();

namespace {

// While paused the turn only polls the hot keys; resting between turns keeps
// a paused machine from spinning a core.
constexpr gulong kPausedTurnRestUs = 5000;
// A machine ahead of host time waits in rests this short, so that the window
// stays responsive: the main loop runs its events between two of them.
constexpr u64 kPacedRestLimitUs = 2000;

bool leaving = false;

gboolean runLoopIdle(gpointer) {
    if (DrainingEvents()) return TRUE;
    bool wasPaused = MipsCpu.RunState == RUNSTATE_PAUSED;
    // Ahead of host time, no turn runs (the next would deliver the event the
    // clock has jumped to): the callback rests until host time catches up.
    const u64 ahead = wasPaused ? 0 : PaceDelayMicroseconds();
    if (ahead > 0) {
        g_usleep(gulong(ahead < kPacedRestLimitUs ? ahead : kPacedRestLimitUs));
        return TRUE;
    }
    ZorvanMainEmuProc();
    bool paused = MipsCpu.RunState == RUNSTATE_PAUSED;
    // Untraced batches never refresh the registers: show them where the machine stopped.
    if (paused && !wasPaused) RefreshDebugWindow();
    if (paused && !wasPaused && GuestExit.Called) {
        // The speed text would cover the status a second later.
        StopSpeedMeter();
        ShowProgramEnded(GuestExit.Code);
    }
    if (paused && wasPaused) g_usleep(kPausedTurnRestUs);
    return TRUE;
}

void installRunLoop() { InstallRunLoopIdle(runLoopIdle); }

// The status bar is one line: a closing newline of the text is not shown.
void pushStatus(const char* text) {
    gchar* utf8 = ToUtf8(text);
    g_strchomp(utf8);
    PushStatusText(utf8);
    g_free(utf8);
}

void installShellHooks() {
    Shell = {};
    Shell.ClearEmuOutput = gtkcb_ClearEmuOutput;
    Shell.ShowFatalDialog = ShowFatalDialog;
    Shell.ExitApplication = arreter_boucle;
    Shell.InstallRunLoop = installRunLoop;
    Shell.RemoveIdleCallback = RemoveIdleCallback;
    Shell.ProcessPendingEvents = ProcessPendingEvents;
    Shell.PushStatus = pushStatus;
}

// The program named on the command line, made absolute while the working
// directory is still the folder the user started from, the --log file made
// absolute the same way, and the --host folder and the --audio-out file,
// checked the same way.
bool useCommandLine(const CommandLine& line, std::string& program, std::string& logFile) {
    if (line.program) program = AbsolutePath(line.program);
    if (line.logFile) logFile = AbsolutePath(line.logFile);
    if (line.hostFolder && !UseHostFolder(line.hostFolder)) return false;
    return !line.audioOut || UseAudioOut(AbsolutePath(line.audioOut).c_str());
}

}  // namespace

// Ctrl-C in the terminal and SIGTERM quit as File > Quit's "Yes" does; GLib
// turns the signal into a main-loop event, so the stop runs outside the handler.
namespace {
gboolean quitOnSignal(gpointer) {
    arreter_boucle();
    return G_SOURCE_REMOVE;
}
}  // namespace

// Runs once: the window's "destroy" may arrive while the exit path drains
// the event queue.
void arreter_boucle() {
    if (leaving) return;
    leaving = true;
    StopEmulation();
    FreeAllMemory();
    if (gtk_main_level() > 0) gtk_main_quit();
}

int main(int argc, char** argv) {
    if (WantsHeadless(argc, argv)) return RunHeadless(argc, argv);
    // The toolkit takes its own options (--display ...) without opening the
    // display, so that --help and a bad line need none.
    gtk_parse_args(&argc, &argv);
    CommandLine line;
    int lineStatus = 0;
    if (!ReadCommandLine(argc, argv, line, lineStatus)) return lineStatus;
    std::string program, logFile;
    if (!useCommandLine(line, program, logFile)) return COMMAND_LINE_BAD;
    const char* gdbEndpoint = line.gdbEndpoint;

    if (!ChangeToProgramDirectory(argv[0])) std::fprintf(stderr, "zorvan: cannot move to the program's folder\n");
    ZorvanLoadConfig();
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "zorvan: cannot open the display; without windows run: zorvan --headless PROGRAM.elf\n");
        return 1;
    }
    if (OpenRunLog(logFile.empty() ? nullptr : logFile.c_str())) PrintToOutputFile("Zorvan - best psx2 emulator\n");

    installShellHooks();
    // The window shows the program at the console's pace.
    Pacing.Paced = true;
    BuildMainWindow();
    InstallMainWindowPrinters();
    InstallDebugWindowPrinters();
    LoadConfiguredPlugins();

    g_unix_signal_add(SIGINT, quitOnSignal, nullptr);
    g_unix_signal_add(SIGTERM, quitOnSignal, nullptr);
    gtk_widget_show_all(win);
    if (gdbEndpoint) {
        if (!GdbStubListen(gdbEndpoint)) return 2;
        // The output pane is not where a terminal user looks for the port.
        std::printf("GDB: waiting for a debugger on %s\n", GdbStubEndpoint().c_str());
        std::fflush(stdout);
    }
    if (!program.empty()) StartProgramFromGui(program.c_str());
    gtk_main();
    return 0;
}
