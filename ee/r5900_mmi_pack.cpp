// Multimedia lane rearrangements and 128-bit logic. Both sources are copied
// before the destination is written, so rd may name rs or rt.
#include "base/debug_switches.h"
#include "ee/r5900_int_trace.h"
#include "ee/r5900_mmi.h"

namespace {

// Trace names for the current word's register fields, looked up in debug_r5900_reg by the decoded
// rd, rs or rt.
const char* nameRd() { return debug_r5900_reg[rd()]; }
const char* nameRs() { return debug_r5900_reg[rs()]; }
const char* nameRt() { return debug_r5900_reg[rt()]; }

// Each returns the register by value, so a handler that stores the result holds its own copy;
// PCPYLD and PCPYUD call these inside finish's argument list, which is still evaluated before
// setGpr128 writes rd.
Reg128 sourceRs() { return MipsCpu.GPR[rs()]; }
Reg128 sourceRt() { return MipsCpu.GPR[rt()]; }

// Every handler in this file ends here: the result goes to rd through setGpr128 and PC moves to
// the next word, so none of these instructions branches.
void finish(const Reg128& result) {
    setGpr128(rd(), result);
    MipsCpu.PC += 4;
}

Reg128 words(u32 w0, u32 w1, u32 w2, u32 w3) {
    Reg128 r;
    r.UW[0] = w0;
    r.UW[1] = w1;
    r.UW[2] = w2;
    r.UW[3] = w3;
    return r;
}

Reg128 doublewords(u64 d0, u64 d1) {
    Reg128 r;
    r.UD[0] = d0;
    r.UD[1] = d1;
    return r;
}

// One 16-bit colour from a 32-bit one: five bits of each of red, green and
// blue from the top of their bytes, and alpha from the top bit.
u32 packRgba5551(u32 w) {
    // Example: 0x800818F8 gives red 0xF8>>3 = 0x1F, green 0x18>>3 = 3, blue 0x08>>3 = 1 and alpha
    // 1, so 0x1F | 0x60 | 0x400 | 0x8000 = 0x847F; the low three bits of each byte and bits 24-30
    // are lost.
    return ((w >> 3) & 0x1F) | (((w >> 11) & 0x1F) << 5) | (((w >> 19) & 0x1F) << 10) | (((w >> 31) & 1) << 15);
}

}  // namespace

// Interleaves the lower two words, with rt's in the even lanes: rd = {t0, s0, t1, s1}.
void PEXTLW() {
    if (debug_op) FormatTrace("%8.8llx: pextlw %s,%s,%s,", tracePc(), nameRd(), nameRs(), nameRt());
    const Reg128 s = sourceRs(), t = sourceRt();
    finish(words(t.UW[0], s.UW[0], t.UW[1], s.UW[1]));
}

// The same interleave for the upper words: rd = {t2, s2, t3, s3}.
void PEXTUW() {
    if (debug_op) FormatTrace("%8.8llx: pextuw %s,%s,%s,", tracePc(), nameRd(), nameRs(), nameRt());
    const Reg128 s = sourceRs(), t = sourceRt();
    finish(words(t.UW[2], s.UW[2], t.UW[3], s.UW[3]));
}

// Keeps the even words, rt's below rs's: rd = {t0, t2, s0, s2}; writes no trace even when debug_op
// is set.
void PPACW() {
    const Reg128 s = sourceRs(), t = sourceRt();
    finish(words(t.UW[0], t.UW[2], s.UW[0], s.UW[2]));
}

// Halfwords 0, 2, 4 and 6 (the low half of each word) of rt fill lanes 0-3 and those of rs fill
// lanes 4-7.
void PPACH() {
    if (debug_op) FormatTrace("%8.8llx: ppach %s,%s,%s,", tracePc(), nameRd(), nameRs(), nameRt());
    const Reg128 s = sourceRs(), t = sourceRt();
    Reg128 d;
    for (int i = 0; i < 4; ++i) {
        d.UH[i] = t.UH[2 * i];
        d.UH[4 + i] = s.UH[2 * i];
    }
    finish(d);
}

// The lower eight bytes interleaved byte by byte, with rt's byte at each even index.
void PEXTLB() {
    const Reg128 s = sourceRs(), t = sourceRt();
    Reg128 d;
    for (int i = 0; i < 8; ++i) {
        d.UB[2 * i] = t.UB[i];
        d.UB[2 * i + 1] = s.UB[i];
    }
    finish(d);
}

