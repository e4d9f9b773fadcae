// The plugin host: loads the plugin libraries and binds their entries and the SIF servers.
#include "shell/plugin_host/Zorvan_pluggins.h"

#include <cstdio>
#include <string>

#include <gmodule.h>

#include "base/print.h"
#include "kernel/intc.h"
#include "kernel/pad_services.h"
#include "kernel/ps2bios.h"
#include "kernel/sif_bridge.h"
#include "memory/r5900_memory.h"

PS2EgetLibTypeFn PS2EgetLibTypeGS;
PS2EgetLibVersionFn PS2EgetLibVersionGS;
PS2EgetLibNameFn PS2EgetLibNameGS;
GSinitFn GSinit;
GSopenFn GSopen;
GScloseFn GSclose;
GSvsyncFn GSvsync;
GSshutdownFn GSshutdown;
GSwrite32Fn GSwrite32;
GSwrite64Fn GSwrite64;
GSread32Fn GSread32;
GSread64Fn GSread64;
GSgifTransferFn GSgifTransfer;
GSgifTransfer2Fn GSgifTransfer2;
GSkeyEventFn GSkeyEvent;
GSmakeSnapshotFn GSmakeSnapshot;
GSconfigureFn GSconfigure;
GStestFn GStest;
GSaboutFn GSabout;
GSsetEventCallbackFn GSsetEventCallback;

PS2EgetLibTypeFn PS2EgetLibTypePAD;
PS2EgetLibVersionFn PS2EgetLibVersionPAD;
PS2EgetLibNameFn PS2EgetLibNamePAD;
PADinitFn PAD1init;
PADopenFn PAD1open;
PADcloseFn PAD1close;
PADshutdownFn PAD1shutdown;
PADkeyEventFn PAD1keyEvent;
PADstartPollFn PAD1startPoll;
PADqueryFn PAD1query;
PADconfigureFn PAD1configure;
PADtestFn PAD1test;
PADaboutFn PAD1about;
PADpollFn PAD1poll;

SIFGetDllInfoFn SIFGetDllInfo;
SIFCloseDLLFn SIFCloseDLL;
SIFDllAboutFn SIFDllAbout;
SIFDllConfigFn SIFDllConfig;
SIFInitializeFn SIFInitialize;
SIFBindModuleFn SIFBindModule;
SIFSetRPCVersionFn SIFSetRPCVersion;
SIFRun_DVDFn SIFRun_DVD;
SIFSetHostRootFn SIFSetHostRoot;
SIFSetMemoryWrittenFn SIFSetMemoryWritten;
SIFSetProgramOutputFn SIFSetProgramOutput;
SIFAdvanceTimeFn SIFAdvanceTime;
SIFSetAudioOutFn SIFSetAudioOut;
SIFSetDiscImageFn SIFSetDiscImage;
SIFSetAudioOffFn SIFSetAudioOff;
PluginFreezeStateFn SIFfreezeState;
PluginFreezeStateFn GSfreezeState;
char SifHostRoot[SIF_HOST_ROOT_SIZE];
std::string SifDiscAtStart;
char SifAudioOut[SIF_AUDIO_OUT_SIZE];
bool SifAudioOff;

SifInitializeCallbacks zorvanSifInitialize;
SifBindRecord zorvanSIFBindModule[SIF_BIND_RECORDS];

const u32 SifServerIds[SIF_BIND_RECORDS] = {
    0x014D704E, 0x0B001337, 0x0B0110C5, 0x0BADCA11, 0x80000001, 0x80000003, 0x80000400, 0x80000592,
    0x80000593, 0x80000595, 0x80000596, 0x80000597, 0x8000059A, 0x80000601, 0x80000006, 0x8000010F,
    0x8000011F, 0x80000100, 0x80000101,
};

