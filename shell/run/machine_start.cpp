// Program start: plugin loading and the machine initialisation steps, one per idle turn.
#include "shell/run/machine_start.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/print.h"
#include "dma/DMA_main.h"
#include "dma/GIF_main.h"
#include "kernel/timers_main.h"
#include "vu/VIF_main.h"
#include "vu/vu_state.h"
#include "ee/r5900_cpu.h"
#include "ee/recompiler/recompiler.h"
#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "memory/elf_file.h"
#include "memory/r5900_memory.h"
#include "shell/options/Zorvan_config.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/run/run_loop.h"
#include "shell/run/shell_hooks.h"

// Holds the path SetElfToExecute accepted; ProgramFileName and the window title read the part
// after its last slash.
char ElfToExecute[ELF_PATH_SIZE];
// The step ZorvanInitProc runs next. Steps 2 and 8, and any number above 16, do nothing.
// handOverToRunLoop leaves it reading 0 again.
int zorvanInitState = 0;
// Counts failures from steps 1 and 3, so 0 means success. Step 4 stops the start when it is
// nonzero.
int IsInitOK = 0;
// Stays 0 until the first openPlugins call; after that, each program start closes and
// reinitialises both plugins before opening them.
int GSAlreadyLoad = 0;
void* hWND = nullptr;
ShellHooks Shell{};

