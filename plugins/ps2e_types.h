// The plugin interfaces as both sides see them: the PS2E GS and pad entries,
// the SIF plugin entries and the callbacks the host hands to it. C linkage on
// the plugin side; these are the exact types the host calls through.
#pragma once

#include <cstdint>

// PS2E key event: a Windows virtual-key code and the event type.
struct keyEvent {
    std::uint32_t key;
    std::uint32_t event;  // 0 none, 1 key press, 2 key release
};
constexpr std::uint32_t KEYPRESS = 1;
constexpr std::uint32_t KEYRELEASE = 2;

// Windows virtual-key codes the host reacts to.
constexpr std::uint32_t VK_TAB_CODE = 0x09;
constexpr std::uint32_t VK_ESCAPE_CODE = 0x1B;
constexpr std::uint32_t VK_F1_CODE = 0x70;
constexpr std::uint32_t VK_F2_CODE = 0x71;
constexpr std::uint32_t VK_F3_CODE = 0x72;
constexpr std::uint32_t VK_F6_CODE = 0x75;
constexpr std::uint32_t VK_F7_CODE = 0x76;
constexpr std::uint32_t VK_F8_CODE = 0x77;

extern "C" {
// Common to the GS and pad plugins.
using PS2EgetLibTypeFn = std::uint32_t (*)();
using PS2EgetLibVersionFn = std::uint32_t (*)();  // bits 8-15 major, 0-7 minor (as printed)
using PS2EgetLibNameFn = const char* (*)();

// GS plugin.
using GSinitFn = std::int32_t (*)();
using GSopenFn = std::int32_t (*)(void* windowHandleSlot, const char* title);
using GScloseFn = void (*)();
using GSvsyncFn = void (*)();
using GSshutdownFn = void (*)();
using GSwrite32Fn = void (*)(std::uint32_t address, std::uint32_t value);
using GSwrite64Fn = void (*)(std::uint32_t address, std::uint64_t value);
using GSread32Fn = std::uint32_t (*)(std::uint32_t address);
using GSread64Fn = std::uint64_t (*)(std::uint32_t address);
using GSgifTransferFn = void (*)(const std::uint32_t* quadwords, std::uint32_t count);
using GSgifTransfer2Fn = void (*)(const std::uint32_t* packet);
using GSkeyEventFn = void (*)(keyEvent* event);
using GSmakeSnapshotFn = std::int32_t (*)(const char* directory);
using GSconfigureFn = void (*)();
using GStestFn = std::int32_t (*)();
using GSaboutFn = void (*)();
// Optional: the host's function the plugin calls when a GS event (SIGNAL,
// FINISH) has set its CSR bit (given as csrBit) and IMR does not mask it; the
// host raises the GS interrupt. Given once the plugin is loaded.
using GSeventFn = void (*)(std::uint32_t csrBit);
using GSsetEventCallbackFn = void (*)(GSeventFn);

// Pad plugin.
using PADinitFn = std::int32_t (*)(std::uint32_t flags);
using PADopenFn = std::int32_t (*)(void* windowHandleSlot);
using PADcloseFn = void (*)();
using PADshutdownFn = void (*)();
using PADkeyEventFn = keyEvent* (*)();
using PADstartPollFn = std::uint8_t (*)(int pad);
using PADqueryFn = std::uint32_t (*)();
using PADconfigureFn = void (*)();
using PADtestFn = std::int32_t (*)();
using PADaboutFn = void (*)();
using PADpollFn = std::uint8_t (*)(std::uint8_t value);

// SIF plugin and the callbacks the host gives it. Guest addresses and
// semaphore ids travel as 32-bit values.
// GetMemoryPointer maps the address by its low 25 bits into the 32 MiB of
// main RAM; only NimbrelMemoryBytesFrom(address) bytes lie behind the pointer
// it returns, so a block must be cut there.
using NimbrelGetMemoryPointerFn = void* (*)(std::uint32_t guestAddress);
using NimbrelSignalSemaFn = void (*)(std::int32_t semaId);
using NimbrelLogFn = void (*)(const char* text);

// One bind record: the host writes ServerId; BindModule writes Handler. The
// handler is pointer-sized here (the record is ours on both sides), so a 64-bit
// host can hold a function address.
struct SifBindRecord {
    std::uint32_t ServerId;
    void* Handler;  // the plugin's RPC handler for that server, non-null when bound
};

// A service function of the plugin, as the host calls it through a bind
// record: the call packet, the send data and the receive buffer. The plugin
// may reach NIMBREL_RPC_BUFFER_SPAN bytes from each of the three pointers.
using NimbrelRpcHandlerFn = void (*)(void* packet, void* send, void* receive);

using SIFGetDllInfoFn = std::uint32_t (*)(void* info);
using SIFCloseDLLFn = void (*)();
using SIFDllAboutFn = void (*)(void* parent);
using SIFDllConfigFn = void (*)(void* parent);
using SIFInitializeFn = void (*)(NimbrelGetMemoryPointerFn, NimbrelSignalSemaFn, NimbrelLogFn);
using SIFBindModuleFn = std::uint32_t (*)(SifBindRecord* record);
using SIFSetRPCVersionFn = void (*)(const char* text);
using SIFRun_DVDFn = void (*)();
// Optional: the folder the plugin serves host files from (absolute path),
// called before Initialize when the user gave one.
using SIFSetHostRootFn = void (*)(const char* directory);
// Optional: the host's function the plugin calls after it wrote guest main
// RAM (a file read, a disc sector, an answer), so that code the emulator
// translated from those bytes is translated again. Called before Initialize.
using NimbrelMemoryWrittenFn = void (*)(std::uint32_t guestAddress, std::uint32_t size);
using SIFSetMemoryWrittenFn = void (*)(NimbrelMemoryWrittenFn);
// Optional: the host's function that takes what the program writes to its
// descriptors 1 and 2 through the file service, byte for byte (NULs and all,
// no newline added); the host decides where it goes (a terminal's standard
// output and error). The bytes are valid only during the call. Called before
// Initialize; the plugin never writes to the process's own streams.
using NimbrelProgramOutputFn = void (*)(std::int32_t fd, const void* bytes, std::uint32_t size);
using SIFSetProgramOutputFn = void (*)(NimbrelProgramOutputFn);
// Optional: the emulated clock, in bus cycles (147.456 MHz) since the machine
// started, monotonic; called once per run-loop turn while the machine runs.
// The plugin's sound plays by it.
using SIFAdvanceTimeFn = void (*)(std::uint64_t busCycles);
// Optional: the WAV file (absolute path) that receives the program's sound
// as it plays in emulated time, given at each program start before
// Initialize; null at the stop finishes the file. 1 when done, 0 when the
// file cannot be written.
using SIFSetAudioOutFn = std::uint32_t (*)(const char* path);

// Optional, of the GS and SIF plugins alike: the plugin's part of a save
// state, as bytes only it reads. A plugin without it makes saving refuse.
// SIZE answers the bytes a SAVE needs now; SAVE fills exactly size bytes at
// data; CHECK reads size bytes and answers whether LOAD would take them,
// changing nothing; LOAD takes bytes that passed CHECK. Every mode answers
// 0 when done, or a positive size for SIZE; -1 when refused, after giving the
// reason through the message callback (may be null) it is handed.
constexpr std::int32_t PLUGIN_STATE_SIZE = 0, PLUGIN_STATE_SAVE = 1, PLUGIN_STATE_CHECK = 2, PLUGIN_STATE_LOAD = 3;
using PluginStateMessageFn = void (*)(const char* text);
using PluginFreezeStateFn = std::int64_t (*)(std::int32_t mode, std::uint8_t* data, std::uint64_t size,
                                              PluginStateMessageFn message);
}

// The reach of each RPC handler pointer: 64 KiB, far beyond any send or
// receive block of the IOP services.
constexpr std::uint32_t NIMBREL_RPC_BUFFER_SPAN = 0x10000;

// Bytes of main RAM from a guest address to the end of the store: the most a
// plugin may read or write behind a GetMemoryPointer result.
constexpr std::uint32_t NIMBREL_MAIN_RAM_SIZE = 0x2000000;
inline std::uint32_t NimbrelMemoryBytesFrom(std::uint32_t guestAddress) {
    return NIMBREL_MAIN_RAM_SIZE - (guestAddress & (NIMBREL_MAIN_RAM_SIZE - 1));
}
