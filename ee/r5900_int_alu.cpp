// Integer arithmetic, logic, comparisons and shifts. Nothing traps: 32-bit
// results wrap and are written sign-extended, 64-bit results wrap.
#include "ee/r5900_int_trace.h"

namespace {

// rsValue and rtValue give the full 64-bit register; rsLow and rtLow keep only its low word, for
// the 32-bit forms, whose results are then widened with signExtend32. The upper 32 bits of a
// source never reach a 32-bit result.
u64 rsValue() { return gpr(rs()); }
u64 rtValue() { return gpr(rt()); }
u32 rsLow() { return u32(gpr(rs())); }
u32 rtLow() { return u32(gpr(rt())); }

// Each handler here calls this last, after its destination is written, so PC still names the
// current instruction while the handler runs and the trace prints it.
void next() { MipsCpu.PC += 4; }

}  // namespace

// ---- Three-register arithmetic and logic ----

void ADD() {
    if (debug_op) FormatTrace("%8.8lx: add\t%s,%s,%s", tracePcLong(), regName(rd()), regName(rt()), regName(rs()));
    // The add wraps in 32 bits before widening: low words 0x7FFFFFFF and 1 give 0x80000000, stored
    // as 0xFFFFFFFF80000000.
    setGpr(rd(), signExtend32(rsLow() + rtLow()));
    next();
}

void ADDU() {
    if (debug_op) FormatTrace("%8.8llx: addu %s,%s,%s", tracePc(), regName(rd()), regName(rt()), regName(rs()));
    setGpr(rd(), signExtend32(rsLow() + rtLow()));
    next();
}

