// Multiply, divide and the HI/LO moves of the first pipeline (the low 64 bits
// of HI and LO). Results are 32-bit halves written sign-extended.
#include <limits>

#include "ee/r5900_int_trace.h"

namespace {

u32 rsLow() { return u32(gpr(rs())); }
u32 rtLow() { return u32(gpr(rt())); }

void next() { MipsCpu.PC += 4; }

// LO gets the low word of the product, HI the high word; the three-operand
// form then copies LO into rd.
void storeProduct(u64 product) {
    MipsCpu.LO.UD[0] = signExtend32(u32(product));
    MipsCpu.HI.UD[0] = signExtend32(u32(product >> 32));
    setGpr(rd(), MipsCpu.LO.UD[0]);
}

void storeQuotient(u32 quotient, u32 remainder) {
    MipsCpu.LO.UD[0] = signExtend32(quotient);
    MipsCpu.HI.UD[0] = signExtend32(remainder);
}

}  // namespace

void MULT() {
    if (debug_op) FormatTrace("%8.8llx: mult %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    storeProduct(u64(s64(s32(rsLow())) * s64(s32(rtLow()))));
    next();
}

void MULTU() {
    if (debug_op) FormatTrace("%8.8llx: multu %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    storeProduct(u64(rsLow()) * u64(rtLow()));
    next();
}

// A zero divisor leaves HI and LO as they were. The one quotient that does not
// fit in 32 bits (0x80000000 / -1) would fault on the host: it yields LO =
// 0x80000000 (sign-extended) and HI = 0, as the wrapped division would.
void DIV() {
    if (debug_op) FormatTrace("%8.8llx: div %s,%s", tracePc(), regName(rs()), regName(rt()));
    s32 dividend = s32(rsLow());
    s32 divisor = s32(rtLow());
    if (divisor == -1 && dividend == std::numeric_limits<s32>::min()) {
        storeQuotient(u32(dividend), 0);
    } else if (divisor != 0) {
        storeQuotient(u32(dividend / divisor), u32(dividend % divisor));
    }
    next();
}

void DIVU() {
    if (debug_op) FormatTrace("%8.8llx: divu %s,%s", tracePc(), regName(rs()), regName(rt()));
    u32 dividend = rsLow();
    u32 divisor = rtLow();
    if (divisor != 0) storeQuotient(dividend / divisor, dividend % divisor);
    next();
}

void MFHI() {
    if (debug_op) FormatTrace("%8.8llx: mhi %s", tracePc(), regName(rd()));
    setGpr(rd(), MipsCpu.HI.UD[0]);
    next();
}

void MFLO() {
    if (debug_op) FormatTrace("%8.8llx: mflo %s", tracePc(), regName(rd()));
    setGpr(rd(), MipsCpu.LO.UD[0]);
    next();
}

void MTHI() {
    if (debug_op) FormatTrace("%8.8llx: mthi %s", tracePc(), regName(rs()));
    MipsCpu.HI.UD[0] = gpr(rs());
    next();
}

void MTLO() {
    if (debug_op) FormatTrace("%8.8llx: mtlo %s", tracePc(), regName(rs()));
    MipsCpu.LO.UD[0] = gpr(rs());
    next();
}
