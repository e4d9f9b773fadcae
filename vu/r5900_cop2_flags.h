// MAC, status and clipping flag updates of the two vector units.
#pragma once

#include "ee/ps2_float.h"
#include "vu/vu_state.h"

// MAC flag bit groups; inside each group bit 3 is x and bit 0 is w.
constexpr u32 VU_MAC_ZERO_SHIFT = 0;
constexpr u32 VU_MAC_SIGN_SHIFT = 4;
constexpr u32 VU_MAC_UNDERFLOW_SHIFT = 8;
constexpr u32 VU_MAC_OVERFLOW_SHIFT = 12;
constexpr u32 VU_MAC_FLAGS = 0xFFFF;

// Status flag bits.
constexpr u32 VU_STATUS_Z = 1u << 0;
constexpr u32 VU_STATUS_S = 1u << 1;
constexpr u32 VU_STATUS_U = 1u << 2;
constexpr u32 VU_STATUS_O = 1u << 3;
constexpr u32 VU_STATUS_I = 1u << 4;   // invalid operation (divide, square root)
constexpr u32 VU_STATUS_D = 1u << 5;   // divide by zero
constexpr u32 VU_STATUS_ZS = 1u << 6;  // sticky bits from here on
constexpr u32 VU_STATUS_SS = 1u << 7;
constexpr u32 VU_STATUS_US = 1u << 8;
constexpr u32 VU_STATUS_OS = 1u << 9;
constexpr u32 VU_STATUS_IS = 1u << 10;
constexpr u32 VU_STATUS_DS = 1u << 11;

// Updates the four MAC bits of one lane (0 x .. 3 w) from the unrounded
// result, the exact sum + error, and returns it rounded the console's way
// (toward zero, clamped to the largest magnitude, denormals to zero).
u32 VectorUnitUpdateMacLaneExact(VectorUnitRegisters& unit, int lane, Ps2ExactSum value);
// The same for a result that is exact in a double.
float VectorUnitUpdateMacLane(VectorUnitRegisters& unit, int lane, double value);
// Folds the MAC flag into the status flag after a float operation.
void VectorUnitUpdateStatus(VectorUnitRegisters& unit);
// Folds the divide flags into the sticky bits after DIV, SQRT and RSQRT.
void VectorUnitUpdateStatusDivide(VectorUnitRegisters& unit);

// The same, bound to one unit.
float VectorUnit0_UPDATE_MAC_REG_X(double value);
float VectorUnit0_UPDATE_MAC_REG_Y(double value);
float VectorUnit0_UPDATE_MAC_REG_Z(double value);
float VectorUnit0_UPDATE_MAC_REG_W(double value);
void VectorUnit0_UPDATE_STAT_REG();
void VectorUnit0_UPDATE_STAT_REG_DI();
float VectorUnit1_UPDATE_MAC_REG_X(double value);
float VectorUnit1_UPDATE_MAC_REG_Y(double value);
float VectorUnit1_UPDATE_MAC_REG_Z(double value);
float VectorUnit1_UPDATE_MAC_REG_W(double value);
void VectorUnit1_UPDATE_STAT_REG();
void VectorUnit1_UPDATE_STAT_REG_DI();
