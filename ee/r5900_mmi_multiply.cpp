// Multimedia multiply and divide: the scalar multiply-adds of both pipelines,
// the parallel word and halfword multiplies, multiply-adds and divides, and
// the moves between HI/LO and the general registers.
#include "ee/r5900_mmi_lanes.h"
#include "ee/r5900_word_divide.h"

using namespace mmi;

namespace {

// Doubleword i of HI and LO (pipeline 0 for i = 0, pipeline 1 for i = 1) as
// the 64-bit accumulator the multiply-adds extend: HI word above LO word.
u64 accumulator(int pipeline) {
    return (u64(MipsCpu.HI.UW[2 * pipeline]) << 32) | MipsCpu.LO.UW[2 * pipeline];
}

// LO gets the low word and HI the high word of the 64-bit value, each written
// sign-extended into the pipeline's doubleword.
void storeAccumulator(int pipeline, u64 value) {
    MipsCpu.LO.UD[pipeline] = signExtend32(u32(value));
    MipsCpu.HI.UD[pipeline] = signExtend32(u32(value >> 32));
}

// The scalar multiply-adds: HI/LO of one pipeline plus the product of the low
// words; rd gets the new LO.
void multiplyAdd(int pipeline, u64 product) {
    storeAccumulator(pipeline, accumulator(pipeline) + product);
    setGpr(rd(), MipsCpu.LO.UD[pipeline]);
    MipsCpu.PC += 4;
}

u64 signedProduct(u32 a, u32 b) { return u64(s64(s32(a)) * s64(s32(b))); }
u64 unsignedProduct(u32 a, u32 b) { return u64(a) * u64(b); }

// The parallel word forms work on words 0 and 2, one per pipeline; rd's
// doublewords get the full 64-bit results.
template <class Combine>
void parallelWordMultiply(Combine combine) {
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    Reg128 d;
    for (int i = 0; i < 2; ++i) {
        const u64 result = combine(i, s.UW[2 * i], t.UW[2 * i]);
        storeAccumulator(i, result);
        d.UD[i] = result;
    }
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}

// Quotient to LO, remainder to HI, each sign-extended into the pipeline's
// doubleword.
void storeDivision(int pipeline, WordDivision division) {
    MipsCpu.LO.UD[pipeline] = signExtend32(division.quotient);
    MipsCpu.HI.UD[pipeline] = signExtend32(division.remainder);
}

// Where the eight halfword products of PMULTH and its kin accumulate:
// products 0,1 in LO words 0,1; 2,3 in HI words 0,1; 4,5 in LO words 2,3;
// 6,7 in HI words 2,3.
u32& halfwordProductHome(int i) {
    Reg128& reg = (i & 2) ? MipsCpu.HI : MipsCpu.LO;
    return reg.UW[(i & 1) | ((i & 4) >> 1)];
}

// rd's words are LO.w0, HI.w0, LO.w2, HI.w2 after the halfword forms.
void finishHalfwordForm() {
    Reg128 d;
    d.UW[0] = MipsCpu.LO.UW[0];
    d.UW[1] = MipsCpu.HI.UW[0];
    d.UW[2] = MipsCpu.LO.UW[2];
    d.UW[3] = MipsCpu.HI.UW[2];
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}

template <class Combine>
void parallelHalfwordMultiply(Combine combine) {
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    for (int i = 0; i < 8; ++i) {
        u32& home = halfwordProductHome(i);
        home = u32(combine(s32(home), s32(s.SH[i]) * s32(t.SH[i])));
    }
    finishHalfwordForm();
}

// PHMADH and PHMSBH: each word of the result pairs the products of one
// halfword pair, odd with even. Results land in LO.w0, HI.w0, LO.w2, HI.w2;
// the other words of HI and LO are left as they were.
template <class Combine>
void horizontalHalfwordMultiply(Combine combine) {
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    for (int i = 0; i < 4; ++i) {
        const s32 odd = s32(s.SH[2 * i + 1]) * s32(t.SH[2 * i + 1]);
        const s32 even = s32(s.SH[2 * i]) * s32(t.SH[2 * i]);
        halfwordProductHome(2 * i) = u32(combine(odd, even));
    }
    finishHalfwordForm();
}

// Formats of PMFHL and PMTHL in the sa field.
constexpr u32 FORMAT_LW = 0, FORMAT_UW = 1, FORMAT_SLW = 2, FORMAT_LH = 3, FORMAT_SH = 4;

}  // namespace

