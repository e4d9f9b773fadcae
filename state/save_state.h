// Saving and loading a whole state: the machine's sections and each loaded
// plugin's, in one file. The caller names the plugins (the plugin host knows
// them); the state layer knows only their freeze entries.
#pragma once

#include <memory>
#include <string>

#include "plugins/ps2e_types.h"
#include "state/state_file.h"

// One loaded plugin's part: its name for messages, the section that holds
// its bytes, and its freeze entry (null when the library has none).
struct PluginStatePart {
    const char* plugin;
    const char* section;
    PluginFreezeStateFn freeze;
};

// What the caller knows of the running program and the build.
struct StateContext {
    const char* programPath;      // the ELF file the state belongs to
    const char* emulatorVersion;  // "Zorvan 0.07.0"
    const PluginStatePart* plugins;
    int pluginCount;
};

// Writes the running machine to path. Refuses, with a message naming it, a
// plugin without a freeze entry or one that refuses; nothing is written then.
bool SaveStateFile(const char* path, const StateContext& context, std::string& error);

// A state decoded and checked against the program and the loaded plugins,
// ready to be committed. Building one changes nothing of the running machine.
struct PreparedState;
struct PreparedStateDeleter {
    void operator()(PreparedState* state) const;
};
using PreparedStatePtr = std::unique_ptr<PreparedState, PreparedStateDeleter>;

// Reads and checks path: the file itself (state_file.h), the program's hash,
// every machine section and each plugin's CHECK. Null with the reason.
PreparedStatePtr PrepareStateFile(const char* path, const StateContext& context, std::string& error);
// The same from bytes already in memory (the fuzz target, the tests).
PreparedStatePtr PrepareStateBytes(const u8* data, size_t size, const StateContext& context, std::string& error);
// Puts a prepared state in place of the running machine and plugins.
void CommitPreparedState(PreparedState& state);

// Both steps: false, with the machine untouched, when the file is refused.
bool LoadStateFile(const char* path, const StateContext& context, std::string& error);