void SUB() {
    if (debug_op) FormatTrace("%8.8llx: sub\t%s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    // 0 minus 1 wraps to 0xFFFFFFFF in the low word, then widens to 0xFFFFFFFFFFFFFFFF.
    setGpr(rd(), signExtend32(rsLow() - rtLow()));
    next();
}

void SUBU() {
    if (debug_op) FormatTrace("%8.8llx: subu %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    setGpr(rd(), signExtend32(rsLow() - rtLow()));
    next();
}

void DADD() {
    if (debug_op) FormatTrace("%8.8llx: dadd %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    // The full 64-bit sum wraps modulo 2^64, so no widening step is needed.
    setGpr(rd(), rsValue() + rtValue());
    next();
}

void DADDU() {
    if (debug_op) FormatTrace("%8.8llx: daddu %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    setGpr(rd(), rsValue() + rtValue());
    next();
}

void DSUB() {
    setGpr(rd(), rsValue() - rtValue());
    next();
}

void DSUBU() {
    if (debug_op) FormatTrace("%8.8llx: dsubu %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    setGpr(rd(), rsValue() - rtValue());
    next();
}

void AND() {
    if (debug_op) FormatTrace("%8.8llx: and\t%s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    setGpr(rd(), rsValue() & rtValue());
    next();
}

void OR() {
    if (debug_op) FormatTrace("%8.8llx: or %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    setGpr(rd(), rsValue() | rtValue());
    next();
}

void XOR() {
    if (debug_op) FormatTrace("%8.8llx: xor %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    setGpr(rd(), rsValue() ^ rtValue());
    next();
}

void NOR() {
    if (debug_op) FormatTrace("%8.8llx: nor %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    // With both sources register 0, the result is all ones.
    setGpr(rd(), ~(rsValue() | rtValue()));
    next();
}

void SLT() {
    if (debug_op) FormatTrace("%8.8llx: slt %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    // The signed comparison uses all 64 bits: rs = 0xFFFFFFFFFFFFFFFF (-1) and rt = 0 give 1 here,
    // while SLTU below gives 0 for the same pair.
    setGpr(rd(), s64(rsValue()) < s64(rtValue()) ? 1 : 0);
    next();
}

void SLTU() {
    if (debug_op) FormatTrace("%8.8llx: sltu %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    setGpr(rd(), rsValue() < rtValue() ? 1 : 0);
    next();
}

void MOVZ() {
    if (debug_op) FormatTrace("%8.8llx: movz %s,%s,%s", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    // When the condition fails, rd keeps its old value; setGpr ignores rd = 0 in either case.
    if (rtValue() == 0) setGpr(rd(), rsValue());
    next();
}

void MOVN() {
    if (debug_op) FormatTrace("%8.8llx: movn %s,%s,%s ", tracePc(), regName(rd()), regName(rs()), regName(rt()));
    if (rtValue() != 0) setGpr(rd(), rsValue());
    next();
}

// ---- Immediate forms ----

void ADDI() {
    if (debug_op) FormatTrace("%8.8lx: addi %s,%s,%4llx", tracePcLong(), regName(rt()), regName(rs()), traceHex(imm()));
    // u32(simm()) keeps the sign-extended low word: imm 0xFFFF becomes 0xFFFFFFFF, so rs = 5 gives
    // 4.
    setGpr(rt(), signExtend32(rsLow() + u32(simm())));
    next();
}

void ADDIU() {
    if (debug_op) {
        FormatTrace("%8.8lx: addiu %s,%s,%4llx",
                    tracePcLong(), regName(rt()), regName(rs()), traceHex(imm()));
    }
    setGpr(rt(), signExtend32(rsLow() + u32(simm())));
    next();
}

void DADDIU() {
    if (debug_op) FormatTrace("%8.8llx: daddiu %s,%s,%4llx", tracePc(), regName(rt()), regName(rs()), traceHex(imm()));
    // simm() is already sign-extended to 64 bits, so a negative immediate subtracts from the full
    // value: imm 0xFFF0 adds -16.
    setGpr(rt(), rsValue() + simm());
    next();
}

// The overflow exception is not emulated: DADDI wraps like DADDIU.
void DADDI() {
    if (debug_op) FormatTrace("%8.8llx: daddi %s,%s,%4llx", tracePc(), regName(rt()), regName(rs()), traceHex(imm()));
    setGpr(rt(), rsValue() + simm());
    next();
}

void ANDI() {
    if (debug_op) FormatTrace("%8.8llx: andi %s,%s,%4llx", tracePc(), regName(rt()), regName(rs()), traceHex(imm()));
    // The logical immediates zero-extend instead, so ANDI with 0xFFFF clears bits 16 to 63.
    setGpr(rt(), rsValue() & zimm());
    next();
}

void ORI() {
    if (debug_op) FormatTrace("%8.8llx: ori\t%s,%s,%4llx", tracePc(), regName(rt()), regName(rs()), traceHex(imm()));
    setGpr(rt(), rsValue() | zimm());
    next();
}

void XORI() {
    if (debug_op) FormatTrace("%8.8llx: xori %s,%s,%4llx", tracePc(), regName(rt()), regName(rs()), traceHex(imm()));
    setGpr(rt(), rsValue() ^ zimm());
    next();
}

void LUI() {
    if (debug_op) FormatTrace("%8.8llx: lui %s,%4llx", tracePc(), regName(rt()), traceHex(imm()));
    // imm 0x8000 becomes 0x80000000 after the shift and is stored as 0xFFFFFFFF80000000, with the
    // low 16 bits zero.
    setGpr(rt(), signExtend32(imm() << 16));
    next();
}

void SLTI() {
    if (debug_op) FormatTrace("%8.8llx: slti %s,%s,%4llx", tracePc(), regName(rt()), regName(rs()), traceHex(imm()));
    // imm 0x8000 counts as -32768 here, and rs is read as signed over all 64 bits.
    setGpr(rt(), s64(rsValue()) < s64(simm()) ? 1 : 0);
    next();
}

// The immediate is sign-extended, then compared unsigned: 0xFFFF is the
// largest value but one.
void SLTIU() {
    if (debug_op) FormatTrace("%8.8llx: sltiu %s,%s,%8llx", tracePc(), regName(rt()), regName(rs()), traceHex(imm()));
    setGpr(rt(), rsValue() < simm() ? 1 : 0);
    next();
}

// ---- Shifts: 32-bit forms work on the low word and sign-extend ----

void SLL() {
    if (debug_op) FormatTrace("%8.8llx: sll %s,%s,%ld", tracePc(), regName(rd()), regName(rt()), long(sa()));
    // sa is a 5-bit field (0 to 31), so the shift always stays below the word width. A low word of
    // 0x40000000 with sa = 1 becomes 0x80000000 and widens to negative.
    setGpr(rd(), signExtend32(rtLow() << sa()));
    next();
}

void SRL() {
    if (debug_op) FormatTrace("%8.8llx: srl %s,%s,%ld", tracePc(), regName(rd()), regName(rt()), long(sa()));
    // The shift is logical inside the word, and the widening comes after it. With sa = 0, a low
    // word of 0x80000000 still stores a negative value; with sa of 1 or more, bit 31 is clear and
    // the result is positive.
    setGpr(rd(), signExtend32(rtLow() >> sa()));
    next();
}

void SRA() {
    if (debug_op) FormatTrace("%8.8llx: sra %s,%s,%ld", tracePc(), regName(rd()), regName(rt()), long(sa()));
    // The s32 cast makes the shift copy bit 31 into the vacated bits.
    setGpr(rd(), signExtend32(u32(s32(rtLow()) >> sa())));
    next();
}

void SLLV() {
    if (debug_op) FormatTrace("%8.8llx: sllv %s,%s,%s", tracePc(), regName(rd()), regName(rt()), regName(rs()));
    // The variable forms use only the low 5 bits of rs: rs = 33 shifts by 1.
    setGpr(rd(), signExtend32(rtLow() << (rsLow() & 31)));
    next();
}

void SRLV() {
    if (debug_op) FormatTrace("%8.8llx: srlv %s,%s,%s", tracePc(), regName(rd()), regName(rt()), regName(rs()));
    setGpr(rd(), signExtend32(rtLow() >> (rsLow() & 31)));
    next();
}

void SRAV() {
    if (debug_op) FormatTrace("%8.8llx: srav %s,%s,%s", tracePc(), regName(rd()), regName(rt()), regName(rs()));
    setGpr(rd(), signExtend32(u32(s32(rtLow()) >> (rsLow() & 31))));
    next();
}

void DSLL() {
    if (debug_op) FormatTrace("%8.8llx: dsll %s,%s,%4lx", tracePc(), regName(rd()), regName(rt()), traceHexLong(sa()));
    // The plain doubleword shifts cover counts 0 to 31; the *32 forms below cover 32 to 63.
    setGpr(rd(), rtValue() << sa());
    next();
}

void DSRL() {
    if (debug_op) FormatTrace("%8.8llx: dsrl %s,%s,%4lx", tracePc(), regName(rd()), regName(rt()), traceHexLong(sa()));
    setGpr(rd(), rtValue() >> sa());
    next();
}

void DSRA() {
    if (debug_op) FormatTrace("%8.8llx: dsra %s,%s,%ld", tracePc(), regName(rd()), regName(rt()), long(sa()));
    // The shift is done on the signed value, so bit 63 fills the top bits before the result is
    // stored back as unsigned.
    setGpr(rd(), u64(s64(rtValue()) >> sa()));
    next();
}

void DSLL32() {
    if (debug_op) {
        FormatTrace("%8.8llx: dsll32 %s,%s,%4lx",
                    tracePc(), regName(rd()), regName(rt()), traceHexLong(sa()));
    }
    // sa + 32 ranges from 32 to 63, so the shift is always below 64. With sa = 0, DSRL32 moves the
    // high word into the low word and fills the top with zeros.
    setGpr(rd(), rtValue() << (sa() + 32));
    next();
}

void DSRL32() {
    if (debug_op) {
        FormatTrace("%8.8llx: dsrl32 %s,%s,%4lx",
                    tracePc(), regName(rd()), regName(rt()), traceHexLong(sa()));
    }
    setGpr(rd(), rtValue() >> (sa() + 32));
    next();
}

void DSRA32() {
    if (debug_op) {
        FormatTrace("%8.8llx: dsra32 %s,%s,%4lx",
                    tracePc(), regName(rd()), regName(rt()), traceHexLong(sa()));
    }
    setGpr(rd(), u64(s64(rtValue()) >> (sa() + 32)));
    next();
}

void DSLLV() {
    if (debug_op) FormatTrace("%8.8llx: dsllv %s,%s,%s", tracePc(), regName(rd()), regName(rt()), regName(rs()));
    // The mask 63 keeps the count below 64: rs = 64 shifts by 0 and leaves rt unchanged.
    setGpr(rd(), rtValue() << (rsValue() & 63));
    next();
}

void DSRLV() {
    if (debug_op) FormatTrace("%8.8llx: dsrlv %s,%s,%s", tracePc(), regName(rd()), regName(rt()), regName(rs()));
    setGpr(rd(), rtValue() >> (rsValue() & 63));
    next();
}

void DSRAV() {
    if (debug_op) FormatTrace("%8.8llx: dsrav %s,%s,%s", tracePc(), regName(rd()), regName(rt()), regName(rs()));
    // Like DSRA, but the count comes from the low 6 bits of rs.
    setGpr(rd(), u64(s64(rtValue()) >> (rsValue() & 63)));
    next();
}
