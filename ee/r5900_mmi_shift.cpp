// Multimedia shifts: the parallel shifts by a constant and by register, the
// shift-amount register moves, and the funnel shift QFSRV that SA feeds.
#include "ee/r5900_mmi_lanes.h"

using namespace mmi;

namespace {

// SA holds a byte count, 0-15: MTSAB sets it directly and MTSAH from a
// halfword count, so QFSRV sees one unit whichever set it.
constexpr u64 SA_BYTE_MASK = 0xF;

template <class Lane, class Operation>
void shiftLanes(Operation operation) {
    Reg128 t = MipsCpu.GPR[rt()], d;
    constexpr int count = int(sizeof(Reg128) / sizeof(Lane));
    for (int i = 0; i < count; ++i) lanesOf<Lane>(d)[i] = Lane(operation(lanesOf<Lane>(t)[i]));
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}

void traceShiftBySa(const char* mnemonic) {
    FormatTrace("%8.8llx: %s %s,%s,%lx", tracePc(), mnemonic, nameRd(), nameRt(), traceHexLong(sa()));
}

// Words 0 and 2 of rt shifted by the low five bits of the same words of rs;
// each 32-bit result is written sign-extended into its doubleword.
template <class Operation>
void shiftWordsByRegister(Operation operation) {
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    Reg128 d;
    for (int i = 0; i < 2; ++i) d.UD[i] = signExtend32(operation(t.UW[2 * i], s.UW[2 * i] & 31));
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}

}  // namespace

void PSLLH() {
    if (debug_op) traceShiftBySa("psllh");
    const u32 amount = sa() & 15;
    shiftLanes<u16>([amount](u16 lane) { return u32(lane) << amount; });
}

void PSRLH() {
    if (debug_op) traceShiftBySa("psrlh");
    const u32 amount = sa() & 15;
    shiftLanes<u16>([amount](u16 lane) { return u32(lane) >> amount; });
}

void PSRAH() {
    if (debug_op) traceShiftBySa("psrah");
    const u32 amount = sa() & 15;
    shiftLanes<s16>([amount](s16 lane) { return s32(lane) >> amount; });
}

void PSLLW() {
    if (debug_op) traceShiftBySa("psllw");
    const u32 amount = sa();
    shiftLanes<u32>([amount](u32 lane) { return lane << amount; });
}

void PSRLW() {
    if (debug_op) traceShiftBySa("psrlw");
    const u32 amount = sa();
    shiftLanes<u32>([amount](u32 lane) { return lane >> amount; });
}

void PSRAW() {
    if (debug_op) traceShiftBySa("psraw");
    const u32 amount = sa();
    shiftLanes<s32>([amount](s32 lane) { return lane >> amount; });
}

void PSLLVW() {
    if (debug_op) traceRdRtRs("psllvw");
    shiftWordsByRegister([](u32 word, u32 amount) { return word << amount; });
}

void PSRLVW() {
    if (debug_op) traceRdRtRs("psrlvw");
    shiftWordsByRegister([](u32 word, u32 amount) { return word >> amount; });
}

void PSRAVW() {
    if (debug_op) traceRdRtRs("psravw");
    shiftWordsByRegister([](u32 word, u32 amount) { return u32(s32(word) >> amount); });
}

void MFSA() {
    if (debug_op) traceRd("mfsa");
    setGpr(rd(), MipsCpu.SA);
    MipsCpu.PC += 4;
}

// Restores what MFSA saved.
void MTSA() {
    if (debug_op) traceRs("mtsa");
    MipsCpu.SA = gpr(rs()) & SA_BYTE_MASK;
    MipsCpu.PC += 4;
}

void MTSAB() {
    if (debug_op) FormatTrace("%8.8llx: mtsab %s,%4llx", tracePc(), nameRs(), traceHex(imm()));
    MipsCpu.SA = (MipsCpu.GPR[rs()].UW[0] ^ imm()) & SA_BYTE_MASK;
    MipsCpu.PC += 4;
}

// The halfword count becomes the byte count the funnel shift reads.
void MTSAH() {
    MipsCpu.SA = ((MipsCpu.GPR[rs()].UW[0] ^ imm()) & 7) * 2;
    MipsCpu.PC += 4;
}

// rd = the low 128 bits of the 256-bit rs:rt (rs above) shifted right by SA
// bytes.
void QFSRV() {
    if (debug_op) traceRdRsRt("qfsrv");
    const Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()];
    const u32 shift = u32(MipsCpu.SA & SA_BYTE_MASK);
    Reg128 d;
    for (u32 i = 0; i < 16; ++i) {
        const u32 source = i + shift;
        d.UB[i] = source < 16 ? t.UB[source] : s.UB[source - 16];
    }
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}
