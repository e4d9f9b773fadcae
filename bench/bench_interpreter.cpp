// Interpreter speed: an integer-heavy console program run headless, without
// plugins. Prints the instructions executed, the million instructions per
// second, and the peak resident memory of the process.
#include <chrono>
#include <cstdio>
#include <string>

#include <sys/resource.h>

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "shell/headless.h"

namespace {

void quiet(const char*) {}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = argc > 1 ? argv[1] : std::string(ZORVAN_BENCH_GUEST_DIR) + "/int_bench.elf";
    PrintTargets = {};
    PrintTargets.EmuPane = quiet;
    if (!StartProgramHeadless(program.c_str())) {
        std::fprintf(stderr, "bench_interpreter: cannot start %s\n", program.c_str());
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    int status = RunUntilPaused(20000000000ULL);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    unsigned long long instructions = MipsCpu.InstrNumber;
    if (status != 0) {
        std::fprintf(stderr, "bench_interpreter: program ended with status %d at PC %08llx\n", status,
                     (unsigned long long)MipsCpu.PC);
        return 1;
    }
    std::printf("interpreter: %llu instructions in %.3f s = %.1f million instructions per second (headless, one core)\n",
                instructions, seconds, instructions / seconds / 1e6);
    std::printf("interpreter: peak resident memory %.1f MiB\n", peakResidentKiB() / 1024.0);
    return 0;
}
