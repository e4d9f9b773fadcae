// The stand-in plugin libraries of tests/libs and their test controls.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/sif_entries.h"

namespace zorvan_test {

// Full path of a library built in the test-library folder ("test_plugin.so").
std::string TestLibPath(const char* fileName);

// The controls a stand-in library exports beside its plugin entries.
struct TestPlugin {
    void (*Reset)();
    const char* (*Log)();
    void (*SetInitResult)(std::int32_t result);  // what GSinit answers
    void (*SetOpenResult)(std::int32_t result);
    void (*SetPadsReported)(std::uint32_t pads);
    void (*QueueKey)(std::uint32_t key, std::uint32_t event);
    void (*SetPollBytes)(const std::uint8_t* bytes, int count);
    int (*BoundIds)(std::uint32_t* ids, int capacity);
    void* (*HandleToken)();
    NimbrelGetMemoryPointerFn (*GetMemoryPointer)();
    NimbrelSignalSemaFn (*SignalSema)();
    NimbrelLogFn (*LogCallback)();
};

// Opens the library (it stays open, as the host keeps its plugins), resolves
// its controls and resets its state. Fails the test when it cannot.
TestPlugin OpenTestPlugin(const char* fileName);

// Empties every plugin slot and the plugin paths, and forgets that a program
// ever started.
void ForgetPlugins();

}  // namespace zorvan_test
