// VU1 speed: a vertex-transform microprogram (a 4x4 matrix applied to 255
// vertices, converted to GS fixed point and stored) started again and again
// through VIF1's MSCAL. Prints pairs per second, and how long one MSCAL of
// a program that never ends holds the host (the pairs of one slice).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/kernel_reset.h"
#include "memory/r5900_memory.h"
#include "vu/VIF_main.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/vu_state.h"

namespace {

void quiet(const char*) {}

constexpr u32 kVertices = 255;
constexpr u32 kInputQuadword = 4, kOutputQuadword = 300;

u32 upper(u32 funct, u32 ft, u32 fs, u32 fd) { return (0xFu << 21) | (ft << 16) | (fs << 11) | (fd << 6) | funct; }
u32 lower(u32 opcode, u32 dest, u32 it, u32 is, u32 imm11) {
    return (opcode << 25) | (dest << 21) | (it << 16) | (is << 11) | (imm11 & 0x7FF);
}
u32 lowerSub(u32 table, u32 sub, u32 it, u32 is) {
    return (0x40u << 25) | (0xFu << 21) | (it << 16) | (is << 11) | (sub << 6) | (0x3C + table);
}
u32 iaddiu(u32 it, u32 is, u32 imm) { return (0x08u << 25) | (it << 16) | (is << 11) | imm; }
constexpr u32 UPPER_NOP = 0x000002FF, LOWER_NOP = 0x8000033C, E_BIT = 1u << 30;

// VF1-VF4 the matrix rows; per vertex: LQI, MULA/MADDA by x, y, z, MADD by w,
// FTOI4, SQI in the delay slot of the loop branch.
const std::vector<u32> kProgram = {
    lower(0x00, 0xF, 1, 0, 0),    UPPER_NOP,
    lower(0x00, 0xF, 2, 0, 1),    UPPER_NOP,
    lower(0x00, 0xF, 3, 0, 2),    UPPER_NOP,
    lower(0x00, 0xF, 4, 0, 3),    UPPER_NOP,
    iaddiu(1, 0, kVertices),      UPPER_NOP,
    iaddiu(2, 0, kInputQuadword), UPPER_NOP,
    iaddiu(3, 0, kOutputQuadword), UPPER_NOP,
    lowerSub(0, 0x0D, 5, 2),      UPPER_NOP,                      // loop: LQI VF5, (VI02++)
    LOWER_NOP,                    upper(0x3C, 5, 1, 0x06),        // MULAx ACC, VF1, VF5
    LOWER_NOP,                    upper(0x3D, 5, 2, 0x02),        // MADDAy ACC, VF2, VF5
    LOWER_NOP,                    upper(0x3E, 5, 3, 0x02),        // MADDAz ACC, VF3, VF5
    (0x40u << 25) | (1u << 16) | (1u << 11) | (0x1Fu << 6) | 0x32, upper(0x0B, 5, 4, 6),  // IADDI VI01 -1; MADDw VF6
    LOWER_NOP,                    upper(0x3D, 7, 6, 0x05),        // FTOI4 VF7, VF6
    lower(0x29, 0, 1, 0, u32(-7)), UPPER_NOP,                     // IBNE VI01, VI00, loop
    lowerSub(1, 0x0D, 3, 7),      UPPER_NOP,                      // SQI VF7, (VI03++)
    LOWER_NOP,                    UPPER_NOP | E_BIT,
    LOWER_NOP,                    UPPER_NOP,
};

void setUpVu1() {
    VU1Reset();
    std::memcpy(VectorUnit1.MicroMemory, kProgram.data(), kProgram.size() * 4);
    const float matrix[16] = {1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 1, 0, 320, 224, 0, 1};
    std::memcpy(VectorUnit1.DataMemory, matrix, sizeof matrix);
    for (u32 v = 0; v < kVertices; ++v) {
        const float vertex[4] = {float(v), float(v % 17), float(v % 5), 1.0f};
        std::memcpy(VectorUnit1.DataMemory + (kInputQuadword + v) * 16, vertex, sizeof vertex);
    }
}

// A branch to itself with a NOP delay slot, started again and again: each
// MSCAL is one run-loop turn's slice of pairs, after which VU1 stays busy.
void endlessProgram() {
    VU1Reset();
    const u32 endless[] = {lower(0x20, 0, 0, 0, u32(-1)), UPPER_NOP, LOWER_NOP, UPPER_NOP};
    std::memcpy(VectorUnit1.MicroMemory, endless, sizeof endless);
    const u32 mscal = 0x14000000;
    constexpr int kStarts = 8;
    double worst = 0;
    u64 pairsPerStart = 0;
    for (int run = 0; run < kStarts; ++run) {
        VU1Reset();  // stops the last one, and a new turn's slice
        std::memcpy(VectorUnit1.MicroMemory, endless, sizeof endless);
        const u64 before = MipsCpu.InstrNumber;
        auto start = std::chrono::steady_clock::now();
        VIF1Transfer(&mscal, 1);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pairsPerStart = MipsCpu.InstrNumber - before;
        if (seconds > worst) worst = seconds;
    }
    std::printf("vu1: one MSCAL of an endless program runs %llu pairs and holds the host %.1f ms at worst of %d "
                "(%.1f million pairs per second)\n",
                (unsigned long long)pairsPerStart, worst * 1e3, kStarts, pairsPerStart / worst / 1e6);
}

}  // namespace

int main() {
    PrintTargets = {};
    PrintTargets.EmuPane = quiet;
    if (!MipsMemoryAlloc() || !MipsSpecialAreaMemoryAlloc()) {
        std::fprintf(stderr, "bench_vu1: cannot allocate the memory stores\n");
        return 1;
    }
    setUpVu1();
    const u32 mscal = 0x14000000;  // MSCAL 0
    constexpr int kRuns = 5, kCallsPerRun = 400;
    double best = 0;
    u64 pairsPerCall = 0;
    for (int run = 0; run < kRuns; ++run) {
        const u64 before = MipsCpu.InstrNumber;
        auto start = std::chrono::steady_clock::now();
        // Each start in a run-loop turn of its own, as a program's frames give them.
        for (int call = 0; call < kCallsPerRun; ++call) {
            Vu1RunTurn();
            VIF1Transfer(&mscal, 1);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const u64 pairs = MipsCpu.InstrNumber - before;
        pairsPerCall = pairs / kCallsPerRun;
        const double rate = pairs / seconds;
        if (rate > best) best = rate;
    }
    u32 check[4];
    std::memcpy(check, VectorUnit1.DataMemory + (kOutputQuadword + 2) * 16, sizeof check);
    if (pairsPerCall != 9 + 8 * kVertices || check[0] != u32((1.5f * 2 + 320) * 16)) {
        std::fprintf(stderr, "bench_vu1: the microprogram did not run as written (%llu pairs, x %u)\n",
                     (unsigned long long)pairsPerCall, check[0]);
        return 1;
    }
    std::printf("vu1: vertex transform through MSCAL, %llu pairs a call (%u vertices), best of %d runs = %.1f million "
                "pairs per second\n",
                (unsigned long long)pairsPerCall, kVertices, kRuns, best / 1e6);
    endlessProgram();
    return 0;
}
