// Multimedia arithmetic: the second multiply/divide pipeline, MADD, PLZCW
// and the parallel adds, subtracts and compares.
#include <bit>

#include "base/debug_switches.h"
#include "ee/r5900_int_trace.h"
#include "ee/r5900_mmi.h"
#include "ee/r5900_word_divide.h"

namespace {

const char* nameRd() { return debug_r5900_reg[rd()]; }
const char* nameRs() { return debug_r5900_reg[rs()]; }
const char* nameRt() { return debug_r5900_reg[rt()]; }

// The low word of a register as signed, the operand of the scalar multiplies and divides here.
s32 wordLane0(u32 index) { return MipsCpu.GPR[index].SW[0]; }

// Bits below the sign bit that repeat it, up to the first that differs.
u32 leadingSignCopies(u32 word) {
    // Inverting a negative word turns its sign copies into leading zeros, and the sign bit itself
    // is subtracted. 0xFFFF0000 folds to 0x0000FFFF, which has 16 leading zeros, so the result is
    // 15; 0 and 0xFFFFFFFF both give 31.
    const u32 folded = (word & 0x80000000) ? ~word : word;
    return u32(std::countl_zero(folded)) - 1;
}

}  // namespace

void MADD() {
    if (debug_op) FormatTrace("%8.8llx: madd %s,%s,%s", tracePc(), nameRd(), nameRs(), nameRt());
    // The 64-bit accumulator is built from the low words of pipeline 0's HI and LO, with HI above
    // LO.
    const u64 acc = (u64(u32(MipsCpu.HI.UD[0])) << 32) | u32(MipsCpu.LO.UD[0]);
    // The signed product is converted to u64, so the add wraps mod 2^64 and a negative product
    // subtracts.
    const u64 sum = acc + u64(s64(wordLane0(rs())) * s64(wordLane0(rt())));
    MipsCpu.LO.UD[0] = signExtend32(u32(sum));
    MipsCpu.HI.UD[0] = signExtend32(u32(sum >> 32));
    // rd receives the same sign-extended new LO that LO itself holds.
    setGpr(rd(), MipsCpu.LO.UD[0]);
    MipsCpu.PC += 4;
}

// PLZCW writes no trace line. Each of rs's two low words is counted separately, and word 1's count
// goes to the upper half of the result.
void PLZCW() {
    const Reg128& source = MipsCpu.GPR[rs()];
    const u64 counts = (u64(leadingSignCopies(source.UW[1])) << 32) | leadingSignCopies(source.UW[0]);
    setGpr(rd(), counts);
    MipsCpu.PC += 4;
}

// Doubleword 1 of HI and LO belongs to pipeline 1; pipeline 0 keeps doubleword 0.
void MFHI1() {
    if (debug_op) FormatTrace("%8.8llx: mfhi1 %s", tracePc(), nameRd());
    setGpr(rd(), MipsCpu.HI.UD[1]);
    MipsCpu.PC += 4;
}

void MFLO1() {
    if (debug_op) FormatTrace("%8.8llx: mflo1 %s", tracePc(), nameRd());
    setGpr(rd(), MipsCpu.LO.UD[1]);
    MipsCpu.PC += 4;
}

void MTHI1() {
    if (debug_op) FormatTrace("%8.8llx: mthi1 %s", tracePc(), nameRs());
    MipsCpu.HI.UD[1] = gpr(rs());
    MipsCpu.PC += 4;
}

void MTLO1() {
    if (debug_op) FormatTrace("%8.8llx: mtlo1 %s", tracePc(), nameRs());
    MipsCpu.LO.UD[1] = gpr(rs());
    MipsCpu.PC += 4;
}

namespace {

// Pipeline 1 writes its halves sign-extended, as pipeline 0 does.
void storePipeline1(u64 lo, u64 hi) {
    MipsCpu.LO.UD[1] = signExtend32(u32(lo));
    MipsCpu.HI.UD[1] = signExtend32(u32(hi));
}

}  // namespace

void MULT1() {
    if (debug_op) FormatTrace("%8.8llx: mult1 %s,%s,%s", tracePc(), nameRd(), nameRs(), nameRt());
    // This is the full signed 64-bit product; storePipeline1 splits it, sending the low word to LO
    // and the high word to HI.
    const u64 product = u64(s64(wordLane0(rs())) * s64(wordLane0(rt())));
    storePipeline1(product, product >> 32);
    // rd gets the sign-extended low word of the product.
    setGpr(rd(), MipsCpu.LO.UD[1]);
    MipsCpu.PC += 4;
}

void DIV1() {
    if (debug_op) FormatTrace("%8.8llx: div1 %s,%s", tracePc(), nameRs(), nameRt());
    const WordDivision division = SignedWordDivide(wordLane0(rs()), wordLane0(rt()));
    // The quotient goes to LO and the remainder to HI of pipeline 1, each sign-extended.
    storePipeline1(division.quotient, division.remainder);
    MipsCpu.PC += 4;
}

void DIVU1() {
    if (debug_op) FormatTrace("%8.8llx: divu1 %s,%s", tracePc(), nameRs(), nameRt());
    // The unsigned form reads the low words as u32.
    const WordDivision division = UnsignedWordDivide(MipsCpu.GPR[rs()].UW[0], MipsCpu.GPR[rt()].UW[0]);
    storePipeline1(division.quotient, division.remainder);
    MipsCpu.PC += 4;
}

// Parallel lane operations: both sources are copied before any lane of the
// destination is written, so rd may name rs or rt.

void PSUBW() {
    // PSUBW writes no trace line, and each word wraps mod 2^32.
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    Reg128 d;
    for (int i = 0; i < 4; ++i) d.UW[i] = s.UW[i] - t.UW[i];
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}

void PSUBB() {
    if (debug_op) FormatTrace("%8.8llx: psubb %s,%s,%s,", tracePc(), nameRd(), nameRs(), nameRt());
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    Reg128 d;
    for (int i = 0; i < 16; ++i) d.UB[i] = u8(s.UB[i] - t.UB[i]);
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}

void PCEQB() {
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    Reg128 d;
    // Each byte lane becomes 0xFF when equal and 0x00 otherwise; PCEQB writes no trace line.
    for (int i = 0; i < 16; ++i) d.UB[i] = s.UB[i] == t.UB[i] ? 0xFF : 0x00;
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}

void PADDUW() {
    if (debug_op) FormatTrace("%8.8llx: padduw %s,%s,%s,", tracePc(), nameRd(), nameRs(), nameRt());
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    Reg128 d;
    for (int i = 0; i < 4; ++i) {
        // The sum is taken in 64 bits so the carry shows: 0xFFFFFFFF + 2 = 0x100000001, which
        // clamps to 0xFFFFFFFF.
        const u64 sum = u64(s.UW[i]) + t.UW[i];
        d.UW[i] = sum > 0xFFFFFFFF ? 0xFFFFFFFF : u32(sum);
    }
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}

void PADDUB() {
    if (debug_op) FormatTrace("%8.8llx: paddub %s,%s,%s,", tracePc(), nameRd(), nameRs(), nameRt());
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    Reg128 d;
    for (int i = 0; i < 16; ++i) {
        // 0xF0 + 0x20 = 0x110 exceeds 0xFF and clamps to 0xFF.
        const u32 sum = u32(s.UB[i]) + t.UB[i];
        d.UB[i] = sum > 0xFF ? 0xFF : u8(sum);
    }
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}