void MADDU() {
    if (debug_op) traceRdRsRt("maddu");
    multiplyAdd(0, unsignedProduct(MipsCpu.GPR[rs()].UW[0], MipsCpu.GPR[rt()].UW[0]));
}

void MADD1() {
    if (debug_op) traceRdRsRt("madd1");
    multiplyAdd(1, signedProduct(MipsCpu.GPR[rs()].UW[0], MipsCpu.GPR[rt()].UW[0]));
}

void MADDU1() {
    if (debug_op) traceRdRsRt("maddu1");
    multiplyAdd(1, unsignedProduct(MipsCpu.GPR[rs()].UW[0], MipsCpu.GPR[rt()].UW[0]));
}

void MULTU1() {
    if (debug_op) traceRdRsRt("multu1");
    storeAccumulator(1, unsignedProduct(MipsCpu.GPR[rs()].UW[0], MipsCpu.GPR[rt()].UW[0]));
    setGpr(rd(), MipsCpu.LO.UD[1]);
    MipsCpu.PC += 4;
}

void PMULTW() {
    if (debug_op) traceRdRsRt("pmultw");
    parallelWordMultiply([](int, u32 a, u32 b) { return signedProduct(a, b); });
}

void PMULTUW() {
    if (debug_op) traceRdRsRt("pmultuw");
    parallelWordMultiply([](int, u32 a, u32 b) { return unsignedProduct(a, b); });
}

void PMADDW() {
    if (debug_op) traceRdRsRt("pmaddw");
    parallelWordMultiply([](int i, u32 a, u32 b) { return accumulator(i) + signedProduct(a, b); });
}

void PMADDUW() {
    if (debug_op) traceRdRsRt("pmadduw");
    parallelWordMultiply([](int i, u32 a, u32 b) { return accumulator(i) + unsignedProduct(a, b); });
}

void PMSUBW() {
    if (debug_op) traceRdRsRt("pmsubw");
    parallelWordMultiply([](int i, u32 a, u32 b) { return accumulator(i) - signedProduct(a, b); });
}

void PDIVW() {
    if (debug_op) traceRsRt("pdivw");
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    for (int i = 0; i < 2; ++i) storeDivision(i, SignedWordDivide(s.SW[2 * i], t.SW[2 * i]));
    MipsCpu.PC += 4;
}

void PDIVUW() {
    if (debug_op) traceRsRt("pdivuw");
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    for (int i = 0; i < 2; ++i) storeDivision(i, UnsignedWordDivide(s.UW[2 * i], t.UW[2 * i]));
    MipsCpu.PC += 4;
}

// Each word of rs divided by halfword 0 of rt: quotients to the words of LO,
// remainders to the words of HI.
void PDIVBW() {
    if (debug_op) traceRsRt("pdivbw");
    const Reg128 s = MipsCpu.GPR[rs()];
    const s32 divisor = MipsCpu.GPR[rt()].SH[0];
    for (int i = 0; i < 4; ++i) {
        const WordDivision division = SignedWordDivide(s.SW[i], divisor);
        MipsCpu.LO.UW[i] = division.quotient;
        MipsCpu.HI.UW[i] = division.remainder;
    }
    MipsCpu.PC += 4;
}

void PMULTH() {
    if (debug_op) traceRdRsRt("pmulth");
    parallelHalfwordMultiply([](s32, s32 product) { return product; });
}

void PMADDH() {
    if (debug_op) traceRdRsRt("pmaddh");
    parallelHalfwordMultiply([](s32 old, s32 product) { return u32(old) + u32(product); });
}

