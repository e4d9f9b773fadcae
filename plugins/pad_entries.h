// The input plugin family's entries (Tessel, and the stand-ins of the
// tests), as the host calls them and as a pad library defines them. See
// plugins/ps2e_types.h for how the two sides share one declaration.
#pragma once

#include <cstdint>

#include "plugins/ps2e_types.h"

extern "C" {
using PADinitEntry = std::int32_t(std::uint32_t flags);
using PADopenEntry = std::int32_t(void* windowHandleSlot);
using PADcloseEntry = void();
using PADshutdownEntry = void();
using PADkeyEventEntry = keyEvent*();
using PADstartPollEntry = std::uint8_t(int pad);
using PADqueryEntry = std::uint32_t();
using PADconfigureEntry = void();
using PADtestEntry = std::int32_t();
using PADaboutEntry = void();
using PADpollEntry = std::uint8_t(std::uint8_t value);
}

using PADinitFn = PADinitEntry*;
using PADopenFn = PADopenEntry*;
using PADcloseFn = PADcloseEntry*;
using PADshutdownFn = PADshutdownEntry*;
using PADkeyEventFn = PADkeyEventEntry*;
using PADstartPollFn = PADstartPollEntry*;
using PADqueryFn = PADqueryEntry*;
using PADconfigureFn = PADconfigureEntry*;
using PADtestFn = PADtestEntry*;
using PADaboutFn = PADaboutEntry*;
using PADpollFn = PADpollEntry*;

#ifndef ZORVAN_PLUGIN_HOST
PS2E_EXPORT PADinitEntry PADinit;
PS2E_EXPORT PADopenEntry PADopen;
PS2E_EXPORT PADcloseEntry PADclose;
PS2E_EXPORT PADshutdownEntry PADshutdown;
PS2E_EXPORT PADkeyEventEntry PADkeyEvent;
PS2E_EXPORT PADstartPollEntry PADstartPoll;
PS2E_EXPORT PADqueryEntry PADquery;
PS2E_EXPORT PADconfigureEntry PADconfigure;
PS2E_EXPORT PADtestEntry PADtest;
PS2E_EXPORT PADaboutEntry PADabout;
PS2E_EXPORT PADpollEntry PADpoll;
#endif
