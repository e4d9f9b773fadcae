// Save-state speed: the machine's sections gathered and written to a file's
// bytes, and a file's bytes read and staged, on a machine whose RAM holds a
// program's worth of varied data. Prints milliseconds per save and per load
// and the file's size.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/print.h"
#include "kernel/r5900_syscalls.h"
#include "memory/r5900_memory.h"
#include "state/machine_state.h"
#include "state/state_file.h"

namespace {

void quiet(const char*) {}

constexpr int kRounds = 5;
// A program and its data: 4 MiB of RAM that does not compress to nothing.
constexpr u32 kBusyBytes = 4u << 20;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    PrintTargets = {};
    PrintTargets.EmuPane = quiet;
    if (!MipsMemoryAlloc() || !MipsSpecialAreaMemoryAlloc() || !MipsGSAreaMemoryAlloc() || !MipsBiosMemoryAlloc() ||
        !MipsSPRMemoryAlloc()) {
        std::fprintf(stderr, "bench_state: cannot allocate the stores\n");
        return 1;
    }
    ResetSyscallTables();
    u32 seed = 12345;
    for (u32 i = 0; i < kBusyBytes; ++i) {
        seed = seed * 1103515245u + 12345u;
        MipsMemory[0x100000 + i] = u8((seed >> 24) & 0x0F);  // four bits of noise a byte
    }
    std::vector<u8> file;
    std::string error;
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        StateImage image;
        if (!SaveMachineSections(image, error) || !EncodeStateFile(image, file, error)) {
            std::fprintf(stderr, "bench_state: %s\n", error.c_str());
            return 1;
        }
    }
    const double save = millisecondsSince(start) / kRounds;
    start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        StateImage image;
        if (!DecodeStateFile(file.data(), file.size(), image, error) || !StageMachineSections(image, error)) {
            std::fprintf(stderr, "bench_state: %s\n", error.c_str());
            return 1;
        }
    }
    const double load = millisecondsSince(start) / kRounds;
    std::printf("save state: %.1f ms to save, %.1f ms to read and stage, %.2f MiB file (4 MiB of busy RAM)\n", save,
                load, double(file.size()) / (1 << 20));
    MipsMemoryFreeStores();
    return 0;
}
