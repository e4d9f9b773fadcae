#include "vu/r5900_cop2_ops.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "vu/r5900_cop2_flags.h"

namespace {

constexpr u32 LANES_XYZ = 0xE;
constexpr u32 CLIP_HISTORY_MASK = 0xFFFFFF;  // four judgements of six bits
constexpr u32 R_FRACTION_MASK = 0x7FFFFF;
constexpr u32 WORD_OUT_OF_RANGE = 0x80000000;
constexpr u32 ONE_EXPONENT = 0x3F800000;  // the exponent bits of 1.0

float lane(const VectorUnitRegisters& unit, u32 reg, int index) { return *unit.VFPtr[reg][index]; }
float accLane(const VectorUnitRegisters& unit, int index) { return *unit.ACCPtr[index]; }
float controlFloat(const VectorUnitRegisters& unit, int reg) { return std::bit_cast<float>(*unit.CCRPtr[reg]); }
void setControlFloat(VectorUnitRegisters& unit, int reg, float value) { *unit.CCRPtr[reg] = std::bit_cast<u32>(value); }

u32 laneBits(const VectorUnitRegisters& unit, u32 reg, int index) {
    u32 bits;
    std::memcpy(&bits, unit.VFPtr[reg][index], sizeof bits);
    return bits;
}

void clearMac(VectorUnitRegisters& unit) { unit.CCR[VU_MAC] &= ~VU_MAC_FLAGS; }

// Computes every selected lane from the registers as they were (fd may name
// fs or ft, and bc reads a lane of ft), passes each result through its MAC
// update, then writes the lanes and folds the MAC flag into the status.
template <typename LaneValue>
void flaggedLanes(VectorUnitRegisters& unit, float* const* dest, u32 mask, LaneValue value) {
    float results[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) results[i] = VectorUnitUpdateMacLane(unit, i, value(i));
    }
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) *dest[i] = results[i];
    }
    VectorUnitUpdateStatus(unit);
}

// The same without flags, for selections and conversions.
template <typename LaneValue>
void plainLanes(float* const* dest, u32 mask, LaneValue value) {
    float results[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) results[i] = value(i);
    }
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) *dest[i] = results[i];
    }
}

// fd from each fs lane and its index: the add, subtract and multiply family.
template <typename Combine>
void toFd(VectorUnitRegisters& unit, Combine combine) {
    clearMac(unit);
    const u32 fs = vuFs();
    flaggedLanes(unit, unit.VFPtr[vuFd()], vuDestMask(), [&](int i) { return combine(double(lane(unit, fs, i)), i); });
}

double broadcast(const VectorUnitRegisters& unit) { return lane(unit, vuFt(), int(vuBc())); }

// Truncates toward zero; what does not fit a signed word becomes 0x80000000.
u32 toWord(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return WORD_OUT_OF_RANGE;
    return u32(s32(value));
}

template <typename Convert>
void floatToWord(VectorUnitRegisters& unit, Convert convert) {
    clearMac(unit);
    const u32 fs = vuFs(), ft = vuFt(), mask = vuDestMask();
    u32 results[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) results[i] = toWord(convert(double(lane(unit, fs, i))));
    }
    for (int i = 0; i < 4; ++i) {
        if (vuLaneSelected(mask, i)) unit.VF[ft].UW[i] = results[i];
    }
}

// Outer-product lane i pairs fs lane i+1 with ft lane i+2 (x with y, z ...).
double crossTerm(const VectorUnitRegisters& unit, int i) {
    return double(lane(unit, vuFs(), (i + 1) % 3)) * lane(unit, vuFt(), (i + 2) % 3);
}

// The square-root forms flag a negative operand as invalid and never divide
// by zero.
float rootOfMagnitude(VectorUnitRegisters& unit, float operand) {
    u32 status = unit.CCR[VU_STATUS] & ~(VU_STATUS_I | VU_STATUS_D);
    if (operand < 0.0f) status |= VU_STATUS_I;
    unit.CCR[VU_STATUS] = status;
    return std::sqrt(std::fabs(operand));
}

}  // namespace

void VuOpAdd(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toFd(unit, [&](double s, int i) { return s + lane(unit, ft, i); });
}

void VuOpAddQ(VectorUnitRegisters& unit) {
    const double q = controlFloat(unit, VU_Q);
    toFd(unit, [&](double s, int) { return s + q; });
}

void VuOpAddI(VectorUnitRegisters& unit) {
    const double value = controlFloat(unit, VU_I);
    toFd(unit, [&](double s, int) { return s + value; });
}

void VuOpAddBc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toFd(unit, [&](double s, int) { return s + b; });
}

void VuOpSub(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toFd(unit, [&](double s, int i) { return s - lane(unit, ft, i); });
}

void VuOpSubQ(VectorUnitRegisters& unit) {
    const double q = controlFloat(unit, VU_Q);
    toFd(unit, [&](double s, int) { return s - q; });
}

void VuOpSubI(VectorUnitRegisters& unit) {
    const double value = controlFloat(unit, VU_I);
    toFd(unit, [&](double s, int) { return s - value; });
}

