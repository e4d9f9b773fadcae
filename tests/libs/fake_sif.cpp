// A stand-in SIF plugin for the bridge tests: every SIF entry, the optional
// host-folder, disc-image and sound-off entries, and one test service that answers through the host's
// callbacks. The other bound ids get a handler that marks its answer, so a
// test sees when the host let the plugin answer a call it must answer itself.
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "plugins/sif_entries.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The test service and its functions.
constexpr std::uint32_t kTestService = 0x80000001;
constexpr std::uint32_t kEcho = 1;          // answer send word 0 + 1, details; maybe signal, maybe store
constexpr std::uint32_t kVersionText = 2;   // answer the last SetRPCVersion text
constexpr std::uint32_t kMarkAnswer = 0x0BAD0BAD;  // what the other services answer
constexpr std::uint32_t kNoSemaphore = 0xFFFFFFFF;
constexpr std::size_t kTextAnswerBytes = 64;

struct FakeSifState {
    std::string calls;        // entry calls in order, ';'-separated
    std::string versionText;  // last SetRPCVersion text, "(null)" for none
    std::string hostRoot;
    NimbrelGetMemoryPointerFn getMemoryPointer;
    NimbrelSignalSemaFn signalSema;
    NimbrelLogFn log;
};
FakeSifState state{"", "(none yet)", "", nullptr, nullptr, nullptr};

std::uint32_t word(const void* base, std::uint32_t index) {
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<const std::uint8_t*>(base) + 4 * index, 4);
    return value;
}

void setWord(void* base, std::uint32_t index, std::uint32_t value) {
    std::memcpy(static_cast<std::uint8_t*>(base) + 4 * index, &value, 4);
}

void logLine(const char* format, std::uint32_t value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    if (state.log) state.log(text);
}

// Echo: receive words 0-2 = send word 0 + 1, the function number and the send
// size of the packet; send word 1 names a semaphore to signal (or none), send
// word 2 a guest address where 0xC0FFEE is stored (or 0).
void echo(void* packet, void* send, void* receive) {
    setWord(receive, 0, word(send, 0) + 1);
    setWord(receive, 1, word(packet, 8));
    setWord(receive, 2, word(packet, 9));
    if (word(send, 1) != kNoSemaphore && state.signalSema) state.signalSema(std::int32_t(word(send, 1)));
    const std::uint32_t target = word(send, 2);
    if (target != 0 && state.getMemoryPointer && NimbrelMemoryBytesFrom(target) >= 4) {
        setWord(state.getMemoryPointer(target), 0, 0xC0FFEE);
    }
    logLine("echo %u\n", word(send, 0));
}

void testService(void* packet, void* send, void* receive) {
    switch (word(packet, 8)) {
    case kEcho:
        echo(packet, send, receive);
        break;
    case kVersionText:
        std::memset(receive, 0, kTextAnswerBytes);
        std::memcpy(receive, state.versionText.c_str(), std::min<std::size_t>(state.versionText.size(), kTextAnswerBytes - 1));
        break;
    default:
        setWord(receive, 0, 0xFFFFFFFF);
        break;
    }
}

void markingService(void*, void*, void* receive) {
    setWord(receive, 0, kMarkAnswer);
    setWord(receive, 3, kMarkAnswer);
}

void note(const std::string& text) { state.calls += text + ";"; }

}  // namespace

// Test controls.
FAKE_EXPORT const char* FakeSifCalls() { return state.calls.c_str(); }
FAKE_EXPORT void FakeSifReset() { state = {"", "(none yet)", "", nullptr, nullptr, nullptr}; }

// SIF entries.
FAKE_EXPORT std::uint32_t GetDllInfo(void*) { return 0; }
FAKE_EXPORT void CloseDLL() {}
FAKE_EXPORT void DllAbout(void*) {}
FAKE_EXPORT void DllConfig(void*) {}
FAKE_EXPORT void Initialize(NimbrelGetMemoryPointerFn getMemoryPointer, NimbrelSignalSemaFn signalSema,
                            NimbrelLogFn log) {
    note("Initialize");
    state.getMemoryPointer = getMemoryPointer;
    state.signalSema = signalSema;
    state.log = log;
}
FAKE_EXPORT std::uint32_t BindModule(SifBindRecord* record) {
    if (!record) return 1;
    record->Handler = reinterpret_cast<void*>(record->ServerId == kTestService ? &testService : &markingService);
    return 1;
}
FAKE_EXPORT void SetRPCVersion(const char* text) { state.versionText = text ? text : "(null)"; }
FAKE_EXPORT std::uint32_t Run_DVD() {
    note("Run_DVD");
    return 0;
}
FAKE_EXPORT void NimbrelSetHostRoot(const char* directory) {
    state.hostRoot = directory ? directory : "";
    note("NimbrelSetHostRoot(" + state.hostRoot + ")");
}
FAKE_EXPORT std::uint32_t NimbrelSetDiscImage(const char* path) {
    note(std::string("NimbrelSetDiscImage(") + (path ? path : "(null)") + ")");
    return 1;
}
FAKE_EXPORT void NimbrelSetAudioOff() { note("NimbrelSetAudioOff"); }