namespace {

// One entry of a lookup list: the exported name and the slot it fills.
struct EntryBinding {
    const char* name;
    void** slot;
};

template <typename Fn>
void** slotOf(Fn& fn) {
    return reinterpret_cast<void**>(&fn);
}

// Lookup orders are fixed: a library is judged by every name on its list.
const EntryBinding gsEntries[] = {
    {"PS2EgetLibType", slotOf(PS2EgetLibTypeGS)}, {"PS2EgetLibVersion", slotOf(PS2EgetLibVersionGS)},
    {"PS2EgetLibName", slotOf(PS2EgetLibNameGS)}, {"GSinit", slotOf(GSinit)},
    {"GSopen", slotOf(GSopen)},                   {"GSclose", slotOf(GSclose)},
    {"GSvsync", slotOf(GSvsync)},                 {"GSshutdown", slotOf(GSshutdown)},
    {"GSwrite32", slotOf(GSwrite32)},             {"GSwrite64", slotOf(GSwrite64)},
    {"GSread32", slotOf(GSread32)},               {"GSread64", slotOf(GSread64)},
    {"GSgifTransfer", slotOf(GSgifTransfer)},     {"GSgifTransfer2", slotOf(GSgifTransfer2)},
    {"GSkeyEvent", slotOf(GSkeyEvent)},           {"GSmakeSnapshot", slotOf(GSmakeSnapshot)},
    {"GSconfigure", slotOf(GSconfigure)},         {"GStest", slotOf(GStest)},
    {"GSabout", slotOf(GSabout)},
};

const EntryBinding inputEntries[] = {
    {"PS2EgetLibType", slotOf(PS2EgetLibTypePAD)}, {"PS2EgetLibVersion", slotOf(PS2EgetLibVersionPAD)},
    {"PS2EgetLibName", slotOf(PS2EgetLibNamePAD)}, {"PADinit", slotOf(PAD1init)},
    {"PADopen", slotOf(PAD1open)},                 {"PADclose", slotOf(PAD1close)},
    {"PADshutdown", slotOf(PAD1shutdown)},         {"PADkeyEvent", slotOf(PAD1keyEvent)},
    {"PADstartPoll", slotOf(PAD1startPoll)},       {"PADquery", slotOf(PAD1query)},
    {"PADconfigure", slotOf(PAD1configure)},       {"PADtest", slotOf(PAD1test)},
    {"PADabout", slotOf(PAD1about)},               {"PADpoll", slotOf(PAD1poll)},
};

const EntryBinding sifEntries[] = {
    {"GetDllInfo", slotOf(SIFGetDllInfo)},       {"CloseDLL", slotOf(SIFCloseDLL)},
    {"DllAbout", slotOf(SIFDllAbout)},           {"DllConfig", slotOf(SIFDllConfig)},
    {"Initialize", slotOf(SIFInitialize)},       {"BindModule", slotOf(SIFBindModule)},
    {"SetRPCVersion", slotOf(SIFSetRPCVersion)}, {"Run_DVD", slotOf(SIFRun_DVD)},
};

template <std::size_t N>
void clearSlots(const EntryBinding (&entries)[N]) {
    for (const EntryBinding& entry : entries) *entry.slot = nullptr;
}

// The loader's own reason, or ours when the loader was not asked.
const char* openFailure(const char* path) {
    if (!path || !path[0]) return "no library is named";
    const char* reason = g_module_error();
    return reason ? reason : "the loader gives no reason";
}

// Opens the library and fills every slot of its list. A library that does
// not open, or lacks any name, is treated as absent: all its slots are
// emptied so that no call site reaches half a plugin. Libraries that opened
// stay loaded for the life of the process.
template <std::size_t N>
u8 loadPlugin(const char* path, const EntryBinding (&entries)[N], GModule** opened = nullptr) {
    clearSlots(entries);
    if (opened) *opened = nullptr;
    GModule* library = (path && path[0]) ? g_module_open(path, G_MODULE_BIND_LAZY) : nullptr;
    if (!library) {
        std::fputs("ERROR LOAD DLL\n", stderr);
        PrintfToEmuOutput("Emu:Cannot load the plugin library '%s': %s", path ? path : "", openFailure(path));
        return 1;
    }
    u8 missing = 0;
    std::string missingNames;
    for (const EntryBinding& entry : entries) {
        gpointer symbol = nullptr;
        if (g_module_symbol(library, entry.name, &symbol) && symbol) {
            *entry.slot = symbol;
        } else {
            ++missing;
            missingNames += missingNames.empty() ? entry.name : std::string(", ") + entry.name;
        }
    }
    if (missing) {
        clearSlots(entries);
        PrintfToEmuOutput("Emu:The plugin library '%s' lacks %s", path, missingNames.c_str());
    }
    if (opened && !missing) *opened = library;
    return missing;
}

// The kernel reaches the input and SIF plugins through tables of its own.
void connectPluginsToKernel() {
    PadInput = {PAD1startPoll, PAD1poll};
    SifPlugin = {SIFSetRPCVersion, zorvanSIFBindModule, SIF_BIND_RECORDS};
}

// Binding order of the records: 0 to 13, then 15 to 18, then 14.
constexpr int kBindOrder[SIF_BOUND_SERVERS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 14};

}  // namespace