// The even bytes, rt's in the lower doubleword and rs's in the upper.
void PPACB() {
    if (debug_op) FormatTrace("%8.8llx: ppacb %s,%s,%s,", tracePc(), nameRd(), nameRs(), nameRt());
    const Reg128 s = sourceRs(), t = sourceRt();
    Reg128 d;
    for (int i = 0; i < 8; ++i) {
        d.UB[i] = t.UB[2 * i];
        d.UB[8 + i] = s.UB[2 * i];
    }
    finish(d);
}

// Reads only rt; packRgba5551 never sets bits above 15, so the upper half of every result word is
// zero.
void PPAC5() {
    const Reg128 t = sourceRt();
    finish(words(packRgba5551(t.UW[0]), packRgba5551(t.UW[1]), packRgba5551(t.UW[2]), packRgba5551(t.UW[3])));
}

// rd = {rt low doubleword, rs low doubleword}.
void PCPYLD() {
    if (debug_op) FormatTrace("%8.8llx: pcpyld %s,%s,%s", tracePc(), nameRd(), nameRs(), nameRt());
    finish(doublewords(sourceRt().UD[0], sourceRs().UD[0]));
}

// rd = {rs high doubleword, rt high doubleword}, the reverse operand order of PCPYLD.
void PCPYUD() {
    if (debug_op) FormatTrace("%8.8llx: pcpyud %s,%s,%s", tracePc(), nameRd(), nameRs(), nameRt());
    finish(doublewords(sourceRs().UD[1], sourceRt().UD[1]));
}

// Two 64-bit operations give the same bits as one 128-bit operation, since bitwise logic has no
// carries between lanes.
void PAND() {
    if (debug_op) FormatTrace("%8.8llx: pand %s,%s,%s", tracePc(), nameRd(), nameRs(), nameRt());
    const Reg128 s = sourceRs(), t = sourceRt();
    finish(doublewords(s.UD[0] & t.UD[0], s.UD[1] & t.UD[1]));
}

void PXOR() {
    if (debug_op) FormatTrace("%8.8llx: pxor %s,%s,%s", tracePc(), nameRd(), nameRs(), nameRt());
    const Reg128 s = sourceRs(), t = sourceRt();
    finish(doublewords(s.UD[0] ^ t.UD[0], s.UD[1] ^ t.UD[1]));
}

void POR() {
    if (debug_op) FormatTrace("%8.8llx: por %s,%s,%s", tracePc(), nameRd(), nameRs(), nameRt());
    const Reg128 s = sourceRs(), t = sourceRt();
    finish(doublewords(s.UD[0] | t.UD[0], s.UD[1] | t.UD[1]));
}

// With rs equal to rt this yields the bitwise NOT of that register.
void PNOR() {
    if (debug_op) FormatTrace("%8.8llx: pnor %s,%s,%s", tracePc(), nameRd(), nameRs(), nameRt());
    const Reg128 s = sourceRs(), t = sourceRt();
    finish(doublewords(~(s.UD[0] | t.UD[0]), ~(s.UD[1] | t.UD[1])));
}

// Reverses the halfword order within each doubleword: lanes 0,1,2,3 become 3,2,1,0.
void PREVH() {
    const Reg128 t = sourceRt();
    Reg128 d;
    for (int i = 0; i < 4; ++i) {
        d.UH[i] = t.UH[3 - i];
        d.UH[4 + i] = t.UH[7 - i];
    }
    finish(d);
}

// Swaps words 0 and 2 and keeps words 1 and 3 in place.
void PEXEW() {
    const Reg128 t = sourceRt();
    finish(words(t.UW[2], t.UW[1], t.UW[0], t.UW[3]));
}

// Rotates the lower three words, rd = {t1, t2, t0}, and keeps word 3.
void PROT3W() {
    const Reg128 t = sourceRt();
    finish(words(t.UW[1], t.UW[2], t.UW[0], t.UW[3]));
}

// Halfword 0 fills lanes 0-3 and halfword 4 fills lanes 4-7.
void PCPYH() {
    if (debug_op) FormatTrace("%8.8llx: pcpyh %s,%s", tracePc(), nameRd(), nameRt());
    const Reg128 t = sourceRt();
    Reg128 d;
    for (int i = 0; i < 4; ++i) {
        d.UH[i] = t.UH[0];
        d.UH[4 + i] = t.UH[4];
    }
    finish(d);
}

