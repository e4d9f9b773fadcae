// The plugin host: loads the GS, input and SIF libraries, binds their entries
// into the slots below, and binds the SIF plugin's RPC servers. An empty slot
// means the entry is absent; every call site skips it.
#pragma once

#include <string>

#include "base/types.h"
#include "plugins/gs_entries.h"
#include "plugins/pad_entries.h"
#include "plugins/sif_entries.h"

// GS plugin.
extern PS2EgetLibTypeFn PS2EgetLibTypeGS;
extern PS2EgetLibVersionFn PS2EgetLibVersionGS;
extern PS2EgetLibNameFn PS2EgetLibNameGS;
extern GSinitFn GSinit;
extern GSopenFn GSopen;
extern GScloseFn GSclose;
extern GSvsyncFn GSvsync;
extern GSshutdownFn GSshutdown;
extern GSwrite32Fn GSwrite32;
extern GSwrite64Fn GSwrite64;
extern GSread32Fn GSread32;
extern GSread64Fn GSread64;
extern GSgifTransferFn GSgifTransfer;
extern GSgifTransfer2Fn GSgifTransfer2;
extern GSkeyEventFn GSkeyEvent;
extern GSmakeSnapshotFn GSmakeSnapshot;
extern GSconfigureFn GSconfigure;
extern GStestFn GStest;
extern GSaboutFn GSabout;
extern GSsetEventCallbackFn GSsetEventCallback;  // optional
extern PluginFreezeStateFn GSfreezeState;        // optional: GSfreezeState

// Input plugin.
extern PS2EgetLibTypeFn PS2EgetLibTypePAD;
extern PS2EgetLibVersionFn PS2EgetLibVersionPAD;
extern PS2EgetLibNameFn PS2EgetLibNamePAD;
extern PADinitFn PAD1init;
extern PADopenFn PAD1open;
extern PADcloseFn PAD1close;
extern PADshutdownFn PAD1shutdown;
extern PADkeyEventFn PAD1keyEvent;
extern PADstartPollFn PAD1startPoll;
extern PADqueryFn PAD1query;
extern PADconfigureFn PAD1configure;
extern PADtestFn PAD1test;
extern PADaboutFn PAD1about;
extern PADpollFn PAD1poll;

// SIF plugin.
extern SIFGetDllInfoFn SIFGetDllInfo;
extern SIFCloseDLLFn SIFCloseDLL;
extern SIFDllAboutFn SIFDllAbout;
extern SIFDllConfigFn SIFDllConfig;
extern SIFInitializeFn SIFInitialize;
extern SIFBindModuleFn SIFBindModule;
extern SIFSetRPCVersionFn SIFSetRPCVersion;
extern SIFRun_DVDFn SIFRun_DVD;
// Optional entry: a library without it loads all the same.
extern SIFSetHostRootFn SIFSetHostRoot;
extern SIFSetMemoryWrittenFn SIFSetMemoryWritten;
extern SIFSetProgramOutputFn SIFSetProgramOutput;
extern SIFAdvanceTimeFn SIFAdvanceTime;
extern SIFSetAudioOutFn SIFSetAudioOut;
extern SIFSetDiscImageFn SIFSetDiscImage;
extern SIFSetAudioOffFn SIFSetAudioOff;
extern PluginFreezeStateFn SIFfreezeState;  // NimbrelFreezeState

// The folder given with --host (absolute), or empty. BindSifPluggin hands it
// to the plugin's NimbrelSetHostRoot before Initialize.
constexpr int SIF_HOST_ROOT_SIZE = 4096;
extern char SifHostRoot[SIF_HOST_ROOT_SIZE];
// Sets (or with null clears) the folder; false, leaving it empty, when it
// does not fit.
bool SetSifHostRoot(const char* directory);

// The file given with --audio-out (absolute), or empty. BindSifPluggin hands
// it to the plugin's NimbrelSetAudioOut before Initialize; StopEmulation has
// the plugin finish it.
constexpr int SIF_AUDIO_OUT_SIZE = 4096;
extern char SifAudioOut[SIF_AUDIO_OUT_SIZE];
// Sets (or with null clears) the file; false, leaving it empty, when it does not fit.
bool SetSifAudioOut(const char* path);
// The plugin finishes the --audio-out file, if it writes one.
void FinishSifAudioOut();

// --no-audio: BindSifPluggin has the plugin keep every stream silent.
extern bool SifAudioOff;

// Hands a disc image (absolute) to the plugin, to be opened with Run_DVD;
// false, with a message, when the plugin takes none.
bool GiveSifDiscImage(const char* path);

// The disc image (absolute) BindSifPluggin hands over and opens right after
// Initialize; empty for none.
extern std::string SifDiscAtStart;

// The host callbacks handed to the SIF plugin, in the order Initialize takes them.
struct SifInitializeCallbacks {
    NimbrelGetMemoryPointerFn GetMemoryPointer;
    NimbrelSignalSemaFn SignalSema;
    NimbrelLogFn Log;
};
extern SifInitializeCallbacks zorvanSifInitialize;

constexpr int SIF_BIND_RECORDS = 32;
constexpr int SIF_BOUND_SERVERS = 19;
extern SifBindRecord zorvanSIFBindModule[SIF_BIND_RECORDS];
// The server id of each record index (0 for the unused records 19-31).
extern const u32 SifServerIds[SIF_BIND_RECORDS];

// 0 when the library opened and every entry name was found; otherwise the
// number of names missing, or 1 when the library itself did not open. A
// failure says why on the output: the loader's reason, or the names missing.
u8 LoadGsPluggin(const char* path);
u8 LoadInputPluggin(const char* path);
u8 LoadSifPluggin(const char* path);
// 0 on success, otherwise the number of server ids the plugin refused.
u8 BindSifPluggin();

// Empties every slot (tests, and a failed load leaves no half-bound library).
void ForgetAllPlugins();
// Points the memory map's GS entries at the bound slots.
void ConnectGsPluginToMemoryMap();

// Callbacks given to the SIF plugin.
extern "C" void* NimbrelGetMemoryPointer(u32 guestAddress);
extern "C" void NimbrelSignalSema(s32 semaId);
extern "C" void NimbrelLog(const char* text);
// Told by the plugin after it wrote guest main RAM.
extern "C" void NimbrelMemoryWritten(u32 guestAddress, u32 size);
// Given the bytes the program writes to its descriptors 1 and 2.
extern "C" void NimbrelProgramOutput(s32 fd, const void* bytes, u32 size);