void PMSUBH() {
    if (debug_op) traceRdRsRt("pmsubh");
    parallelHalfwordMultiply([](s32 old, s32 product) { return u32(old) - u32(product); });
}

void PHMADH() {
    if (debug_op) traceRdRsRt("phmadh");
    horizontalHalfwordMultiply([](s32 odd, s32 even) { return u32(odd) + u32(even); });
}

void PHMSBH() {
    if (debug_op) traceRdRsRt("phmsbh");
    horizontalHalfwordMultiply([](s32 odd, s32 even) { return u32(odd) - u32(even); });
}

void PMFHI() {
    if (debug_op) traceRd("pmfhi");
    setGpr128(rd(), MipsCpu.HI);
    MipsCpu.PC += 4;
}

void PMFLO() {
    if (debug_op) traceRd("pmflo");
    setGpr128(rd(), MipsCpu.LO);
    MipsCpu.PC += 4;
}

void PMTHI() {
    if (debug_op) traceRs("pmthi");
    MipsCpu.HI = MipsCpu.GPR[rs()];
    MipsCpu.PC += 4;
}

void PMTLO() {
    if (debug_op) traceRs("pmtlo");
    MipsCpu.LO = MipsCpu.GPR[rs()];
    MipsCpu.PC += 4;
}

// Formats 5-31 are not assigned and pause like an empty slot.
void PMFHL() {
    static const char* const mnemonics[5] = {"pmfhl.lw", "pmfhl.uw", "pmfhl.slw", "pmfhl.lh", "pmfhl.sh"};
    const u32 format = sa();
    if (format > FORMAT_SH) {
        NotImplemented();
        return;
    }
    if (debug_op) traceRd(mnemonics[format]);
    const Reg128 hi = MipsCpu.HI, lo = MipsCpu.LO;
    Reg128 d;
    switch (format) {
    case FORMAT_LW:
    case FORMAT_UW:
        for (int i = 0; i < 2; ++i) {
            d.UW[2 * i] = lo.UW[2 * i + format];
            d.UW[2 * i + 1] = hi.UW[2 * i + format];
        }
        break;
    case FORMAT_SLW:
        for (int i = 0; i < 2; ++i) {
            const s64 joined = s64((u64(hi.UW[2 * i]) << 32) | lo.UW[2 * i]);
            d.SD[i] = saturate<s32>(joined);
        }
        break;
    case FORMAT_LH:
        for (int i = 0; i < 2; ++i) {
            d.UH[4 * i + 0] = lo.UH[4 * i + 0];
            d.UH[4 * i + 1] = lo.UH[4 * i + 2];
            d.UH[4 * i + 2] = hi.UH[4 * i + 0];
            d.UH[4 * i + 3] = hi.UH[4 * i + 2];
        }
        break;
    default:  // FORMAT_SH
        for (int i = 0; i < 2; ++i) {
            d.SH[4 * i + 0] = saturate<s16>(lo.SW[2 * i]);
            d.SH[4 * i + 1] = saturate<s16>(lo.SW[2 * i + 1]);
            d.SH[4 * i + 2] = saturate<s16>(hi.SW[2 * i]);
            d.SH[4 * i + 3] = saturate<s16>(hi.SW[2 * i + 1]);
        }
        break;
    }
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}

// Only the LW format is assigned: words 0 and 2 of LO and HI are loaded from
// rs, the other words keep their values.
void PMTHL() {
    if (sa() != FORMAT_LW) {
        NotImplemented();
        return;
    }
    if (debug_op) traceRs("pmthl.lw");
    const Reg128 s = MipsCpu.GPR[rs()];
    MipsCpu.LO.UW[0] = s.UW[0];
    MipsCpu.HI.UW[0] = s.UW[1];
    MipsCpu.LO.UW[2] = s.UW[2];
    MipsCpu.HI.UW[2] = s.UW[3];
    MipsCpu.PC += 4;
}