namespace {

// The opposite of packRgba5551: five-bit fields to the top of their bytes,
// the alpha bit to bit 31, every other bit zero.
u32 unpackRgba5551(u32 w) {
    // Example: 0x847F gives 0xF8 | 0x1800 | 0x80000 | 0x80000000 = 0x800818F8, which brings back
    // the packRgba5551 input only because that input had zero low bits in each byte and zero bits
    // 24-30.
    return ((w & 0x1F) << 3) | (((w >> 5) & 0x1F) << 11) | (((w >> 10) & 0x1F) << 19) | (((w >> 15) & 1) << 31);
}

void traceRdRsRt(const char* mnemonic) {
    FormatTrace("%8.8llx: %s %s,%s,%s", tracePc(), mnemonic, nameRd(), nameRs(), nameRt());
}

void traceRdRt(const char* mnemonic) { FormatTrace("%8.8llx: %s %s,%s", tracePc(), mnemonic, nameRd(), nameRt()); }

// Interleaves four halfwords of rt (even lanes) with four of rs (odd lanes),
// starting from halfword `first` of each.
Reg128 interleaveHalves(const Reg128& s, const Reg128& t, int first) {
    // first must be 0 or 4 so first + 3 stays within the eight halfwords; 0 gives
    // {t0,s0,t1,s1,...}.
    Reg128 d;
    for (int i = 0; i < 4; ++i) {
        d.UH[2 * i] = t.UH[first + i];
        d.UH[2 * i + 1] = s.UH[first + i];
    }
    return d;
}

// Halfwords of rt picked by index, the same pattern in both doublewords.
Reg128 pickHalves(const Reg128& t, const int (&order)[4]) {
    // Each entry of order must be 0-3; {2,1,0,3} swaps halfwords 0 and 2 in both doublewords.
    Reg128 d;
    for (int i = 0; i < 4; ++i) {
        d.UH[i] = t.UH[order[i]];
        d.UH[4 + i] = t.UH[4 + order[i]];
    }
    return d;
}

}  // namespace

void PEXTLH() {
    if (debug_op) traceRdRsRt("pextlh");
    finish(interleaveHalves(sourceRs(), sourceRt(), 0));
}

void PEXTUH() {
    if (debug_op) traceRdRsRt("pextuh");
    finish(interleaveHalves(sourceRs(), sourceRt(), 4));
}

void PEXTUB() {
    if (debug_op) traceRdRsRt("pextub");
    const Reg128 s = sourceRs(), t = sourceRt();
    Reg128 d;
    for (int i = 0; i < 8; ++i) {
        d.UB[2 * i] = t.UB[8 + i];
        d.UB[2 * i + 1] = s.UB[8 + i];
    }
    finish(d);
}

void PEXT5() {
    if (debug_op) traceRdRt("pext5");
    const Reg128 t = sourceRt();
    finish(words(unpackRgba5551(t.UW[0]), unpackRgba5551(t.UW[1]), unpackRgba5551(t.UW[2]),
                 unpackRgba5551(t.UW[3])));
}

// Lower four halfwords of rt with the upper four of rs.
void PINTH() {
    // rd = {t0, s4, t1, s5, t2, s6, t3, s7}.
    if (debug_op) traceRdRsRt("pinth");
    const Reg128 s = sourceRs(), t = sourceRt();
    Reg128 d;
    for (int i = 0; i < 4; ++i) {
        d.UH[2 * i] = t.UH[i];
        d.UH[2 * i + 1] = s.UH[4 + i];
    }
    finish(d);
}

// The even halfwords of rt and rs, interleaved.
void PINTEH() {
    // rd = {t0, s0, t2, s2, t4, s4, t6, s6}.
    if (debug_op) traceRdRsRt("pinteh");
    const Reg128 s = sourceRs(), t = sourceRt();
    Reg128 d;
    for (int i = 0; i < 4; ++i) {
        d.UH[2 * i] = t.UH[2 * i];
        d.UH[2 * i + 1] = s.UH[2 * i];
    }
    finish(d);
}

void PEXEH() {
    if (debug_op) traceRdRt("pexeh");
    static const int order[4] = {2, 1, 0, 3};
    finish(pickHalves(sourceRt(), order));
}

// Swaps halfwords 1 and 2 in each doubleword.
void PEXCH() {
    if (debug_op) traceRdRt("pexch");
    static const int order[4] = {0, 2, 1, 3};
    finish(pickHalves(sourceRt(), order));
}

// Swaps words 1 and 2; words 0 and 3 stay.
void PEXCW() {
    if (debug_op) traceRdRt("pexcw");
    const Reg128 t = sourceRt();
    finish(words(t.UW[0], t.UW[2], t.UW[1], t.UW[3]));
}