void VuOpSubBc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toFd(unit, [&](double s, int) { return s - b; });
}

void VuOpMul(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toFd(unit, [&](double s, int i) { return s * lane(unit, ft, i); });
}

void VuOpMulQ(VectorUnitRegisters& unit) {
    const double q = controlFloat(unit, VU_Q);
    toFd(unit, [&](double s, int) { return s * q; });
}

void VuOpMulI(VectorUnitRegisters& unit) {
    const double value = controlFloat(unit, VU_I);
    toFd(unit, [&](double s, int) { return s * value; });
}

void VuOpMulBc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toFd(unit, [&](double s, int) { return s * b; });
}

void VuOpMadd(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toFd(unit, [&](double s, int i) { return s * lane(unit, ft, i) + accLane(unit, i); });
}

void VuOpMaddQ(VectorUnitRegisters& unit) {
    const double q = controlFloat(unit, VU_Q);
    toFd(unit, [&](double s, int i) { return s * q + accLane(unit, i); });
}

void VuOpMsub(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toFd(unit, [&](double s, int i) { return accLane(unit, i) - s * lane(unit, ft, i); });
}

void VuOpMsubI(VectorUnitRegisters& unit) {
    const double value = controlFloat(unit, VU_I);
    toFd(unit, [&](double s, int i) { return accLane(unit, i) - s * value; });
}

void VuOpMaddI(VectorUnitRegisters& unit) {
    const double value = controlFloat(unit, VU_I);
    toFd(unit, [&](double s, int i) { return s * value + accLane(unit, i); });
}

void VuOpMaddBc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toFd(unit, [&](double s, int i) { return s * b + accLane(unit, i); });
}

void VuOpMsubQ(VectorUnitRegisters& unit) {
    const double q = controlFloat(unit, VU_Q);
    toFd(unit, [&](double s, int i) { return accLane(unit, i) - s * q; });
}

void VuOpMsubBc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toFd(unit, [&](double s, int i) { return accLane(unit, i) - s * b; });
}

void VuOpAddABc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    const u32 fs = vuFs();
    flaggedLanes(unit, unit.ACCPtr, vuDestMask(), [&](int i) { return double(lane(unit, fs, i)) + b; });
}

void VuOpMulABc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    const u32 fs = vuFs();
    flaggedLanes(unit, unit.ACCPtr, vuDestMask(), [&](int i) { return double(lane(unit, fs, i)) * b; });
}

void VuOpMaddABc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    const u32 fs = vuFs();
    clearMac(unit);
    flaggedLanes(unit, unit.ACCPtr, vuDestMask(),
                 [&](int i) { return double(lane(unit, fs, i)) * b + accLane(unit, i); });
}

void VuOpMsubABc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    const u32 fs = vuFs();
    clearMac(unit);
    flaggedLanes(unit, unit.ACCPtr, vuDestMask(),
                 [&](int i) { return double(accLane(unit, i)) - double(lane(unit, fs, i)) * b; });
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
    flaggedLanes(unit, unit.ACCPtr, vuDestMask(), [&](int i) { return combine(double(lane(unit, fs, i)), i); });
}

}  // namespace

void VuOpAddA(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toAcc(unit, MacFirst::Keep, [&](double s, int i) { return s + lane(unit, ft, i); });
}

void VuOpAddAQ(VectorUnitRegisters& unit) {
    const double q = controlFloat(unit, VU_Q);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return s + q; });
}

void VuOpAddAI(VectorUnitRegisters& unit) {
    const double value = controlFloat(unit, VU_I);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return s + value; });
}

void VuOpSubA(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toAcc(unit, MacFirst::Keep, [&](double s, int i) { return s - lane(unit, ft, i); });
}

void VuOpSubAQ(VectorUnitRegisters& unit) {
    const double q = controlFloat(unit, VU_Q);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return s - q; });
}

void VuOpSubAI(VectorUnitRegisters& unit) {
    const double value = controlFloat(unit, VU_I);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return s - value; });
}

void VuOpSubABc(VectorUnitRegisters& unit) {
    const double b = broadcast(unit);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return s - b; });
}

void VuOpMulA(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toAcc(unit, MacFirst::Keep, [&](double s, int i) { return s * lane(unit, ft, i); });
}

void VuOpMulAQ(VectorUnitRegisters& unit) {
    const double q = controlFloat(unit, VU_Q);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return s * q; });
}

void VuOpMulAI(VectorUnitRegisters& unit) {
    const double value = controlFloat(unit, VU_I);
    toAcc(unit, MacFirst::Keep, [&](double s, int) { return s * value; });
}

void VuOpMaddA(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return s * lane(unit, ft, i) + accLane(unit, i); });
}

void VuOpMaddAQ(VectorUnitRegisters& unit) {
    const double q = controlFloat(unit, VU_Q);
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return s * q + accLane(unit, i); });
}

void VuOpMaddAI(VectorUnitRegisters& unit) {
    const double value = controlFloat(unit, VU_I);
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return s * value + accLane(unit, i); });
}

