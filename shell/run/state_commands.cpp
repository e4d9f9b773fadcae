// Save states of the running program, with the plugin host's plugins.
#include "shell/run/state_commands.h"

#include "base/print.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/run/machine_start.h"

namespace {

// Room for the GS and SIF entries. The context returned by RunningStateContext points into this
// array, so it has to outlive the call, and each call overwrites it.
PluginStatePart pluginParts[2];

}  // namespace

// Rebuilds the plugin list on every call. The GS entry is added only when GSinit is loaded, named
// by the plugin's own library name or else "GS". The SIF entry is added when SIFInitialize is
// loaded. count ends as 0, 1 or 2.
StateContext RunningStateContext() {
    int count = 0;
    if (GSinit) {
        const char* name = PS2EgetLibNameGS ? PS2EgetLibNameGS() : "GS";
        pluginParts[count++] = {name, "plugin-gs", GSfreezeState};
    }
    if (SIFInitialize) pluginParts[count++] = {"SIF (Nimbrel)", "plugin-sif", SIFfreezeState};
    return {ElfToExecute, ZorvanVersionText(), pluginParts, count};
}

// Save and load share the same context, and both pass the state layer's refusal text on to the
// output pane.
bool SaveRunningState(const char* path) {
    std::string error;
    if (!SaveStateFile(path, RunningStateContext(), error)) {
        PrintfToEmuOutput("Save state refused: %s", error.c_str());
        return false;
    }
    PrintfToEmuOutput("State saved to %s", path);
    return true;
}

bool LoadRunningState(const char* path) {
    std::string error;
    if (!LoadStateFile(path, RunningStateContext(), error)) {
        PrintfToEmuOutput("Load state refused: %s: %s", path, error.c_str());
        return false;
    }
    PrintfToEmuOutput("State loaded from %s", path);
    return true;
}