namespace {

// Start values written into the processor by ResetProcessorForProgramStart.
constexpr u32 kInitialGp = 0x81F80000;
constexpr u32 kInitialSp = 0x81F00000;
constexpr u64 kInitialStatus = 0x10900001;
constexpr u64 kProcessorId = 0x2E20;
constexpr u64 kInitialSpeedEstimate = 10000000;

// A plugin version word keeps the major number in bits 8-15 and the minor in bits 0-7, so 0x0203
// prints as 2.3.
u32 versionMajor(u32 version) { return (version >> 8) & 0xFF; }
u32 versionMinor(u32 version) { return version & 0xFF; }

// Every shell hook is optional. With neither hook set, the message is printed and the caller goes
// on.
void fatalStop(const char* message) {
    PrintToEmuOutput(message);
    if (Shell.ShowFatalDialog) Shell.ShowFatalDialog();
    if (Shell.ExitApplication) Shell.ExitApplication();
}

// GSinit answers 0 when the plugin is ready; anything else is told, and the
// run goes on as before (GSopen decides whether it can draw).
void initGsPlugin() {
    const s32 result = GSinit();
    if (result != 0) PrintfToEmuOutput("Emu:Plugin GS : GSinit failed, answering %d\n", int(result));
}

// A failed load empties every GS slot, so the return must come before the name and version calls.
void loadGsPlugin() {
    if (LoadGsPluggin(GSPlugginToUse) != 0) {
        PrintToEmuOutput("Emu:Plugin GS Error\nClose Zorvan and check Zorvan.ini\n");
        return;
    }
    u32 version = PS2EgetLibVersionGS();
    PrintfToEmuOutput("Emu:Plugin GS : %s %d.%d loaded \n", PS2EgetLibNameGS(), versionMajor(version),
                      versionMinor(version));
    initGsPlugin();
}

void loadInputPlugin() {
    if (LoadInputPluggin(InputPlugginToUse) != 0) {
        PrintfToEmuOutput("Emu:Plugin Input Error \nname:%s\nClose Zorvan and check Zorvan.ini\n", InputPlugginToUse);
        return;
    }
    u32 version = PS2EgetLibVersionPAD();
    PrintfToEmuOutput("Emu:Plugin Input : %s %d.%d loaded \n", PS2EgetLibNamePAD(), versionMajor(version),
                      versionMinor(version));
    // The answer is a bit mask: 1 is pad1, 2 is pad2 and 3 is both. Any other value prints no type
    // line.
    u32 pads = PAD1query();
    if (pads == 1) PrintfToEmuOutput("|_ Type: %d (Support pad1)\n", pads);
    if (pads == 2) PrintfToEmuOutput("|_ Type: %d (Support pad2)\n", pads);
    if (pads == 3) PrintfToEmuOutput("|_ Type: %d (Support pad1 and pad2)\n", pads);
    PAD1init(1);
}

void loadSifPlugin() {
    if (LoadSifPluggin(SifPlugginToUse) != 0) {
        PrintfToEmuOutput("Emu:Plugin Sif Error \nname:%s\nClose Zorvan and check Zorvan.ini\n", SifPlugginToUse);
        return;
    }
    PrintToEmuOutput("Emu:Plugin Sif : loaded \n");
    if (BindSifPluggin() != 0) PrintToEmuOutput("Emu:Plugin Sif : Internal Bind Errror \n");
}

// Frees first so a later program start does not keep the previous stores. Each failed allocation
// adds one to IsInitOK.
void allocateStores() {
    FreeAllMemory();
    if (!MipsMemoryAlloc()) ++IsInitOK;
    if (!MipsSpecialAreaMemoryAlloc()) ++IsInitOK;
    if (!MipsGSAreaMemoryAlloc()) ++IsInitOK;
    if (!MipsBiosMemoryAlloc()) ++IsInitOK;
    if (!MipsSPRMemoryAlloc()) ++IsInitOK;
}

// Step 9: a later program start closes and reopens both plugins first.
void openPlugins() {
    // The restart order is GS close, shutdown and init, then the same for the input plugin, so
    // both are fresh before opening.
    if (GSAlreadyLoad == 0) {
        GSAlreadyLoad = 1;
    } else {
        if (GSclose) GSclose();
        if (GSshutdown) GSshutdown();
        if (GSinit) initGsPlugin();
        if (PAD1close) PAD1close();
        if (PAD1shutdown) PAD1shutdown();
        if (PAD1init) PAD1init(1);
    }
    // A GSopen failure stops the start before the input plugin is opened.
    if (GSopen) {
        // The plugin titles its window after the program.
        if (GSopen(&hWND, ProgramFileName()) != 0) {
            fatalStop("FATAL ERROR while graphics initialisation...Sorry Exiting");
            return;
        }
        PrintToEmuOutput("GS:OK");
    }
    if (PAD1open) {
        if (PAD1open(&hWND) != 0) {
            fatalStop("FATAL ERROR while Input initialisation...Sorry Exiting");
            return;
        }
        PrintToEmuOutput("Input:OK");
    }
}

// Installs the run loop, marks the processor as running and resets both counters, so a later
// RestartInitSequence is not needed to begin cleanly.
void handOverToRunLoop() {
    if (Shell.InstallRunLoop) Shell.InstallRunLoop();
    MipsCpu.RunState = RUNSTATE_RUNNING;
    zorvanInitState = -1;  // reads 0 after this call's increment
    IsInitOK = 0;
    StartSpeedMeter();
    PrintToEmuOutput("Start Interpreter....");
}

// The order matters: stores are allocated (3) before the ELF is copied into them (5-7), failures
// are checked (4) before any loading, plugins open (9) before the processor and BIOS tables are
// reset (10-15), and control passes on last (16).
void runInitStep(int step) {
    switch (step) {
    case 0:
        if (Shell.ClearEmuOutput) Shell.ClearEmuOutput();
        PrintToEmuOutput(ZorvanVersionText());
        PrintToEmuOutput("A console program emulator for studying and debugging");
        PrintfToEmuOutput("Starting %s", ElfToExecute);
        break;
    case 1:
        if (!ElfOpenFile(ElfToExecute)) ++IsInitOK;
        break;
    case 3:
        allocateStores();
        InstallDeviceEntries();
        break;
    case 4:
        if (IsInitOK != 0) fatalStop("FATAL ERROR while emulator initialisation....Sorry Exiting");
        break;
    case 5:
        ElfLoadHeader();
        break;
    case 6:
        CopyProgramToMemory();
        break;
    case 7:
        CopySectionToMemory();
        break;
    case 9:
        openPlugins();
        break;
    case 10:
        ResetProcessorForProgramStart();
        break;
    case 11:
        BiosResetSemaphoresAndHandlers();
        break;
    case 12:
        BiosResetThreadTable();
        break;
    case 13:
        BiosCreateInitialThread();
        break;
    case 14:
        VU0Reset();
        FPUReset();
        break;
    case 15:
        VU1Reset();
        GifForgetChannelWait();
        ResetSyscallTables();
        PadResetBookkeeping();
        SifResetCommandLink();
        break;
    case 16:
        handOverToRunLoop();
        break;
    default:
        break;
    }
}

}  // namespace

