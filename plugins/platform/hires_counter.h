// The high-resolution counter used for frame pacing, and the millisecond
// clock that guards it against jumps.
#pragma once

#include <cstdint>

std::uint64_t CounterNow();
std::uint64_t CounterFrequency();  // ticks per second, never 0
std::uint32_t MillisecondsNow();   // wraps after about 49 days