void VuOpMsubA(VectorUnitRegisters& unit) {
    const u32 ft = vuFt();
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return accLane(unit, i) - s * lane(unit, ft, i); });
}

void VuOpMsubAQ(VectorUnitRegisters& unit) {
    const double q = controlFloat(unit, VU_Q);
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return accLane(unit, i) - s * q; });
}

void VuOpMsubAI(VectorUnitRegisters& unit) {
    const double value = controlFloat(unit, VU_I);
    toAcc(unit, MacFirst::Clear, [&](double s, int i) { return accLane(unit, i) - s * value; });
}

void VuOpOpmula(VectorUnitRegisters& unit) {
    clearMac(unit);
    flaggedLanes(unit, unit.ACCPtr, LANES_XYZ, [&](int i) { return crossTerm(unit, i); });
}

void VuOpOpmsub(VectorUnitRegisters& unit) {
    clearMac(unit);
    flaggedLanes(unit, unit.VFPtr[vuFd()], LANES_XYZ,
                 [&](int i) { return double(accLane(unit, i)) - crossTerm(unit, i); });
}

// MAX gives ft for an unordered pair; MINI gives the second operand on
// equality.
void VuOpMax(VectorUnitRegisters& unit) {
    const u32 fs = vuFs(), ft = vuFt();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) {
        const float s = lane(unit, fs, i), t = lane(unit, ft, i);
        return t < s ? s : t;
    });
}

void VuOpMaxBc(VectorUnitRegisters& unit) {
    const float b = lane(unit, vuFt(), int(vuBc()));
    const u32 fs = vuFs();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) {
        const float s = lane(unit, fs, i);
        return b < s ? s : b;
    });
}

void VuOpMaxI(VectorUnitRegisters& unit) {
    const float value = controlFloat(unit, VU_I);
    const u32 fs = vuFs();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) {
        const float s = lane(unit, fs, i);
        return value < s ? s : value;
    });
}

void VuOpMini(VectorUnitRegisters& unit) {
    const u32 fs = vuFs(), ft = vuFt();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) {
        const float s = lane(unit, fs, i), t = lane(unit, ft, i);
        return s < t ? s : t;
    });
}

void VuOpMiniBc(VectorUnitRegisters& unit) {
    const float b = lane(unit, vuFt(), int(vuBc()));
    const u32 fs = vuFs();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) {
        const float s = lane(unit, fs, i);
        return s < b ? s : b;
    });
}

void VuOpMiniI(VectorUnitRegisters& unit) {
    const float value = controlFloat(unit, VU_I);
    const u32 fs = vuFs();
    plainLanes(unit.VFPtr[vuFd()], vuDestMask(), [&](int i) {
        const float s = lane(unit, fs, i);
        return s < value ? s : value;
    });
}

void VuOpAbs(VectorUnitRegisters& unit) {
    const u32 fs = vuFs();
    plainLanes(unit.VFPtr[vuFt()], vuDestMask(), [&](int i) { return std::fabs(lane(unit, fs, i)); });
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
// conversion to single rounds.
void wordToFloat(VectorUnitRegisters& unit, int fractionBits) {
    clearMac(unit);
    const u32 fs = vuFs();
    const double scale = std::ldexp(1.0, -fractionBits);
    plainLanes(unit.VFPtr[vuFt()], vuDestMask(), [&](int i) { return float(unit.VF[fs].SW[i] * scale); });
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

// A zero divisor leaves Q alone and says why: 0/0 is invalid, x/0 a divide
// by zero. Otherwise I and D keep their values.
void VuOpDiv(VectorUnitRegisters& unit) {
    const float dividend = lane(unit, vuFs(), int(vuFsf()));
    const float divisor = lane(unit, vuFt(), int(vuFtf()));
    if (divisor == 0.0f) {
        u32 status = unit.CCR[VU_STATUS] & ~(VU_STATUS_I | VU_STATUS_D);
        status |= dividend == 0.0f ? VU_STATUS_I : VU_STATUS_D;
        unit.CCR[VU_STATUS] = status;
    } else {
        setControlFloat(unit, VU_Q, dividend / divisor);
    }
    VectorUnitUpdateStatusDivide(unit);
}

void VuOpSqrt(VectorUnitRegisters& unit) {
    setControlFloat(unit, VU_Q, rootOfMagnitude(unit, lane(unit, vuFt(), int(vuFtf()))));
    VectorUnitUpdateStatusDivide(unit);
}

void VuOpRsqrt(VectorUnitRegisters& unit) {
    const float root = rootOfMagnitude(unit, lane(unit, vuFt(), int(vuFtf())));
    setControlFloat(unit, VU_Q, lane(unit, vuFs(), int(vuFsf())) / root);
    VectorUnitUpdateStatusDivide(unit);
}

void VuOpClip(VectorUnitRegisters& unit) {
    const u32 fs = vuFs();
    const float w = std::fabs(lane(unit, vuFt(), 3));
    u32 judgement = 0;
    for (int i = 0; i < 3; ++i) {
        const float value = lane(unit, fs, i);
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
