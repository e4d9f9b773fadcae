// The stop sequence, beside the program start rather than in the run loop:
// it undoes what the start opened.
#include "shell/run/machine_stop.h"

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "memory/elf_file.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/run/machine_start.h"
#include "shell/run/run_loop.h"
#include "shell/run/shell_hooks.h"

void StopEmulation() {
    MipsCpu.RunState = RUNSTATE_PAUSED;
    if (Shell.ProcessPendingEvents) Shell.ProcessPendingEvents();
    if (Shell.RemoveIdleCallback) Shell.RemoveIdleCallback();
    StopSpeedMeter();
    if (GSAlreadyLoad == 1) {
        if (GSclose) GSclose();
        if (PAD1shutdown) PAD1shutdown();
    }
    ElfCloseFile();
    FinishSifAudioOut();
    if (Shell.PushStatus) Shell.PushStatus("");
    PrintToEmuOutput("...Stop Interpreter");
    PrintfToEmuOutput("Stop at PC = 0x%8.8llx after %llu instructions", (unsigned long long)MipsCpu.PC,
                      (unsigned long long)MipsCpu.InstrNumber);
}
