// A stand-in for the three plugins in one library: every GS, pad and SIF
// entry the host looks up, each noting its call in one shared log, so that
// a test sees the order of calls across the plugins. Compile-time switches
// make the faulty variants: TEST_OMIT_GSABOUT leaves out "GSabout";
// TEST_SIF_REFUSES makes BindModule refuse every server.
#include <cstdint>
#include <cstdio>
#include <string>

#include "plugins/gs_entries.h"
#include "plugins/pad_entries.h"
#include "plugins/sif_entries.h"

// C linkage and default visibility keep each entry findable by its plain, unmangled name.
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Past these capacities, extra queued keys and poll bytes are dropped, and BindModule stops
// recording ids after 64.
constexpr int kMaxKeyEvents = 16;
constexpr int kMaxBinds = 64;
constexpr int kMaxPollBytes = 40;

// One record sits behind all three plugins' entries, so the log interleaves GS, pad and SIF calls
// in the order they came.
struct TestPluginState {
    std::string log;
    std::int32_t initResult;
    std::int32_t openResult;
    std::uint32_t padsReported;
    keyEvent keys[kMaxKeyEvents];
    int keyCount;
    // Read cursor into keys. It rewinds only on reset, so each queued event is given out once.
    int keyNext;
    std::uint32_t boundIds[kMaxBinds];
    int bindCount;
    std::uint8_t pollBytes[kMaxPollBytes];
    int pollCount;
    // Read cursor into pollBytes. Each PADstartPoll rewinds it, so every poll replays the same
    // bytes.
    int pollNext;
    NimbrelGetMemoryPointerFn getMemoryPointer;
    NimbrelSignalSemaFn signalSema;
    NimbrelLogFn logCallback;
};
TestPluginState state;

// Only its address matters: GSopen writes it into the host's slot, and PADopen checks the slot for
// it.
int handleToken;  // what GSopen stores in the host's slot

void note(const char* text) {
    state.log += text;
    // Every entry ends with ';', as in "GSinit;GSopen;Title;", where GSopen notes its title as a
    // separate entry.
    state.log += ';';
}

void notef(const char* format, std::uint64_t value) {
    char text[128];
    // Every value is widened to unsigned long long, so the formats use %llx or %llu; text beyond
    // 127 characters is cut.
    std::snprintf(text, sizeof text, format, (unsigned long long)value);
    note(text);
}

#ifndef TEST_SIF_REFUSES
// Only its address is handed out, through BindModule. It is left out of the refusing variant,
// whose BindModule never sets a handler.
void rpcHandler() {}
#endif

}  // namespace

// Test controls.
TEST_EXPORT void TestPluginReset() {
    state = {};
    // state = {} zeroes the results, counts and callbacks and empties the log. The global also
    // starts zeroed, so PADquery reports 0 pads until a reset sets 1.
    state.padsReported = 1;
}
TEST_EXPORT const char* TestPluginLog() { return state.log.c_str(); }
TEST_EXPORT void TestPluginSetInitResult(std::int32_t result) { state.initResult = result; }
TEST_EXPORT void TestPluginSetOpenResult(std::int32_t result) { state.openResult = result; }
TEST_EXPORT void TestPluginSetPadsReported(std::uint32_t pads) { state.padsReported = pads; }
TEST_EXPORT void TestPluginQueueKey(std::uint32_t key, std::uint32_t event) {
    if (state.keyCount < kMaxKeyEvents) state.keys[state.keyCount++] = {key, event};
}
// The bytes PADpoll answers after PADstartPoll, in order.
TEST_EXPORT void TestPluginSetPollBytes(const std::uint8_t* bytes, int count) {
    // Clamped to 40. A negative count leaves nothing to answer, so PADpoll gives 0xFF.
    state.pollCount = count < kMaxPollBytes ? count : kMaxPollBytes;
    for (int i = 0; i < state.pollCount; ++i) state.pollBytes[i] = bytes[i];
}
TEST_EXPORT int TestPluginBoundIds(std::uint32_t* ids, int capacity) {
    for (int i = 0; i < state.bindCount && i < capacity; ++i) ids[i] = state.boundIds[i];
    // Returns the full count even when capacity is smaller, so a caller can tell the copy was cut
    // short.
    return state.bindCount;
}
TEST_EXPORT void* TestPluginHandleToken() { return &handleToken; }
// These three hand back the callbacks Initialize stored; they are null before Initialize or after
// a reset.
TEST_EXPORT NimbrelGetMemoryPointerFn TestPluginGetMemoryPointer() { return state.getMemoryPointer; }
TEST_EXPORT NimbrelSignalSemaFn TestPluginSignalSema() { return state.signalSema; }
TEST_EXPORT NimbrelLogFn TestPluginLogCallback() { return state.logCallback; }

