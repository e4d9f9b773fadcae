#include "vu/r5900_cop2_ops.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "vu/r5900_cop2_flags.h"

namespace {

constexpr u32 LANES_XYZ = 0xE;
constexpr u32 CLIP_HISTORY_MASK = 0xFFFFFF;  // four judgements of six bits
constexpr u32 R_FRACTION_MASK = 0x7FFFFF;
// Float-to-word results out of a signed word's range, by sign.
constexpr u32 WORD_ABOVE_RANGE = 0x7FFFFFFF;
constexpr u32 WORD_BELOW_RANGE = 0x80000000;
constexpr u32 ONE_EXPONENT = 0x3F800000;  // the exponent bits of 1.0

// Lanes are read as raw words and turned into their exact console values:
// an exponent of 255 is an ordinary number and a denormal is zero, so no
// host float ever sees them.
u32 bitsAt(const float* view) {
    u32 bits;
    std::memcpy(&bits, view, sizeof bits);
    return bits;
}
void storeBits(float* view, u32 bits) { std::memcpy(view, &bits, sizeof bits); }

u32 laneBits(const VectorUnitRegisters& unit, u32 reg, int index) { return bitsAt(unit.VFPtr[reg][index]); }
double lane(const VectorUnitRegisters& unit, u32 reg, int index) {
    return Ps2FloatToDouble(laneBits(unit, reg, index));
}
double accLane(const VectorUnitRegisters& unit, int index) { return Ps2FloatToDouble(bitsAt(unit.ACCPtr[index])); }
u32 controlBits(const VectorUnitRegisters& unit, int reg) { return *unit.CCRPtr[reg]; }
double control(const VectorUnitRegisters& unit, int reg) { return Ps2FloatToDouble(controlBits(unit, reg)); }

// Exact results: a product of two singles fits a double; a sum keeps the
// double sum's rounding error so the final rounding toward zero is right.
Ps2ExactSum product(double a, double b) { return {a * b, 0.0}; }
Ps2ExactSum sum(double a, double b) { return Ps2FloatExactSum(a, b); }
Ps2ExactSum plusProduct(double acc, double a, double b) { return Ps2FloatExactSum(acc, a * b); }
Ps2ExactSum minusProduct(double acc, double a, double b) { return Ps2FloatExactSum(acc, -(a * b)); }

void clearMac(VectorUnitRegisters& unit) { unit.CCR[VU_MAC] &= ~VU_MAC_FLAGS; }

// Computes every selected lane from the registers as they were (fd may name
// fs or ft, and bc reads a lane of ft), passes each result through its MAC
// update, then writes the lanes and folds the MAC flag into the status.
template <typename LaneValue>
void flaggedLanes(VectorUnitRegisters& unit, float* const* dest, u32 mask, LaneValue value) {
    u32 results[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) results[i] = VectorUnitUpdateMacLaneExact(unit, i, value(i));
    }
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) storeBits(dest[i], results[i]);
    }
    VectorUnitUpdateStatus(unit);
}

// The same without flags, for selections and conversions: each lane's
// result is a raw word.
template <typename LaneBits>
void plainLanes(float* const* dest, u32 mask, LaneBits value) {
    u32 results[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) results[i] = value(i);
    }
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) storeBits(dest[i], results[i]);
    }
}

// fd from each fs lane and its index: the add, subtract and multiply family.
template <typename Combine>
void toFd(VectorUnitRegisters& unit, Combine combine) {
    clearMac(unit);
    const u32 fs = vuFs();
    flaggedLanes(unit, unit.VFPtr[vuFd()], vuDestMask(), [&](int i) { return combine(lane(unit, fs, i), i); });
}

double broadcast(const VectorUnitRegisters& unit) { return lane(unit, vuFt(), int(vuBc())); }
u32 broadcastBits(const VectorUnitRegisters& unit) { return laneBits(unit, vuFt(), int(vuBc())); }

// Truncates toward zero; what does not fit a signed word saturates by its
// sign: 0x7FFFFFFF above, 0x80000000 below.
u32 toWord(double value) {
    if (value >= 2147483648.0) return WORD_ABOVE_RANGE;
    if (value <= -2147483649.0) return WORD_BELOW_RANGE;
    return u32(s32(value));
}

