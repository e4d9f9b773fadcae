// The PS2E GS entries Quillra exports, with C linkage. The host binds them by
// name (plugins/ps2e_types.h has the types it calls through).
#pragma once

#include <cstdint>

#include "plugins/ps2e_types.h"

// Gives the entries default visibility, so the host can find them by name even when the library is
// built with hidden symbols by default.
#define GS_EXPORT __attribute__((visibility("default")))

extern "C" {
// Queries the host may make at any time: the library type, the display name and the interface
// version.
GS_EXPORT std::uint32_t PS2EgetLibType();
GS_EXPORT const char* PS2EgetLibName();
GS_EXPORT std::uint32_t PS2EgetLibVersion();
// Returns 0 on success and -1 when the local memory cannot be allocated.
GS_EXPORT std::int32_t GSinit();
GS_EXPORT void GSshutdown();
GS_EXPORT std::int32_t GSopen(void* windowHandleSlot, const char* title);
GS_EXPORT void GSclose();
GS_EXPORT void GSwrite32(std::uint32_t address, std::uint32_t value);
GS_EXPORT void GSwrite64(std::uint32_t address, std::uint64_t value);
GS_EXPORT std::uint32_t GSread32(std::uint32_t address);
GS_EXPORT std::uint64_t GSread64(std::uint32_t address);
GS_EXPORT void GSgifTransfer(const std::uint32_t* quadwords, std::uint32_t count);
GS_EXPORT void GSgifTransfer2(const std::uint32_t* packet);
GS_EXPORT void GSvsync();
GS_EXPORT std::int32_t GSmakeSnapshot(const char* directory);
GS_EXPORT void GSkeyEvent(keyEvent* event);
GS_EXPORT void GSconfigure();
GS_EXPORT std::int32_t GStest();
GS_EXPORT void GSabout();
// Entry for freezing and restoring state; mode, buffer and size are passed through unchanged, and
// progress goes to message.
GS_EXPORT std::int64_t GSfreezeState(std::int32_t mode, std::uint8_t* data, std::uint64_t size,
                                     PluginStateMessageFn message);
// Stores the callback that is notified when an unmasked GS event is raised.
GS_EXPORT void GSsetEventCallback(GSeventFn notify);
}
