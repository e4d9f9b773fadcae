// A stand-in CDVD plugin for the tests: reports its type, name and version,
// counts init and shutdown calls, and opens a disc when asked to. Built with
// FAKE_CDVD_TAKES_IMAGE it also keeps the image the SIF plugin hands it.
#include <cstdint>
#include <cstdio>

#include "plugins/cdvd_entries.h"

#ifndef FAKE_CDVD_TYPE
#define FAKE_CDVD_TYPE 0x08
#endif

// Read and set by the tests through dlsym.
extern "C" {
__attribute__((visibility("default"))) int fakeCdvdInits = 0;
__attribute__((visibility("default"))) int fakeCdvdShutdowns = 0;
__attribute__((visibility("default"))) std::int32_t fakeCdvdInitResult = 0;
__attribute__((visibility("default"))) std::int32_t fakeCdvdOpenResult = 0;
__attribute__((visibility("default"))) char fakeCdvdImage[256] = "";
}

PS2E_EXPORT std::uint32_t PS2EgetLibType() { return FAKE_CDVD_TYPE; }
PS2E_EXPORT const char* PS2EgetLibName() { return FAKE_CDVD_NAME; }
PS2E_EXPORT std::uint32_t PS2EgetLibVersion() { return 0x0102; }
PS2E_EXPORT std::int32_t CDVDinit() {
    ++fakeCdvdInits;
    return fakeCdvdInitResult;
}
PS2E_EXPORT void CDVDshutdown() { ++fakeCdvdShutdowns; }
PS2E_EXPORT std::int32_t CDVDopen() { return fakeCdvdOpenResult; }
PS2E_EXPORT void CDVDclose() {}
#ifdef FAKE_CDVD_TAKES_IMAGE
PS2E_EXPORT void CDVDBinSetImage(const char* path) {
    std::snprintf(fakeCdvdImage, sizeof fakeCdvdImage, "%s", path ? path : "");
}
#endif