template <typename Convert>
void floatToWord(VectorUnitRegisters& unit, Convert convert) {
    clearMac(unit);
    const u32 fs = vuFs(), ft = vuFt(), mask = vuDestMask();
    u32 results[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) results[i] = toWord(convert(lane(unit, fs, i)));
    }
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) unit.VF[ft].UW[i] = results[i];
    }
}

// Outer-product lane i pairs fs lane i+1 with ft lane i+2 (x with y, z ...).
double crossFs(const VectorUnitRegisters& unit, int i) { return lane(unit, vuFs(), (i + 1) % 3); }
double crossFt(const VectorUnitRegisters& unit, int i) { return lane(unit, vuFt(), (i + 2) % 3); }

// The square-root forms flag a negative operand as invalid and never divide
// by zero; the root is of the magnitude.
u32 rootOfMagnitude(VectorUnitRegisters& unit, u32 operand) {
    u32 status = unit.CCR[VU_STATUS] & ~(VU_STATUS_I | VU_STATUS_D);
    if (Ps2FloatToDouble(operand) < 0.0) status |= VU_STATUS_I;
    unit.CCR[VU_STATUS] = status;
    return Ps2FloatSqrtOfMagnitude(operand).bits;
}

// The larger of two lanes in the console's order, which ranks every word;
// the result is the chosen operand's word as it was.
u32 larger(u32 first, u32 second) { return Ps2FloatLess(second, first) ? first : second; }
u32 smaller(u32 first, u32 second) { return Ps2FloatLess(first, second) ? first : second; }

}  // namespace

void VuOpAdd(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toFd(unit, [&](double s, int i) { return sum(s, lane(unit, ft, i)); });
}

void VuOpAddQ(VectorUnitRegisters& unit) {
    const double q = control(unit, VU_Q);
    toFd(unit, [&](double s, int) { return sum(s, q); });
}

void VuOpAddI(VectorUnitRegisters& unit) {
    const double value = control(unit, VU_I);
    toFd(unit, [&](double s, int) { return sum(s, value); });
}

void VuOpAddBc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toFd(unit, [&](double s, int) { return sum(s, b); });
}

void VuOpSub(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toFd(unit, [&](double s, int i) { return sum(s, -lane(unit, ft, i)); });
}

void VuOpSubQ(VectorUnitRegisters& unit) {
    const double q = control(unit, VU_Q);
    toFd(unit, [&](double s, int) { return sum(s, -q); });
}

void VuOpSubI(VectorUnitRegisters& unit) {
    const double value = control(unit, VU_I);
    toFd(unit, [&](double s, int) { return sum(s, -value); });
}

void VuOpSubBc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toFd(unit, [&](double s, int) { return sum(s, -b); });
}

void VuOpMul(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toFd(unit, [&](double s, int i) { return product(s, lane(unit, ft, i)); });
}

void VuOpMulQ(VectorUnitRegisters& unit) {
    const double q = control(unit, VU_Q);
    toFd(unit, [&](double s, int) { return product(s, q); });
}

void VuOpMulI(VectorUnitRegisters& unit) {
    const double value = control(unit, VU_I);
    toFd(unit, [&](double s, int) { return product(s, value); });
}

void VuOpMulBc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toFd(unit, [&](double s, int) { return product(s, b); });
}

void VuOpMadd(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toFd(unit, [&](double s, int i) { return plusProduct(accLane(unit, i), s, lane(unit, ft, i)); });
}

void VuOpMaddQ(VectorUnitRegisters& unit) {
    const double q = control(unit, VU_Q);
    toFd(unit, [&](double s, int i) { return plusProduct(accLane(unit, i), s, q); });
}

void VuOpMsub(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toFd(unit, [&](double s, int i) { return minusProduct(accLane(unit, i), s, lane(unit, ft, i)); });
}

void VuOpMsubI(VectorUnitRegisters& unit) {
    const double value = control(unit, VU_I);
    toFd(unit, [&](double s, int i) { return minusProduct(accLane(unit, i), s, value); });
}

