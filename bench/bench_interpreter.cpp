// Speed of both engines: an integer-heavy console program run headless,
// without plugins, on the interpreter and on the recompiler. Prints the
// instructions executed, each engine's million instructions per second, their
// ratio, and the peak resident memory of the process.
#include <chrono>
#include <cstdio>
#include <string>

#include <sys/resource.h>

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "ee/recompiler/recompiler.h"
#include "shell/headless/headless.h"

namespace {

void quiet(const char*) {}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Starts the program and runs it to its Exit; the speed in millions of
// instructions per second, or a negative value when it failed.
double runOnce(const std::string& program, unsigned long long* instructions) {
    if (!StartProgramHeadless(program.c_str())) {
        std::fprintf(stderr, "bench_interpreter: cannot start %s\n", program.c_str());
        return -1;
    }
    auto start = std::chrono::steady_clock::now();
    int status = RunUntilPaused(20000000000ULL);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        std::fprintf(stderr, "bench_interpreter: program ended with status %d at PC %08llx\n", status,
                     (unsigned long long)MipsCpu.PC);
        return -1;
    }
    *instructions = MipsCpu.InstrNumber;
    return *instructions / seconds / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = argc > 1 ? argv[1] : std::string(ZORVAN_BENCH_GUEST_DIR) + "/int_bench.elf";
    PrintTargets = {};
    PrintTargets.EmuPane = quiet;
    // A shared machine makes single runs noisy: report the best of a few,
    // the engines taking turns so that both see the same load.
    constexpr int kRuns = 5;
    double best[2] = {0, 0};
    unsigned long long instructions[2] = {0, 0};
    const char* names[2] = {"interpreter", "recompiler"};
    for (int run = 0; run < kRuns; ++run) {
        for (int engine = 0; engine < 2; ++engine) {
            InterpreterRequested = engine == 0;
            double speed = runOnce(program, &instructions[engine]);
            if (speed < 0) return 1;
            if (speed > best[engine]) best[engine] = speed;
        }
    }
    for (int engine = 0; engine < 2; ++engine) {
        std::printf("%s: %llu instructions per run, best of %d runs = %.1f million instructions per second "
                    "(headless, one core)\n",
                    names[engine], instructions[engine], kRuns, best[engine]);
    }
    if (instructions[0] != instructions[1]) {
        std::fprintf(stderr, "bench_interpreter: the engines ran different instruction counts\n");
        return 1;
    }
    std::printf("recompiler / interpreter speed: %.2fx\n", best[1] / best[0]);
    std::printf("both engines: peak resident memory %.1f MiB\n", peakResidentKiB() / 1024.0);
    return 0;
}