namespace {

// An optional entry of a loaded library, or null.
void* optionalSymbol(GModule* library, const char* name) {
    gpointer symbol = nullptr;
    return library && g_module_symbol(library, name, &symbol) ? symbol : nullptr;
}

// A GS event the plugin let through IMR: the GS cause of the interrupt
// controller. The plugin calls back rather than the host reading CSR after
// every transfer: events come from the GIF channel, VIF1 DIRECT and XGKICK
// alike, and IMR lives in the plugin.
void gsEventRaised(std::uint32_t) { IntcRaise(IntcCause::Gs); }

}  // namespace

// GSsetEventCallback is optional: without it the GS raises no interrupt.
// GSfreezeState is optional: without it saving a state refuses.
u8 LoadGsPluggin(const char* path) {
    GModule* library = nullptr;
    u8 result = loadPlugin(path, gsEntries, &library);
    GSsetEventCallback = reinterpret_cast<GSsetEventCallbackFn>(optionalSymbol(library, "GSsetEventCallback"));
    if (GSsetEventCallback) GSsetEventCallback(gsEventRaised);
    GSfreezeState = reinterpret_cast<PluginFreezeStateFn>(optionalSymbol(library, "GSfreezeState"));
    ConnectGsPluginToMemoryMap();
    return result;
}

u8 LoadInputPluggin(const char* path) {
    u8 result = loadPlugin(path, inputEntries);
    connectPluginsToKernel();
    return result;
}

// NimbrelSetHostRoot, NimbrelSetMemoryWritten, NimbrelSetProgramOutput,
// NimbrelAdvanceTime, NimbrelSetAudioOut, NimbrelSetDiscImage,
// NimbrelSetAudioOff and NimbrelFreezeState are optional: they are looked
// up, never required.
u8 LoadSifPluggin(const char* path) {
    GModule* library = nullptr;
    u8 result = loadPlugin(path, sifEntries, &library);
    SIFSetHostRoot = reinterpret_cast<SIFSetHostRootFn>(optionalSymbol(library, "NimbrelSetHostRoot"));
    SIFSetMemoryWritten = reinterpret_cast<SIFSetMemoryWrittenFn>(optionalSymbol(library, "NimbrelSetMemoryWritten"));
    SIFSetProgramOutput = reinterpret_cast<SIFSetProgramOutputFn>(optionalSymbol(library, "NimbrelSetProgramOutput"));
    SIFAdvanceTime = reinterpret_cast<SIFAdvanceTimeFn>(optionalSymbol(library, "NimbrelAdvanceTime"));
    SIFSetAudioOut = reinterpret_cast<SIFSetAudioOutFn>(optionalSymbol(library, "NimbrelSetAudioOut"));
    SIFSetDiscImage = reinterpret_cast<SIFSetDiscImageFn>(optionalSymbol(library, "NimbrelSetDiscImage"));
    SIFSetAudioOff = reinterpret_cast<SIFSetAudioOffFn>(optionalSymbol(library, "NimbrelSetAudioOff"));
    SIFfreezeState = reinterpret_cast<PluginFreezeStateFn>(optionalSymbol(library, "NimbrelFreezeState"));
    connectPluginsToKernel();
    return result;
}

bool SetSifHostRoot(const char* directory) {
    if (!directory) {
        SifHostRoot[0] = '\0';
        return true;
    }
    const int length = std::snprintf(SifHostRoot, sizeof SifHostRoot, "%s", directory);
    if (length < 0 || length >= int(sizeof SifHostRoot)) {
        SifHostRoot[0] = '\0';
        return false;
    }
    return true;
}

bool SetSifAudioOut(const char* path) {
    if (!path) {
        SifAudioOut[0] = '\0';
        return true;
    }
    const int length = std::snprintf(SifAudioOut, sizeof SifAudioOut, "%s", path);
    if (length < 0 || length >= int(sizeof SifAudioOut)) {
        SifAudioOut[0] = '\0';
        return false;
    }
    return true;
}

bool GiveSifDiscImage(const char* path) {
    if (SIFSetDiscImage && SIFSetDiscImage(path)) return true;
    PrintfToEmuOutput("Emu:Cannot open the disc image %s: the SIF plugin takes no disc image from the emulator",
                      path);
    return false;
}