void VuOpMaddI(VectorUnitRegisters& unit) {
    const double value = control(unit, VU_I);
    toFd(unit, [&](double s, int i) { return plusProduct(accLane(unit, i), s, value); });
}

void VuOpMaddBc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toFd(unit, [&](double s, int i) { return plusProduct(accLane(unit, i), s, b); });
}

void VuOpMsubQ(VectorUnitRegisters& unit) {
    const double q = control(unit, VU_Q);
    toFd(unit, [&](double s, int i) { return minusProduct(accLane(unit, i), s, q); });
}

void VuOpMsubBc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toFd(unit, [&](double s, int i) { return minusProduct(accLane(unit, i), s, b); });
}

namespace {

// ACC from each fs lane and its index. ADDA, SUBA and MULA keep the MAC bits
// of unselected lanes as ADDAbc and MULAbc do; MADDA and MSUBA clear them as
// MADDAbc and MSUBAbc do.
enum class MacFirst { Keep, Clear };

template <typename Combine>
void toAcc(VectorUnitRegisters& unit, MacFirst mac, Combine combine) {
    if (mac == MacFirst::Clear) clearMac(unit);
    const u32 fs = vuFs();
    flaggedLanes(unit, unit.ACCPtr, vuDestMask(), [&](int i) { return combine(lane(unit, fs, i), i); });
}

}  // namespace

void VuOpAddABc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return sum(s, b); });
}

void VuOpMulABc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return product(s, b); });
}

void VuOpMaddABc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return plusProduct(accLane(unit, i), s, b); });
}

void VuOpMsubABc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return minusProduct(accLane(unit, i), s, b); });
}

void VuOpAddA(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toAcc(unit, MacFirst::Keep, [&](double s, int i) { return sum(s, lane(unit, ft, i)); });
}

void VuOpAddAQ(VectorUnitRegisters& unit) {
    const double q = control(unit, VU_Q);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return sum(s, q); });
}

void VuOpAddAI(VectorUnitRegisters& unit) {
    const double value = control(unit, VU_I);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return sum(s, value); });
}

void VuOpSubA(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toAcc(unit, MacFirst::Keep, [&](double s, int i) { return sum(s, -lane(unit, ft, i)); });
}

void VuOpSubAQ(VectorUnitRegisters& unit) {
    const double q = control(unit, VU_Q);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return sum(s, -q); });
}

void VuOpSubAI(VectorUnitRegisters& unit) {
    const double value = control(unit, VU_I);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return sum(s, -value); });
}

void VuOpSubABc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return sum(s, -b); });
}

void VuOpMulA(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toAcc(unit, MacFirst::Keep, [&](double s, int i) { return product(s, lane(unit, ft, i)); });
}

void VuOpMulAQ(VectorUnitRegisters& unit) {
    const double q = control(unit, VU_Q);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return product(s, q); });
}

void VuOpMulAI(VectorUnitRegisters& unit) {
    const double value = control(unit, VU_I);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return product(s, value); });
}

void VuOpMaddA(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return plusProduct(accLane(unit, i), s, lane(unit, ft, i)); });
}

void VuOpMaddAQ(VectorUnitRegisters& unit) {
    const double q = control(unit, VU_Q);
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return plusProduct(accLane(unit, i), s, q); });
}

void VuOpMaddAI(VectorUnitRegisters& unit) {
    const double value = control(unit, VU_I);
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return plusProduct(accLane(unit, i), s, value); });
}

void VuOpMsubA(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return minusProduct(accLane(unit, i), s, lane(unit, ft, i)); });
}

void VuOpMsubAQ(VectorUnitRegisters& unit) {
    const double q = control(unit, VU_Q);
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return minusProduct(accLane(unit, i), s, q); });
}

void VuOpMsubAI(VectorUnitRegisters& unit) {
    const double value = control(unit, VU_I);
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return minusProduct(accLane(unit, i), s, value); });
}

