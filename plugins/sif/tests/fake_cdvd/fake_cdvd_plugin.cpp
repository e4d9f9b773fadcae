// A stand-in CDVD plugin for the tests: reports its type, name and version,
// counts init and shutdown calls, and opens a disc when asked to.
#include <cstdint>

#ifndef FAKE_CDVD_TYPE
#define FAKE_CDVD_TYPE 0x08
#endif

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// Read and set by the tests through dlsym.
extern "C" {
__attribute__((visibility("default"))) int fakeCdvdInits = 0;
__attribute__((visibility("default"))) int fakeCdvdShutdowns = 0;
__attribute__((visibility("default"))) std::int32_t fakeCdvdOpenResult = 0;
}

FAKE_EXPORT std::uint32_t PS2EgetLibType() { return FAKE_CDVD_TYPE; }
FAKE_EXPORT const char* PS2EgetLibName() { return FAKE_CDVD_NAME; }
FAKE_EXPORT std::uint32_t PS2EgetLibVersion() { return 0x0102; }
FAKE_EXPORT std::int32_t CDVDinit() {
    ++fakeCdvdInits;
    return 0;
}
FAKE_EXPORT void CDVDshutdown() { ++fakeCdvdShutdowns; }
FAKE_EXPORT std::int32_t CDVDopen() { return fakeCdvdOpenResult; }
FAKE_EXPORT void CDVDclose() {}
