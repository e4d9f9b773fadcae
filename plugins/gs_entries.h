// The GS plugin family's entries (Quillra, and the stand-ins of the tests),
// as the host calls them and as a GS library defines them. See
// plugins/ps2e_types.h for how the two sides share one declaration.
#pragma once

#include <cstdint>

#include "plugins/ps2e_types.h"

extern "C" {
using GSinitEntry = std::int32_t();  // 0, or -1 when local memory cannot be had
using GSopenEntry = std::int32_t(void* windowHandleSlot, const char* title);
using GScloseEntry = void();
using GSvsyncEntry = void();
using GSshutdownEntry = void();
using GSwrite32Entry = void(std::uint32_t address, std::uint32_t value);
using GSwrite64Entry = void(std::uint32_t address, std::uint64_t value);
using GSread32Entry = std::uint32_t(std::uint32_t address);
using GSread64Entry = std::uint64_t(std::uint32_t address);
using GSgifTransferEntry = void(const std::uint32_t* quadwords, std::uint32_t count);
using GSgifTransfer2Entry = void(const std::uint32_t* packet);
using GSkeyEventEntry = void(keyEvent* event);
using GSmakeSnapshotEntry = std::int32_t(const char* directory);  // 1 written, 0 failed
using GSconfigureEntry = void();
using GStestEntry = std::int32_t();
using GSaboutEntry = void();
// Optional: the host's function the plugin calls when a GS event (SIGNAL,
// FINISH) has set its CSR bit (given as csrBit) and IMR does not mask it; the
// host raises the GS interrupt. Given once the plugin is loaded.
using GSeventFn = void (*)(std::uint32_t csrBit);
using GSsetEventCallbackEntry = void(GSeventFn notify);
}

using GSinitFn = GSinitEntry*;
using GSopenFn = GSopenEntry*;
using GScloseFn = GScloseEntry*;
using GSvsyncFn = GSvsyncEntry*;
using GSshutdownFn = GSshutdownEntry*;
using GSwrite32Fn = GSwrite32Entry*;
using GSwrite64Fn = GSwrite64Entry*;
using GSread32Fn = GSread32Entry*;
using GSread64Fn = GSread64Entry*;
using GSgifTransferFn = GSgifTransferEntry*;
using GSgifTransfer2Fn = GSgifTransfer2Entry*;
using GSkeyEventFn = GSkeyEventEntry*;
using GSmakeSnapshotFn = GSmakeSnapshotEntry*;
using GSconfigureFn = GSconfigureEntry*;
using GStestFn = GStestEntry*;
using GSaboutFn = GSaboutEntry*;
using GSsetEventCallbackFn = GSsetEventCallbackEntry*;

#ifndef ZORVAN_PLUGIN_HOST
PS2E_EXPORT GSinitEntry GSinit;
PS2E_EXPORT GSopenEntry GSopen;
PS2E_EXPORT GScloseEntry GSclose;
PS2E_EXPORT GSvsyncEntry GSvsync;
PS2E_EXPORT GSshutdownEntry GSshutdown;
PS2E_EXPORT GSwrite32Entry GSwrite32;
PS2E_EXPORT GSwrite64Entry GSwrite64;
PS2E_EXPORT GSread32Entry GSread32;
PS2E_EXPORT GSread64Entry GSread64;
PS2E_EXPORT GSgifTransferEntry GSgifTransfer;
PS2E_EXPORT GSgifTransfer2Entry GSgifTransfer2;
PS2E_EXPORT GSkeyEventEntry GSkeyEvent;
PS2E_EXPORT GSmakeSnapshotEntry GSmakeSnapshot;
PS2E_EXPORT GSconfigureEntry GSconfigure;
PS2E_EXPORT GStestEntry GStest;
PS2E_EXPORT GSaboutEntry GSabout;
PS2E_EXPORT GSsetEventCallbackEntry GSsetEventCallback;
PS2E_EXPORT PluginFreezeStateEntry GSfreezeState;
#endif
