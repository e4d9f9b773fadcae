// The window's save-state slots: their folder, the current slot, and the
// three actions the Emulation menu and F1, F2, F3 run.
#include "shell/run/state_slots.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <glib.h>
#include <glib/gstdio.h>

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"
#include "shell/run/machine_start.h"
#include "shell/run/shell_hooks.h"
#include "shell/run/state_commands.h"
#include "state/state_file.h"

namespace {

// Ranges over 0 to STATE_SLOTS-1 and starts at 0. It is not tied to a program, so it stays where
// it is when another program is chosen.
int currentSlot = 0;
// Hex digits of the program's hash in its folder's name: enough to tell two
// builds of one program apart.
constexpr u32 kFolderHashBytes = 8;

// Each message goes to the output pane, and also to the status bar when the driver supplies that
// hook.
void tell(const std::string& text) {
    PrintToEmuOutput(text.c_str());
    if (Shell.PushStatus) Shell.PushStatus(text.c_str());
}

// The running program's slot file, made ready to write; empty after saying why.
std::string slotFileOfRunningProgram(bool forSaving) {
    // A running program needs both a chosen ELF path and allocated memory, and this is checked
    // before any file is read.
    if (ElfToExecute[0] == '\0' || MipsMemory == nullptr) {
        tell("Save states need a running program");
        return {};
    }
    u8 hash[STATE_PROGRAM_HASH_BYTES];
    std::string error;
    // The hash is read from the ELF file on disk, so a rebuilt program finds its slots in a new
    // folder.
    if (!HashProgramFile(ElfToExecute, hash, error)) {
        tell("Save state: " + error);
        return {};
    }
    const std::string folder = StateSlotFolder(ElfToExecute, ProgramHashText(hash, kFolderHashBytes));
    if (folder.empty()) {
        tell("Save state: no data folder can be named (HOME and XDG_DATA_HOME are unset)");
        return {};
    }
    // The folder is made only for a save. A load from a folder that does not exist falls through
    // to the existence test in LoadStateFromSlot.
    if (forSaving && g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        tell("Save state: cannot create " + folder + ": " + std::strerror(errno));
        return {};
    }
    return StateSlotFile(folder, currentSlot);
}

}  // namespace

std::string StateSlotFolder(const char* programPath, const std::string& hashText) {
    std::string base;
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over for HOME. For example, HOME=/home/u with
    // programPath "/games/int_arith.elf" and hashText "abcd1234" gives
    // "/home/u/.local/share/zorvan/states/int_arith.elf-abcd1234".
    if (data && data[0] == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    // A path without a slash is used whole as the program's name.
    const char* slash = std::strrchr(programPath, '/');
    const std::string name = slash ? slash + 1 : programPath;
    return base + "/zorvan/states/" + name + "-" + hashText;
}

std::string StateSlotFile(const std::string& folder, int slot) {
    return folder + "/slot" + std::to_string(slot) + ".state";
}

int CurrentStateSlot() { return currentSlot; }

// Wraps after the last slot: 9 gives (9 + 1) % 10 = 0.
void NextStateSlot() { currentSlot = (currentSlot + 1) % STATE_SLOTS; }

std::string StateSlotStatus() { return "State slot " + std::to_string(currentSlot); }

void SaveStateToSlot() {
    const std::string file = slotFileOfRunningProgram(true);
    if (file.empty()) return;
    if (SaveRunningState(file.c_str())) tell("State saved to slot " + std::to_string(currentSlot));
}

void LoadStateFromSlot() {
    const std::string file = slotFileOfRunningProgram(false);
    if (file.empty()) return;
    // The existence test runs first, so an empty slot gets its own message rather than the state
    // layer's refusal.
    if (!g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) {
        tell("State slot " + std::to_string(currentSlot) + " is empty");
        return;
    }
    if (LoadRunningState(file.c_str())) tell("State loaded from slot " + std::to_string(currentSlot));
}

void SelectNextStateSlot() {
    NextStateSlot();
    tell(StateSlotStatus());
}
