/*
 * Reads CLOCK_MONOTONIC in nanoseconds for the pacing counter, so the frequency is fixed at 1e9,
 * and truncates the same reading to 32-bit milliseconds.
 */
#include "plugins/platform/hires_counter.h"

#include <time.h>

namespace {

std::uint64_t monotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000000ull + std::uint64_t(now.tv_nsec);
}

}  // namespace

std::uint64_t CounterNow() { return monotonicNanoseconds(); }

std::uint64_t CounterFrequency() { return 1000000000ull; }

std::uint32_t MillisecondsNow() { return std::uint32_t(monotonicNanoseconds() / 1000000ull); }
