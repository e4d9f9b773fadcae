// FPU single-precision arithmetic, compares and conversions, in the
// console's own number format (no infinities or NaNs, rounding toward zero).
#include "base/debug_switches.h"
#include "ee/ps2_float.h"
#include "ee/r5900_cop1.h"
#include "ee/r5900_int_trace.h"

namespace {

// Largest biased exponent of a magnitude below 2^31, which fits a signed word.
constexpr u32 LARGEST_WORD_EXPONENT = 157;

const char* fd() { return debug_r5900_cop1_reg[fpuFd()]; }
const char* fs() { return debug_r5900_cop1_reg[fpuFs()]; }
const char* ft() { return debug_r5900_cop1_reg[fpuFt()]; }

// Registers as bit patterns, through their views.
u32 fsBits() { return *MipsCpu.FPRPtr[fpuFs()]; }
u32 ftBits() { return *MipsCpu.FPRPtr[fpuFt()]; }
u32 accBits() { return *MipsCpu.ACCPtr; }
void setFd(Ps2FloatResult result) { *MipsCpu.FPRPtr[fpuFd()] = result.bits; }
void setFdBits(u32 bits) { *MipsCpu.FPRPtr[fpuFd()] = bits; }
void setAcc(Ps2FloatResult result) { *MipsCpu.ACCPtr = result.bits; }

// A division by zero (denormals are zeros), whatever the dividend, gives the
// largest magnitude with the sign of the operands' product; so does RSQRT of
// zero, with ft's sign.
Ps2FloatResult divideOrClamp(u32 dividend, u32 divisor, u32 signOfDivisor) {
    if (((divisor >> 23) & 0xFF) == 0) {
        return {((dividend ^ signOfDivisor) & PS2_FLOAT_SIGN) | PS2_FLOAT_MAGNITUDE, false, false};
    }
    return Ps2FloatDiv(dividend, divisor);
}

// MAX and MIN order the words as sign and magnitude, as the console does:
// -0 lies below +0 and every pattern, exponent 255 included, has its place.
s64 orderKey(u32 bits) {
    const s64 magnitude = bits & PS2_FLOAT_MAGNITUDE;
    return (bits & PS2_FLOAT_SIGN) ? -magnitude - 1 : magnitude;
}

void setCondition(bool condition) {
    if (condition) {
        MipsCpu.FCR[31] |= FCR31_CONDITION;
    } else {
        MipsCpu.FCR[31] &= ~FCR31_CONDITION;
    }
}

}  // namespace

