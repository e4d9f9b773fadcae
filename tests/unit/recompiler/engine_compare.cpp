// Turn-by-turn comparison of the interpreter and the recompiler.
#include "engine_compare.h"

#include <cstdio>
#include <cstring>

#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/recompiler/recompiler.h"
#include "memory/r5900_memory.h"

namespace engine_compare {

namespace {

// Holds everything the comparison looks at: the whole CPU state record, one byte vector per
// main-RAM span in the order the spans were given, and the full scratchpad.
struct Snapshot {
    MipsCpuState Cpu;
    std::vector<std::vector<u8>> Ram;
    std::vector<u8> Spr;
};

// The CPU record is copied bytewise, so difference() can later compare every byte of it, including
// fields it does not name; each span is read from its Index for Length bytes.
Snapshot take(const std::vector<Span>& spans) {
    Snapshot s;
    std::memcpy(&s.Cpu, &MipsCpu, sizeof MipsCpu);
    for (const Span& span : spans) s.Ram.emplace_back(MipsMemory + span.Index, MipsMemory + span.Index + span.Length);
    s.Spr.assign(SPRMemory, SPRMemory + SPR_SIZE);
    return s;
}

// Puts the state back; main RAM through the copy that tells the code cache,
// and only where it changed, so translations of untouched code survive.
void restore(const Snapshot& s, const std::vector<Span>& spans) {
    // Ram[i] pairs with spans[i], so restore must get the same spans that take was given.
    std::memcpy(&MipsCpu, &s.Cpu, sizeof MipsCpu);
    for (size_t i = 0; i < spans.size(); ++i) {
        if (std::memcmp(MipsMemory + spans[i].Index, s.Ram[i].data(), spans[i].Length) != 0) {
            CopyToMainRam(spans[i].Index, s.Ram[i].data(), spans[i].Length);
        }
    }
    // The scratchpad is copied straight back, without going through CopyToMainRam.
    std::memcpy(SPRMemory, s.Spr.data(), SPR_SIZE);
}

// Sixteen digits with leading zeros: 0x1F prints as 000000000000001f.
std::string hex(u64 value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Checks in a fixed order and returns only the first mismatch: PC, InstrNumber, RunState and
// Opcode, then each GPR's low and high doubleword, HI, LO, any other byte of the record, the RAM
// spans byte by byte, and finally the scratchpad; an empty string means the snapshots agree.
std::string difference(const Snapshot& interp, const Snapshot& rec, const std::vector<Span>& spans) {
    const MipsCpuState& a = interp.Cpu;
    const MipsCpuState& b = rec.Cpu;
    auto both = [](const char* what, u64 x, u64 y) {
        return std::string(what) + ": interpreter " + hex(x) + ", recompiler " + hex(y);
    };
    if (a.PC != b.PC) return both("PC", a.PC, b.PC);
    if (a.InstrNumber != b.InstrNumber) return both("InstrNumber", a.InstrNumber, b.InstrNumber);
    if (a.RunState != b.RunState) return both("RunState", a.RunState, b.RunState);
    if (a.Opcode != b.Opcode) return both("Opcode", a.Opcode, b.Opcode);
    for (int r = 0; r < 32; ++r) {
        for (int half = 0; half < 2; ++half) {
            if (a.GPR[r].UD[half] != b.GPR[r].UD[half]) {
                return both(("GPR " + std::to_string(r) + (half ? " high" : "")).c_str(), a.GPR[r].UD[half],
                            b.GPR[r].UD[half]);
            }
        }
    }
    // Only the low doubleword is printed, so a mismatch in the upper half shows two equal values.
    if (std::memcmp(&a.HI, &b.HI, sizeof a.HI) != 0) return both("HI", a.HI.UD[0], b.HI.UD[0]);
    if (std::memcmp(&a.LO, &b.LO, sizeof a.LO) != 0) return both("LO", a.LO.UD[0], b.LO.UD[0]);
    if (std::memcmp(&a, &b, sizeof a) != 0) return "another field of the state record";
    for (size_t i = 0; i < spans.size(); ++i) {
        for (u32 k = 0; k < spans[i].Length; ++k) {
            if (interp.Ram[i][k] != rec.Ram[i][k]) {
                // The printed address is the span's Index plus k: for span {0x100000, 0x1000} and
                // k = 4 it reads 0000000000100004.
                return both(("main RAM at " + hex(spans[i].Index + k)).c_str(), interp.Ram[i][k], rec.Ram[i][k]);
            }
        }
    }
    for (u32 k = 0; k < SPR_SIZE; ++k) {
        if (interp.Spr[k] != rec.Spr[k]) return both(("scratchpad at " + hex(k)).c_str(), interp.Spr[k], rec.Spr[k]);
    }
    return "";
}

}  // namespace

// Budgets cycle by turn index, so with {1, 7} turn 2 uses 1 again; budgets must hold at least one
// entry, because the index is taken modulo its size.
std::string CompareTurns(const std::vector<int>& budgets, int turns, const std::vector<Span>& spans) {
    for (int turn = 0; turn < turns; ++turn) {
        const int budget = budgets[turn % budgets.size()];
        const Snapshot before = take(spans);
        const int interpSteps = MipsRunBatch(budget);
        const Snapshot interp = take(spans);
        // The recompiler starts from exactly the state the interpreter started from, with main RAM
        // rewritten only where the interpreter changed it.
        restore(before, spans);
        const int recSteps = RecompilerRunBatch(budget);
        // The recompiler's end state stays in place, so the next turn starts from it.
        const Snapshot rec = take(spans);
        std::string diff = difference(interp, rec, spans);
        // Step counts are compared only when the states agree, so a state mismatch is always the
        // one reported.
        if (diff.empty() && interpSteps != recSteps) {
            diff = "steps: interpreter " + std::to_string(interpSteps) + ", recompiler " + std::to_string(recSteps);
        }
        if (!diff.empty()) return "turn " + std::to_string(turn) + " (budget " + std::to_string(budget) + "): " + diff;
        // The states agreed, so both engines left the running state together; the loop stops and
        // reports agreement.
        if (MipsCpu.RunState != RUNSTATE_RUNNING) break;
    }
    return "";
}

}  // namespace engine_compare