// GS entries.
TEST_EXPORT std::uint32_t PS2EgetLibType() { return 1; }
TEST_EXPORT std::uint32_t PS2EgetLibVersion() { return 0x00010203; }
TEST_EXPORT const char* PS2EgetLibName() { return "Test Plugin"; }
TEST_EXPORT std::int32_t GSinit() {
    note("GSinit");
    return state.initResult;
}
TEST_EXPORT std::int32_t GSopen(void* slot, const char* title) {
    note("GSopen");
    note(title);
    // The token lands in the host's slot, so a test can see whether the host passes the same value
    // on to PADopen.
    if (slot) *static_cast<void**>(slot) = &handleToken;
    return state.openResult;
}
TEST_EXPORT void GSclose() { note("GSclose"); }
TEST_EXPORT void GSvsync() { note("GSvsync"); }
TEST_EXPORT void GSshutdown() { note("GSshutdown"); }
// Writes log only the address and drop the value; reads log the address and answer 0.
TEST_EXPORT void GSwrite32(std::uint32_t address, std::uint32_t) { notef("GSwrite32(%llx)", address); }
TEST_EXPORT void GSwrite64(std::uint32_t address, std::uint64_t) { notef("GSwrite64(%llx)", address); }
TEST_EXPORT std::uint32_t GSread32(std::uint32_t address) { notef("GSread32(%llx)", address); return 0; }
TEST_EXPORT std::uint64_t GSread64(std::uint32_t address) { notef("GSread64(%llx)", address); return 0; }
TEST_EXPORT void GSgifTransfer(const std::uint32_t*, std::uint32_t count) { notef("GSgifTransfer(%llu)", count); }
TEST_EXPORT void GSgifTransfer2(const std::uint32_t*) { note("GSgifTransfer2"); }
TEST_EXPORT void GSkeyEvent(keyEvent* event) { notef("GSkeyEvent(%llx)", event ? event->key : 0); }
TEST_EXPORT std::int32_t GSmakeSnapshot(const char* directory) {
    note("GSmakeSnapshot");
    note(directory);
    return 1;
}
TEST_EXPORT void GSconfigure() { note("GSconfigure"); }
TEST_EXPORT std::int32_t GStest() { note("GStest"); return 0; }
#ifndef TEST_OMIT_GSABOUT
TEST_EXPORT void GSabout() { note("GSabout"); }
#endif

// Pad entries.
TEST_EXPORT std::int32_t PADinit(std::uint32_t flags) { notef("PADinit(%llu)", flags); return 0; }
TEST_EXPORT std::int32_t PADopen(void* slot) {
    // Logs "GS handle" only when the slot holds the token GSopen stored.
    note(slot && *static_cast<void**>(slot) == &handleToken ? "PADopen(GS handle)" : "PADopen(other)");
    return 0;
}
TEST_EXPORT void PADclose() { note("PADclose"); }
TEST_EXPORT void PADshutdown() { note("PADshutdown"); }
TEST_EXPORT keyEvent* PADkeyEvent() {
    if (state.keyNext >= state.keyCount) return nullptr;
    // Each queued event is returned once, oldest first; the result is null once the queue is
    // drained.
    return &state.keys[state.keyNext++];
}
TEST_EXPORT std::uint8_t PADstartPoll(int pad) {
    notef("PADstartPoll(%llu)", std::uint64_t(pad));
    state.pollNext = 0;
    return 0xFF;
}
TEST_EXPORT std::uint8_t PADpoll(std::uint8_t) {
    // Past the bytes that were set, each poll answers 0xFF.
    if (state.pollNext >= state.pollCount) return 0xFF;
    return state.pollBytes[state.pollNext++];
}
TEST_EXPORT std::uint32_t PADquery() { note("PADquery"); return state.padsReported; }
TEST_EXPORT void PADconfigure() { note("PADconfigure"); }
TEST_EXPORT std::int32_t PADtest() { note("PADtest"); return 0; }
TEST_EXPORT void PADabout() { note("PADabout"); }

// SIF entries.
TEST_EXPORT std::uint32_t GetDllInfo(void*) { note("GetDllInfo"); return 0; }
TEST_EXPORT void CloseDLL() { note("CloseDLL"); }
TEST_EXPORT void DllAbout(void*) { note("DllAbout"); }
TEST_EXPORT void DllConfig(void* parent) { note(parent ? "DllConfig(owner)" : "DllConfig(none)"); }
TEST_EXPORT void Initialize(NimbrelGetMemoryPointerFn getMemoryPointer, NimbrelSignalSemaFn signalSema,
                            NimbrelLogFn log) {
    note("Initialize");
    state.getMemoryPointer = getMemoryPointer;
    state.signalSema = signalSema;
    state.logCallback = log;
}
TEST_EXPORT std::uint32_t BindModule(SifBindRecord* record) {
    // The id is recorded, up to 64, even in the refusing variant, so a test sees which servers
    // were asked for.
    if (state.bindCount < kMaxBinds) state.boundIds[state.bindCount++] = record->ServerId;
#ifdef TEST_SIF_REFUSES
    // A zero answer refuses the bind, and Handler is left untouched.
    return 0;
#else
    record->Handler = reinterpret_cast<void*>(&rpcHandler);
    return 1;
#endif
}
// Logs the text itself with no entry name, or a placeholder for null.
TEST_EXPORT void SetRPCVersion(const char* text) { note(text ? text : "SetRPCVersion(none)"); }
TEST_EXPORT std::uint32_t Run_DVD() {
    note("Run_DVD");
    return 0;
}