// Returns one static buffer that every call rewrites. Major 1, minor 2 and release 3 give "Zorvan
// 1.02.3".
const char* ZorvanVersionText() {
    static char text[32];
    std::snprintf(text, sizeof text, "Zorvan %1.1d.%2.2d.%1.1d", ZORVAN_VERSION_MAJOR, ZORVAN_VERSION_MINOR,
                  ZORVAN_VERSION_RELEASE);
    return text;
}

// For "/games/demo.elf" this returns "demo.elf"; a path without a slash comes back whole.
const char* ProgramFileName() {
    const char* slash = std::strrchr(ElfToExecute, '/');
    return slash ? slash + 1 : ElfToExecute;
}

std::string ProgramWindowTitle() {
    std::string title = ZorvanVersionText();
    if (ElfToExecute[0] != '\0') title += std::string(" - ") + ProgramFileName();
    return title;
}

void LoadConfiguredPlugins() {
    loadGsPlugin();
    loadInputPlugin();
    loadSifPlugin();
}

// Rejects null and any path of ELF_PATH_SIZE characters or more, so the copy and its terminator
// always fit. On failure the previous path is kept.
bool SetElfToExecute(const char* path) {
    if (!path || std::strlen(path) >= ELF_PATH_SIZE) {
        PrintToEmuOutput("File:Path too long, program not started");
        return false;
    }
    std::memset(ElfToExecute, 0, sizeof ElfToExecute);
    std::strcpy(ElfToExecute, path);
    return true;
}

// The next ZorvanInitProc call starts again at step 0 with no failures counted.
void RestartInitSequence() {
    zorvanInitState = 0;
    IsInitOK = 0;
}

// Runs one step per call, so each idle turn advances the start by a single step. The call always
// returns true.
bool ZorvanInitProc() {
    runInitStep(zorvanInitState);
    ++zorvanInitState;
    return true;
}

// Releases the processor stores and the ELF tables together, since step 3 reallocates both.
void FreeAllMemory() {
    MipsMemoryFreeStores();
    ElfFreeTables();
    PrintToEmuOutput("Mem:Free Memory: Main - SpecialArea - GS Register - Bios - SPR - Elf");
}

// Points the memory map's device hooks at the timer, DMA, GIF, VIF and GS handlers, then at the VU
// window and the GS plugin slots.
void InstallDeviceEntries() {
    MemoryDevices.TimerRegisterUpdate = TimerRegisterUpdate;
    MemoryDevices.GIFUpdate = GIFUpdate;
    MemoryDevices.VIF0Update = VIF0Update;
    MemoryDevices.VIF1Update = VIF1Update;
    MemoryDevices.DmaUpdate = DmaUpdate;
    MemoryDevices.GSUpdate = GSUpdate;
    MemoryDevices.CsrVerticalBlank = ClockCsrVerticalBlank;
    MemoryDevices.DmacStatusWrite = DmacStatusAfterWrite;
    MemoryDevices.VifFifoWrite = VifFifoWrite;
    VuConnectMemoryWindow();
    ConnectGsPluginToMemoryMap();
}

// Sets up timers 4 to 7, then starts the program at the ELF entry point with fixed gp, sp, status
// and processor id values.
void ResetProcessorForProgramStart() {
    Ps2Bios.VSyncPending = 0;
    Ps2Bios.InstructionsPerSecond = kInitialSpeedEstimate;
    for (int pacer = 4; pacer <= 7; ++pacer) TimerInit(pacer);
    Ps2Bios.VSyncByCsr = 0;
    MipsCpu.PC = MipsCpu.EntryPoint;
    MipsCpu.GPR[REG_GP].UD[0] = kInitialGp;
    MipsCpu.GPR[REG_SP].UD[0] = kInitialSp;
    MipsCpu.COP0[COP0_STATUS] = kInitialStatus;
    MipsCpu.COP0[COP0_PRID] = kProcessorId;
    MipsCpu.InstrNumber = 0;
    // The loader has just rewritten main RAM: no old translation may run.
    RecompilerReset();
    Ps2Bios.IntEnabled = 1;
    // Register 0 is cleared last so that it reads zero when the program starts.
    MipsCpu.GPR[0].UD[0] = 0;
}
