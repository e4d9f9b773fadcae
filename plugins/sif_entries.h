// The SIF plugin family's entries (Nimbrel, and the stand-ins of the tests),
// as the host calls them and as a SIF library defines them, with the
// callbacks the host hands over. See plugins/ps2e_types.h for how the two
// sides share one declaration. Guest addresses and semaphore ids travel as
// 32-bit values.
#pragma once

#include <cstdint>

#include "plugins/ps2e_types.h"

extern "C" {
// The host's callbacks, given to Initialize.
// GetMemoryPointer maps the address by its low 25 bits into the 32 MiB of
// main RAM; only NimbrelMemoryBytesFrom(address) bytes lie behind the pointer
// it returns, so a block must be cut there.
using NimbrelGetMemoryPointerFn = void* (*)(std::uint32_t guestAddress);
using NimbrelSignalSemaFn = void (*)(std::int32_t semaId);
using NimbrelLogFn = void (*)(const char* text);
}

// One bind record: the host writes ServerId; BindModule writes Handler. The
// handler is pointer-sized here (the record is ours on both sides), so a 64-bit
// host can hold a function address.
struct SifBindRecord {
    std::uint32_t ServerId;
    void* Handler;  // the plugin's RPC handler for that server, non-null when bound
};

extern "C" {
// A service function of the plugin, as the host calls it through a bind
// record: the call packet, the send data and the receive buffer. The plugin
// may reach NIMBREL_RPC_BUFFER_SPAN bytes from each of the three pointers.
using NimbrelRpcHandlerFn = void (*)(void* packet, void* send, void* receive);

using GetDllInfoEntry = std::uint32_t(void* info);
using CloseDLLEntry = void();
using DllAboutEntry = void(void* parent);
using DllTestEntry = void(void* parent);  // exported, never called by the host
using DllConfigEntry = void(void* parent);
using InitializeEntry = void(NimbrelGetMemoryPointerFn, NimbrelSignalSemaFn, NimbrelLogFn);
using BindModuleEntry = std::uint32_t(SifBindRecord* record);  // non-zero when bound
using SetRPCVersionEntry = void(const char* text);
using Run_DVDEntry = std::uint32_t();  // 1 when the disc does not open

// Optional entries of our own: a library without them loads all the same.
// The folder the plugin serves host files from (absolute path), called
// before Initialize when the user gave one.
using NimbrelSetHostRootEntry = void(const char* directory);
// The host's function the plugin calls after it wrote guest main RAM (a file
// read, a disc sector, an answer), so that code the emulator translated from
// those bytes is translated again. Called before Initialize.
using NimbrelMemoryWrittenFn = void (*)(std::uint32_t guestAddress, std::uint32_t size);
using NimbrelSetMemoryWrittenEntry = void(NimbrelMemoryWrittenFn);
// The host's function that takes what the program writes to its descriptors
// 1 and 2 through the file service, byte for byte (NULs and all, no newline
// added); the host decides where it goes (a terminal's standard output and
// error). The bytes are valid only during the call. Called before
// Initialize; the plugin never writes to the process's own streams.
using NimbrelProgramOutputFn = void (*)(std::int32_t fd, const void* bytes, std::uint32_t size);
using NimbrelSetProgramOutputEntry = void(NimbrelProgramOutputFn);
// The emulated clock, in bus cycles (147.456 MHz) since the machine started,
// monotonic; called once per run-loop turn while the machine runs. The
// plugin's sound plays by it.
using NimbrelAdvanceTimeEntry = void(std::uint64_t busCycles);
// The WAV file (absolute path) that receives the program's sound as it plays
// in emulated time, given at each program start before Initialize; null at
// the stop finishes the file. 1 when done, 0 when the file cannot be written.
using NimbrelSetAudioOutEntry = std::uint32_t(const char* path);
// The disc image (absolute path) the plugin's disc reader serves from now
// on, in place of the one its CDVD plugin would choose; the host then calls
// Run_DVD to open it. 1 when the disc reader took the path, 0 when it cannot
// be given one (its CDVD plugin chooses images only by itself).
using NimbrelSetDiscImageEntry = std::uint32_t(const char* path);
// Every sound stream of the process stays silent from now on (the program
// still sees its buffers drain). Called before Initialize.
using NimbrelSetAudioOffEntry = void();
}

using SIFGetDllInfoFn = GetDllInfoEntry*;
using SIFCloseDLLFn = CloseDLLEntry*;
using SIFDllAboutFn = DllAboutEntry*;
using SIFDllConfigFn = DllConfigEntry*;
using SIFInitializeFn = InitializeEntry*;
using SIFBindModuleFn = BindModuleEntry*;
using SIFSetRPCVersionFn = SetRPCVersionEntry*;
using SIFRun_DVDFn = Run_DVDEntry*;
using SIFSetHostRootFn = NimbrelSetHostRootEntry*;
using SIFSetMemoryWrittenFn = NimbrelSetMemoryWrittenEntry*;
using SIFSetProgramOutputFn = NimbrelSetProgramOutputEntry*;
using SIFAdvanceTimeFn = NimbrelAdvanceTimeEntry*;
using SIFSetAudioOutFn = NimbrelSetAudioOutEntry*;
using SIFSetDiscImageFn = NimbrelSetDiscImageEntry*;
using SIFSetAudioOffFn = NimbrelSetAudioOffEntry*;

#ifndef ZORVAN_PLUGIN_HOST
PS2E_EXPORT GetDllInfoEntry GetDllInfo;
PS2E_EXPORT CloseDLLEntry CloseDLL;
PS2E_EXPORT DllAboutEntry DllAbout;
PS2E_EXPORT DllTestEntry DllTest;
PS2E_EXPORT DllConfigEntry DllConfig;
PS2E_EXPORT InitializeEntry Initialize;
PS2E_EXPORT BindModuleEntry BindModule;
PS2E_EXPORT SetRPCVersionEntry SetRPCVersion;
PS2E_EXPORT Run_DVDEntry Run_DVD;
PS2E_EXPORT NimbrelSetHostRootEntry NimbrelSetHostRoot;
PS2E_EXPORT NimbrelSetMemoryWrittenEntry NimbrelSetMemoryWritten;
PS2E_EXPORT NimbrelSetProgramOutputEntry NimbrelSetProgramOutput;
PS2E_EXPORT NimbrelAdvanceTimeEntry NimbrelAdvanceTime;
PS2E_EXPORT NimbrelSetAudioOutEntry NimbrelSetAudioOut;
PS2E_EXPORT NimbrelSetDiscImageEntry NimbrelSetDiscImage;
PS2E_EXPORT NimbrelSetAudioOffEntry NimbrelSetAudioOff;
PS2E_EXPORT PluginFreezeStateEntry NimbrelFreezeState;
#endif

// The reach of each RPC handler pointer: 64 KiB, far beyond any send or
// receive block of the IOP services.
constexpr std::uint32_t NIMBREL_RPC_BUFFER_SPAN = 0x10000;

// Bytes of main RAM from a guest address to the end of the store: the most a
// plugin may read or write behind a GetMemoryPointer result.
constexpr std::uint32_t NIMBREL_MAIN_RAM_SIZE = 0x2000000;
inline std::uint32_t NimbrelMemoryBytesFrom(std::uint32_t guestAddress) {
    return NIMBREL_MAIN_RAM_SIZE - (guestAddress & (NIMBREL_MAIN_RAM_SIZE - 1));
}
