// Runs guest code on the interpreter and on the recompiler from the same
// state, turn by turn, and reports the first difference.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"

namespace engine_compare {

// Main-RAM spans (index, length) and the whole scratchpad are compared.
struct Span {
    u32 Index;
    u32 Length;
};

// Runs `turns` turns whose budgets cycle through `budgets`, each first on the
// interpreter and then, from the same state, on the recompiler. Stops at the
// first difference (returned as text) or when the machine pauses; "" when the
// engines agreed throughout.
std::string CompareTurns(const std::vector<int>& budgets, int turns, const std::vector<Span>& spans);

}  // namespace engine_compare