void FinishSifAudioOut() {
    if (SIFSetAudioOut && SifAudioOut[0]) SIFSetAudioOut(nullptr);
}

void ForgetAllPlugins() {
    clearSlots(gsEntries);
    clearSlots(inputEntries);
    clearSlots(sifEntries);
    GSsetEventCallback = nullptr;
    SIFSetHostRoot = nullptr;
    SIFSetMemoryWritten = nullptr;
    SIFSetProgramOutput = nullptr;
    SIFAdvanceTime = nullptr;
    SIFSetAudioOut = nullptr;
    SIFSetDiscImage = nullptr;
    SIFSetAudioOff = nullptr;
    ConnectGsPluginToMemoryMap();
    connectPluginsToKernel();
}

void ConnectGsPluginToMemoryMap() {
    MemoryDevices.GSwrite32 = GSwrite32;
    MemoryDevices.GSwrite64 = GSwrite64;
    MemoryDevices.GSread32 = GSread32;
    MemoryDevices.GSread64 = GSread64;
    MemoryDevices.GSgifTransfer = GSgifTransfer;
    MemoryDevices.GSgifTransfer2 = GSgifTransfer2;
}

u8 BindSifPluggin() {
    zorvanSifInitialize = {NimbrelGetMemoryPointer, NimbrelSignalSema, NimbrelLog};
    // The plugin learns its host folder before Initialize; without --host it
    // is not told and serves the working directory.
    if (SIFSetHostRoot && SifHostRoot[0]) SIFSetHostRoot(SifHostRoot);
    // The plugin tells what it writes into main RAM, so translated code of
    // those bytes is dropped (programs load code through the file service).
    if (SIFSetMemoryWritten) SIFSetMemoryWritten(NimbrelMemoryWritten);
    // The program's writes to descriptors 1 and 2 reach the host as bytes,
    // beside the log lines that show them in the panes.
    if (SIFSetProgramOutput) SIFSetProgramOutput(NimbrelProgramOutput);
    // --no-audio holds for every stream of the run.
    if (SifAudioOff) {
        if (SIFSetAudioOff)
            SIFSetAudioOff();
        else
            PrintToEmuOutput("Emu:Plugin Sif : cannot be silenced, its sound plays");
    }
    // Each program start writes the --audio-out file afresh.
    if (SifAudioOut[0]) {
        if (!SIFSetAudioOut)
            PrintfToEmuOutput("Emu:Plugin Sif : cannot write sound files, %s is not written", SifAudioOut);
        else if (!SIFSetAudioOut(SifAudioOut))
            PrintfToEmuOutput("Emu:Plugin Sif : cannot write the sound file %s", SifAudioOut);
    }
    if (SIFInitialize) {
        SIFInitialize(zorvanSifInitialize.GetMemoryPointer, zorvanSifInitialize.SignalSema, zorvanSifInitialize.Log);
        if (!SifDiscAtStart.empty() && SIFRun_DVD && GiveSifDiscImage(SifDiscAtStart.c_str())) SIFRun_DVD();
    }
    for (SifBindRecord& record : zorvanSIFBindModule) record = {};
    u8 failures = 0;
    for (int index : kBindOrder) {
        SifBindRecord& record = zorvanSIFBindModule[index];
        record.ServerId = SifServerIds[index];
        u32 bound = SIFBindModule ? SIFBindModule(&record) : 0;
        if (bound == 0) ++failures;
    }
    connectPluginsToKernel();
    return failures;
}

extern "C" void* NimbrelGetMemoryPointer(u32 guestAddress) {
    if (!MipsMemory) return nullptr;
    return MipsMemory + (guestAddress & MAIN_RAM_MASK);
}

extern "C" void NimbrelSignalSema(s32 semaId) {
    if (semaId < 0) semaId = 0;
    if (semaId >= MAX_SEMAPHORES) return;
    SemaSlot& sema = Ps2Bios.SemaTable[semaId];
    if (!Ps2Bios.SemaInUse[semaId] || !sema.Param) return;
    sema.Param->count += 1;
}

extern "C" void NimbrelMemoryWritten(u32 guestAddress, u32 size) {
    NoteMainRamWriteRange(guestAddress & MAIN_RAM_MASK, size);
}

extern "C" void NimbrelProgramOutput(s32 fd, const void* bytes, u32 size) {
    if (bytes) PrintProgramOutput(fd, bytes, size);
}

extern "C" void NimbrelLog(const char* text) { PrintfToEmuOutput("[Nimbrel]:%s", text ? text : ""); }
