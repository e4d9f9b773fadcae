#include "vu/vu_state.h"

#include <cstring>

#include "memory/r5900_memory.h"
#include "vu/VIF_main.h"
#include "vu/r5900_cop2_micromode.h"

VectorUnit0State VectorUnit0;
VectorUnit1State VectorUnit1;

const char* const debug_vu_ccr_reg[32] = {
    "vi00",        "vi01",          "vi02",         "vi03",
    "vi04",        "vi05",          "vi06",         "vi07",
    "vi08",        "vi09",          "vi10",         "vi11",
    "vi12",        "vi13",          "vi14",         "vi15",
    "status_flag", "mac flag",      "clipping flag", "reserved",
    "R reg.",      "I reg.",        "Q reg.",       "reserved",
    "reserved",    "reserved",      "tpc reg.",     "cmasar0 reg.",
    "fbrst reg.",  "vpu-stat reg.", "reserved",     "cmasr1 reg.",
};

void VectorUnitSetViews(VectorUnitRegisters& unit) {
    for (int r = 0; r < 32; ++r) {
        for (int lane = 0; lane < 4; ++lane) unit.VFPtr[r][lane] = &unit.VF[r].F[lane];
    }
    for (int lane = 0; lane < 4; ++lane) unit.ACCPtr[lane] = &unit.ACC.F[lane];
    for (int i = 0; i < 32; ++i) unit.CCRPtr[i] = &unit.CCR[i];
}

namespace {

// The state a program start gives both units. The other control registers
// (VI, R, I, Q ...) keep their values across program starts, as the general
// registers of the EE do.
void resetRegisters(VectorUnitRegisters& unit) {
    std::memset(unit.VF, 0, sizeof unit.VF);
    unit.VF[0].UW[3] = 0x3F800000;  // VF0.w = 1.0
    std::memset(&unit.ACC, 0, sizeof unit.ACC);
    unit.CCR[VU_STATUS] = 0;
    unit.CCR[VU_MAC] = 0;
    unit.CCR[VU_CLIP] = 0;
    std::memset(unit.ClipAfterPair, 0, sizeof unit.ClipAfterPair);
    unit.CCR[VU_VPU_STAT] = 0;
    VectorUnitSetViews(unit);
}

}  // namespace

// The interface feeding each unit starts idle with it.
void VU0Reset() {
    VIF0ResetDecoder();
    resetRegisters(VectorUnit0);
    VectorUnit0.CCR[VU_FBRST] = 0;
    VectorUnit0.Running = 1;  // stopped: no program
    std::memset(VectorUnit0.DataMemory, 0, sizeof VectorUnit0.DataMemory);
    std::memset(VectorUnit0.MicroMemory, 0, sizeof VectorUnit0.MicroMemory);
}

void VU1Reset() {
    VIF1ResetDecoder();
    VIF1ForgetChannelWait();
    VectorUnit1.Running = 1;  // stopped: no program
    Vu1PairsLeftThisTurn = VU_PAIR_SLICE;
    resetRegisters(VectorUnit1);
    std::memset(VectorUnit1.DataMemory, 0, sizeof VectorUnit1.DataMemory);  // tail included
    std::memset(VectorUnit1.MicroMemory, 0, sizeof VectorUnit1.MicroMemory);
}

void VuConnectMemoryWindow() {
    VuMemoryWindow[0] = {VectorUnit0.MicroMemory, VU0_MEMORY_SIZE};
    VuMemoryWindow[1] = {VectorUnit0.DataMemory, VU0_MEMORY_SIZE};
    VuMemoryWindow[2] = {VectorUnit1.MicroMemory, VU1_MEMORY_SIZE};
    VuMemoryWindow[3] = {VectorUnit1.DataMemory, VU1_MEMORY_SIZE};
}
