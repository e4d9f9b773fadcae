// The vector units' MAC and status flag updates, and the rounding of each lane result.
#include "vu/r5900_cop2_flags.h"

#include <bit>
#include <cmath>

namespace {

// The console's flags test against the 32-bit integer range, not the range
// of a single: a result of 3.0e9 counts as an overflow.
constexpr double MAC_UNDERFLOW_LIMIT = -2147483648.0;
constexpr double MAC_OVERFLOW_LIMIT = 2147483648.0;

bool anyOf(u32 mac, u32 shift) { return ((mac >> shift) & 0xF) != 0; }

}  // namespace

namespace {

// The underflow and overflow bits of a result beyond the word range; on a
// threshold the sum's rounding error decides.
u32 beyondWordRange(u32 laneBit, Ps2ExactSum value) {
    const double v = value.sum;
    u32 bits = 0;
    if (v < MAC_UNDERFLOW_LIMIT || (v == MAC_UNDERFLOW_LIMIT && value.error < 0.0)) {
        bits |= laneBit << VU_MAC_UNDERFLOW_SHIFT;
    }
    if (v > MAC_OVERFLOW_LIMIT || (v == MAC_OVERFLOW_LIMIT && value.error > 0.0)) {
        bits |= laneBit << VU_MAC_OVERFLOW_SHIFT;
    }
    return bits;
}

}  // namespace

u32 VectorUnitUpdateMacLaneExact(VectorUnitRegisters& unit, int lane, Ps2ExactSum value) {
    const u32 laneBit = 8u >> lane;
    const double v = value.sum;
    u32 mac = unit.CCR[VU_MAC] & ~(0x1111u * laneBit);
    // -0 counts as zero, not as negative.
    if (v == 0.0) mac |= laneBit << VU_MAC_ZERO_SHIFT;
    if (v < 0.0) mac |= laneBit << VU_MAC_SIGN_SHIFT;
    if (std::fabs(v) >= MAC_OVERFLOW_LIMIT) [[unlikely]] mac |= beyondWordRange(laneBit, value);
    unit.CCR[VU_MAC] = mac;
    return Ps2FloatFromExactSum(value.sum, value.error).bits;
}

float VectorUnitUpdateMacLane(VectorUnitRegisters& unit, int lane, double value) {
    return std::bit_cast<float>(VectorUnitUpdateMacLaneExact(unit, lane, {value, 0.0}));
}

void VectorUnitUpdateStatus(VectorUnitRegisters& unit) {
    const u32 mac = unit.CCR[VU_MAC];
    const bool zero = anyOf(mac, VU_MAC_ZERO_SHIFT);
    const bool sign = anyOf(mac, VU_MAC_SIGN_SHIFT);
    const bool under = anyOf(mac, VU_MAC_UNDERFLOW_SHIFT);
    const bool over = anyOf(mac, VU_MAC_OVERFLOW_SHIFT);
    u32 status = unit.CCR[VU_STATUS];
    // Only ever set here; the guest clears them by writing the register.
    if (zero) status |= VU_STATUS_Z;
    if (sign) status |= VU_STATUS_S;
    if (under) status |= VU_STATUS_U;
    if (over) status |= VU_STATUS_O;
    if (zero || sign) status |= VU_STATUS_ZS;
    if (sign) status |= VU_STATUS_SS;
    if (under || sign) status |= VU_STATUS_US;
    if (over || sign) status |= VU_STATUS_OS;
    unit.CCR[VU_STATUS] = status;
}

void VectorUnitUpdateStatusDivide(VectorUnitRegisters& unit) {
    const bool sign = anyOf(unit.CCR[VU_MAC], VU_MAC_SIGN_SHIFT);
    u32 status = unit.CCR[VU_STATUS];
    if ((status & VU_STATUS_I) || sign) status |= VU_STATUS_IS;
    if ((status & VU_STATUS_D) || sign) status |= VU_STATUS_DS;
    unit.CCR[VU_STATUS] = status;
}

float VectorUnit0_UPDATE_MAC_REG_X(double value) { return VectorUnitUpdateMacLane(VectorUnit0, 0, value); }
float VectorUnit0_UPDATE_MAC_REG_Y(double value) { return VectorUnitUpdateMacLane(VectorUnit0, 1, value); }
float VectorUnit0_UPDATE_MAC_REG_Z(double value) { return VectorUnitUpdateMacLane(VectorUnit0, 2, value); }
float VectorUnit0_UPDATE_MAC_REG_W(double value) { return VectorUnitUpdateMacLane(VectorUnit0, 3, value); }
void VectorUnit0_UPDATE_STAT_REG() { VectorUnitUpdateStatus(VectorUnit0); }
void VectorUnit0_UPDATE_STAT_REG_DI() { VectorUnitUpdateStatusDivide(VectorUnit0); }

float VectorUnit1_UPDATE_MAC_REG_X(double value) { return VectorUnitUpdateMacLane(VectorUnit1, 0, value); }
float VectorUnit1_UPDATE_MAC_REG_Y(double value) { return VectorUnitUpdateMacLane(VectorUnit1, 1, value); }
float VectorUnit1_UPDATE_MAC_REG_Z(double value) { return VectorUnitUpdateMacLane(VectorUnit1, 2, value); }
float VectorUnit1_UPDATE_MAC_REG_W(double value) { return VectorUnitUpdateMacLane(VectorUnit1, 3, value); }
void VectorUnit1_UPDATE_STAT_REG() { VectorUnitUpdateStatus(VectorUnit1); }
void VectorUnit1_UPDATE_STAT_REG_DI() { VectorUnitUpdateStatusDivide(VectorUnit1); }
