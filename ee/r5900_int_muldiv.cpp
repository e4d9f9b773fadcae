// Multiply, divide and the HI/LO moves of the first pipeline (the low 64 bits
// of HI and LO). Results are 32-bit halves written sign-extended.
#include "ee/r5900_int_trace.h"
#include "ee/r5900_word_divide.h"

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

void storeQuotient(WordDivision division) {
    MipsCpu.LO.UD[0] = signExtend32(division.quotient);
    MipsCpu.HI.UD[0] = signExtend32(division.remainder);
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

void DIV() {
    if (debug_op) FormatTrace("%8.8llx: div %s,%s", tracePc(), regName(rs()), regName(rt()));
    storeQuotient(SignedWordDivide(s32(rsLow()), s32(rtLow())));
    next();
}

void DIVU() {
    if (debug_op) FormatTrace("%8.8llx: divu %s,%s", tracePc(), regName(rs()), regName(rt()));
    storeQuotient(UnsignedWordDivide(rsLow(), rtLow()));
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