void ADD_S() {
    if (debug_op) FormatTrace("%8.8llx: add_s %s,%s,%s", tracePc(), fd(), fs(), ft());
    setFd(Ps2FloatAlignedAdd(fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

// Deliberate: the only trace line of this family that ends in a line feed.
void SUB_S() {
    if (debug_op) FormatTrace("%8.8llx: sub_s %s,%s,%s\n", tracePc(), fd(), fs(), ft());
    setFd(Ps2FloatAlignedSub(fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

void MUL_S() {
    if (debug_op) FormatTrace("%8.8llx: mul_s %s,%s,%s", tracePc(), fd(), fs(), ft());
    setFd(Ps2FloatMul(fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

void DIV_S() {
    if (debug_op) FormatTrace("%8.8llx: div_s %s,%s,%s", tracePc(), fd(), fs(), ft());
    setFd(divideOrClamp(fsBits(), ftBits(), ftBits()));
    MipsCpu.PC += 4;
}

// Reads ft, as the console does. Deliberate: the trace names ft before fd (here and in RSQRT_S).
void SQRT_S() {
    if (debug_op) FormatTrace("%8.8llx: sqrt_s %s,%s", tracePc(), ft(), fd());
    setFd(Ps2FloatSqrtOfMagnitude(ftBits()));
    MipsCpu.PC += 4;
}

void ABS_S() {
    if (debug_op) FormatTrace("%8.8llx: abs_s %s,%s", tracePc(), fd(), fs());
    setFdBits(fsBits() & PS2_FLOAT_MAGNITUDE);
    MipsCpu.PC += 4;
}

void MOV_S() {
    if (debug_op) FormatTrace("%8.8llx: mov_s %s,%s", tracePc(), fd(), fs());
    *MipsCpu.FPRPtr[fpuFd()] = *MipsCpu.FPRPtr[fpuFs()];
    MipsCpu.PC += 4;
}

void NEG_S() {
    if (debug_op) FormatTrace("%8.8llx: neg_s %s,%s", tracePc(), fd(), fs());
    setFdBits(fsBits() ^ PS2_FLOAT_SIGN);
    MipsCpu.PC += 4;
}

void RSQRT_S() {
    if (debug_op) FormatTrace("%8.8llx: rsqrt_s %s,%s", tracePc(), ft(), fd());
    const u32 root = Ps2FloatSqrtOfMagnitude(ftBits()).bits;
    setFd(divideOrClamp(fsBits(), root, ftBits()));
    MipsCpu.PC += 4;
}

void ADDA_S() {
    if (debug_op) FormatTrace("%8.8llx: adda_s %s,%s", tracePc(), fs(), ft());
    setAcc(Ps2FloatAlignedAdd(fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

void MULA_S() {
    if (debug_op) FormatTrace("%8.8llx: mula_s %s,%s", tracePc(), fs(), ft());
    setAcc(Ps2FloatMul(fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

// The multiply-add family adds the product as the multiplier leaves it
// (truncated, not yet clamped) through the aligning adder.
void MADD_S() {
    if (debug_op) FormatTrace("%8.8llx: madd_s %s,%s,%s", tracePc(), fd(), fs(), ft());
    setFd(Ps2FloatAlignedMulAdd(accBits(), fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

void MSUB_S() {
    if (debug_op) FormatTrace("%8.8llx: msub_s %s,%s,%s", tracePc(), fd(), fs(), ft());
    setFd(Ps2FloatAlignedMulSub(accBits(), fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

// Deliberate: no trace line (MAX_S neither).
void MADDA_S() {
    setAcc(Ps2FloatAlignedMulAdd(accBits(), fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

void MSUBA_S() {
    if (debug_op) FormatTrace("%8.8llx: msuba_s %s,%s,%s", tracePc(), fd(), fs(), ft());
    setAcc(Ps2FloatAlignedMulSub(accBits(), fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

// Truncates toward zero; magnitudes of 2^31 and more, exponent 255 included,
// saturate by their sign bit.
void CVT_W_S() {
    if (debug_op) FormatTrace("%8.8llx: cvt_w_s\t%s, %s", tracePc(), fd(), fs());
    const u32 bits = *MipsCpu.FPRPtr[fpuFs()];
    const u32 exponent = (bits >> 23) & 0xFF;
    if (exponent <= LARGEST_WORD_EXPONENT) {
        MipsCpu.FPR[fpuFd()] = u32(s32(Ps2FloatToDouble(bits)));
    } else {
        MipsCpu.FPR[fpuFd()] = (bits & 0x80000000) ? 0x80000000 : 0x7FFFFFFF;
    }
    MipsCpu.PC += 4;
}

// Deliberate: the trace calls it cvt_w_s and names fs before fd.
void CVTS_W() {
    if (debug_op) FormatTrace("%8.8llx: cvt_w_s\t%s,%s", tracePc(), fs(), fd());
    setFd(Ps2FloatFromInt(s32(MipsCpu.FPR[fpuFs()])));
    MipsCpu.PC += 4;
}

// On equality fs is kept; -0 is below +0.
void MAX_S() {
    const u32 a = fsBits(), b = ftBits();
    setFdBits(orderKey(a) < orderKey(b) ? b : a);
    MipsCpu.PC += 4;
}

void MIN_S() {
    if (debug_op) FormatTrace("%8.8llx: min_s %s,%s,%s", tracePc(), fd(), fs(), ft());
    const u32 a = fsBits(), b = ftBits();
    setFdBits(orderKey(b) < orderKey(a) ? b : a);
    MipsCpu.PC += 4;
}

void SUBA_S() {
    if (debug_op) FormatTrace("%8.8llx: suba_s %s,%s", tracePc(), fs(), ft());
    setAcc(Ps2FloatAlignedSub(fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

// Every value is ordered, so the compares need no NaN case.
void C_F_S() {
    if (debug_op) FormatTrace("%8.8llx: c_f_s %s,%s", tracePc(), fs(), ft());
    setCondition(false);
    MipsCpu.PC += 4;
}

void C_EQ_S() {
    if (debug_op)
        FormatTrace("%8.8llx: c_eq_s %lx,%s,%s", tracePc(), traceHexLong(compareCc(MipsCpu.Opcode)), fs(), ft());
    setCondition(Ps2FloatEqual(fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

void C_OLT_S() {
    if (debug_op) FormatTrace("%8.8llx: c_olt_s %s,%s", tracePc(), fs(), ft());
    setCondition(Ps2FloatLess(fsBits(), ftBits()));
    MipsCpu.PC += 4;
}

// Deliberate: the trace prints PC with %8.8lx, unlike its neighbours.
void C_OLE_S() {
    if (debug_op) FormatTrace("%8.8lx: c_ole_s %s,%s", tracePcLong(), fs(), ft());
    setCondition(!Ps2FloatLess(ftBits(), fsBits()));
    MipsCpu.PC += 4;
}