void VuOpOpmula(VectorUnitRegisters& unit) {
    clearMac(unit);
    flaggedLanes(unit, unit.ACCPtr, LANES_XYZ, [&](int i) { return product(crossFs(unit, i), crossFt(unit, i)); });
}

void VuOpOpmsub(VectorUnitRegisters& unit) {
    clearMac(unit);
    flaggedLanes(unit, unit.VFPtr[vuFd()], LANES_XYZ,
                 [&](int i) { return minusProduct(accLane(unit, i), crossFs(unit, i), crossFt(unit, i)); });
}

// MAX gives ft on equality; MINI gives the second operand. Every word is
// ordered, and the chosen lane is copied as it was.
void VuOpMax(VectorUnitRegisters& unit) {
    const u32 fs = vuFs(), ft = vuFt();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) { return larger(laneBits(unit, fs, i), laneBits(unit, ft, i)); });
}

void VuOpMaxBc(VectorUnitRegisters& unit) {
    const u32 b = broadcastBits(unit), fs = vuFs();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) { return larger(laneBits(unit, fs, i), b); });
}

void VuOpMaxI(VectorUnitRegisters& unit) {
    const u32 value = controlBits(unit, VU_I), fs = vuFs();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) { return larger(laneBits(unit, fs, i), value); });
}

void VuOpMini(VectorUnitRegisters& unit) {
    const u32 fs = vuFs(), ft = vuFt();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) { return smaller(laneBits(unit, fs, i), laneBits(unit, ft, i)); });
}

void VuOpMiniBc(VectorUnitRegisters& unit) {
    const u32 b = broadcastBits(unit), fs = vuFs();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) { return smaller(laneBits(unit, fs, i), b); });
}

void VuOpMiniI(VectorUnitRegisters& unit) {
    const u32 value = controlBits(unit, VU_I), fs = vuFs();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) { return smaller(laneBits(unit, fs, i), value); });
}

// A bit operation: the sign is cleared, whatever the exponent.
void VuOpAbs(VectorUnitRegisters& unit) {
    const u32 fs = vuFs();
    plainLanes(unit.VFPtr[vuFt()], vuDestMask(), [&](int i) { return laneBits(unit, fs, i) & PS2_FLOAT_MAGNITUDE; });
}

// Bit copies: the lanes move as raw words, NaN payloads included.
void VuOpMove(VectorUnitRegisters& unit) {
    const u32 fs = vuFs(), ft = vuFt(), mask = vuDestMask();
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) std::memcpy(unit.VFPtr[ft][i], unit.VFPtr[fs][i], sizeof(float));
    }
}

void VuOpMr32(VectorUnitRegisters& unit) {
    const u32 fs = vuFs(), ft = vuFt(), mask = vuDestMask();
    u32 rotated[4];
    for (int i = 0; i < 4; ++i) rotated[i] = laneBits(unit, fs, (i + 1) % 4);
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) std::memcpy(unit.VFPtr[ft][i], &rotated[i], sizeof(float));
    }
}

namespace {

// The word divided by 2^fractionBits; the scaling is exact, so only the
// conversion to single rounds (toward zero).
void wordToFloat(VectorUnitRegisters& unit, int fractionBits) {
    clearMac(unit);
    const u32 fs = vuFs();
    const double scale = std::ldexp(1.0, -fractionBits);
    plainLanes(unit.VFPtr[vuFt()], vuDestMask(),
               [&](int i) { return Ps2FloatFromDouble(unit.VF[fs].SW[i] * scale).bits; });
}

}  // namespace

void VuOpItof0(VectorUnitRegisters& unit) { wordToFloat(unit, 0); }
void VuOpItof4(VectorUnitRegisters& unit) { wordToFloat(unit, 4); }
void VuOpItof12(VectorUnitRegisters& unit) { wordToFloat(unit, 12); }
void VuOpItof15(VectorUnitRegisters& unit) { wordToFloat(unit, 15); }

void VuOpFtoi0(VectorUnitRegisters& unit) {
    floatToWord(unit, [](double value) { return value; });
}

void VuOpFtoi4(VectorUnitRegisters& unit) {
    floatToWord(unit, [](double value) { return value * 16.0; });
}

void VuOpFtoi12(VectorUnitRegisters& unit) {
    floatToWord(unit, [](double value) { return value * 4096.0; });
}

void VuOpFtoi15(VectorUnitRegisters& unit) {
    floatToWord(unit, [](double value) { return value * 32768.0; });
}

// A zero divisor (a denormal is zero) leaves Q alone and says why: 0/0 is
// invalid, x/0 a divide by zero. Otherwise I and D keep their values.
void VuOpDiv(VectorUnitRegisters& unit) {
    const u32 dividend = laneBits(unit, vuFs(), int(vuFsf()));
    const u32 divisor = laneBits(unit, vuFt(), int(vuFtf()));
    if (Ps2FloatToDouble(divisor) == 0.0) {
        u32 status = unit.CCR[VU_STATUS] & ~(VU_STATUS_I | VU_STATUS_D);
        status |= Ps2FloatToDouble(dividend) == 0.0 ? VU_STATUS_I : VU_STATUS_D;
        unit.CCR[VU_STATUS] = status;
    } else {
        *unit.CCRPtr[VU_Q] = Ps2FloatDiv(dividend, divisor).bits;
    }
    VectorUnitUpdateStatusDivide(unit);
}

void VuOpSqrt(VectorUnitRegisters& unit) {
    *unit.CCRPtr[VU_Q] = rootOfMagnitude(unit, laneBits(unit, vuFt(), int(vuFtf())));
    VectorUnitUpdateStatusDivide(unit);
}

// The root is rounded first. A zero root gives the largest magnitude with
// the dividend's sign, as there is no infinity.
void VuOpRsqrt(VectorUnitRegisters& unit) {
    const u32 root = rootOfMagnitude(unit, laneBits(unit, vuFt(), int(vuFtf())));
    const u32 dividend = laneBits(unit, vuFs(), int(vuFsf()));
    *unit.CCRPtr[VU_Q] = Ps2FloatToDouble(root) == 0.0 ? (dividend & PS2_FLOAT_SIGN) | PS2_FLOAT_MAGNITUDE
                                                        : Ps2FloatDiv(dividend, root).bits;
    VectorUnitUpdateStatusDivide(unit);
}

void VuOpClip(VectorUnitRegisters& unit) {
    const u32 fs = vuFs();
    const double w = Ps2FloatToDouble(laneBits(unit, vuFt(), 3) & PS2_FLOAT_MAGNITUDE);
    u32 judgement = 0;
    for (int i = 0; i < 3; ++i) {
        const double value = lane(unit, fs, i);
        if (value > w) judgement |= 1u << (2 * i);
        if (value < -w) judgement |= 2u << (2 * i);
    }
    unit.CCR[VU_CLIP] = ((unit.CCR[VU_CLIP] << 6) & CLIP_HISTORY_MASK) | judgement;
}

void VuOpRinit(VectorUnitRegisters& unit) {
    *unit.CCRPtr[VU_R] = laneBits(unit, vuFs(), int(vuFsf())) & R_FRACTION_MASK;
}

void VuOpRxor(VectorUnitRegisters& unit) {
    *unit.CCRPtr[VU_R] = (*unit.CCRPtr[VU_R] ^ laneBits(unit, vuFs(), int(vuFsf()))) & R_FRACTION_MASK;
}

void VuOpRget(VectorUnitRegisters& unit) {
    const u32 value = ONE_EXPONENT | (*unit.CCRPtr[VU_R] & R_FRACTION_MASK);
    const u32 ft = vuFt(), mask = vuDestMask();
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) std::memcpy(unit.VFPtr[ft][i], &value, sizeof value);
    }
}

// One step of the unit's 23-bit shift register: the new low bit is bit 4
// exclusive-or bit 22.
void VuOpRnext(VectorUnitRegisters& unit) {
    const u32 r = *unit.CCRPtr[VU_R];
    const u32 feedback = ((r >> 4) ^ (r >> 22)) & 1;
    *unit.CCRPtr[VU_R] = ((r << 1) | feedback) & R_FRACTION_MASK;
    VuOpRget(unit);
}
