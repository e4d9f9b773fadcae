// Micro mode, lower instructions: data memory, integer registers, flag
// tests, the EFU results, the GS link and the VIFs' TOP and ITOP.
#include <cmath>
#include <cstring>

#include "ee/ps2_float.h"
#include "memory/r5900_memory.h"
#include "vu/VIF_main.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/r5900_cop2_ops.h"

namespace {

constexpr u32 VI_MASK = 0xFFFF;          // integer registers are 16 bits wide
constexpr u32 CLIP_JUDGEMENTS = 0xFFF;   // the two newest clipping judgements
constexpr u32 CLIP_FLAGS = 0xFFFFFF;     // four judgements
constexpr u32 STATUS_FLAGS = 0xFFF;
constexpr u32 STATUS_STICKY = 0xFC0;     // the only status bits FSSET writes
constexpr int VI01 = 1;

u32 vi(u32 index) { return ActiveVu().CCR[index]; }
u32 op() { return MipsCpu.VUOpcode; }
u32 it() { return vuFt(); }
u32 is() { return vuFs(); }
u32 id() { return vuFd(); }
s32 imm11() { return s32(op() << 21) >> 21; }
u32 imm15() { return (((op() >> 21) & 0xF) << 11) | (op() & 0x7FF); }
s32 imm5() { return s32(op() << 21) >> 27; }
u32 imm24() { return op() & 0xFFFFFF; }
u32 imm12() { return (((op() >> 21) & 1) << 11) | (op() & 0x7FF); }
u32 vi16(u32 index) { return vi(index) & VI_MASK; }

void loadLanes(u32 ft, u32 address) {
    const u32 mask = vuDestMask();
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) ActiveVu().VF[ft].UW[lane] = Vu1DataWord(address + 4 * lane);
    }
}

void storeLanes(u32 fs, u32 address) {
    const u32 mask = vuDestMask();
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) Vu1SetDataWord(address + 4 * lane, ActiveVu().VF[fs].UW[lane]);
    }
}

// The last selected lane wins.
void loadInteger(u32 address) {
    const u32 mask = vuDestMask(), target = it();
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) setVi(target, Vu1DataWord(address + 4 * lane) & VI_MASK);
    }
}

void storeInteger(u32 address) {
    const u32 mask = vuDestMask(), value = vi16(it());
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) Vu1SetDataWord(address + 4 * lane, value);
    }
}

// EFU operands are exact console values (exponent 255 a number, denormals
// zero); each result is computed in double and rounded once into P.
double laneOf(u32 reg, u32 lane) { return Ps2FloatToDouble(ActiveVu().VF[reg].UW[lane]); }
void setP(double value) { ActiveVu().CCR[VU_P] = Ps2FloatFromDouble(value).bits; }
double fsLane() { return laneOf(is(), vuFsf()); }
double sumOfSquares() {
    const u32 fs = is();
    return laneOf(fs, 0) * laneOf(fs, 0) + laneOf(fs, 1) * laneOf(fs, 1) + laneOf(fs, 2) * laneOf(fs, 2);
}
// There is no infinity: a zero divisor gives the largest magnitude with the
// quotient's sign (0/0 included).
double quotient(double dividend, double divisor) {
    if (divisor != 0.0) return dividend / divisor;
    const bool negative = std::signbit(dividend) != std::signbit(divisor);
    return Ps2FloatToDouble(negative ? PS2_FLOAT_SIGN | PS2_FLOAT_MAGNITUDE : PS2_FLOAT_MAGNITUDE);
}
// Roots are of the magnitude, as SQRT's: there is no NaN either.
double root(double value) { return std::sqrt(std::fabs(value)); }

// The GS link and VIF1's TOP exist on VU1 only.
bool onVu1() {
    if (ActiveVuMicroUnit == &VU1_MICRO_UNIT) return true;
    VU1NotImplemented();
    return false;
}

}  // namespace

// Every data-memory address below goes through Vu1DataAddress and wraps at
// 16 KiB; the offsets the console computes wider (SQ at 64 KiB, SQD below 0)
// land on the same quadword the console's mirror would.
void VU1_LQ() { loadLanes(it(), Vu1DataAddress(u32(imm11() + s32(vi16(is()))))); }
void VU1_SQ() { storeLanes(is(), Vu1DataAddress(u32(imm11() + s32(vi16(it()))))); }
void VU1_ILW() { loadInteger(Vu1DataAddress(u32(imm11() + s32(vi16(is()))))); }
void VU1_ISW() { storeInteger(Vu1DataAddress(u32(imm11() + s32(vi16(is()))))); }
void VU1_ILWR() { loadInteger(Vu1DataAddress(vi16(is()))); }
void VU1_ISWR() { storeInteger(Vu1DataAddress(vi16(is()))); }

void VU1_LQI() {
    const u32 base = is();
    loadLanes(it(), Vu1DataAddress(vi16(base)));
    setVi(base, (vi(base) + 1) & VI_MASK);
}

void VU1_SQI() {
    const u32 base = it();
    storeLanes(is(), Vu1DataAddress(vi(base) & 0xFFF));
    setVi(base, (vi(base) + 1) & VI_MASK);
}

void VU1_LQD() {
    const u32 base = is();
    setVi(base, (vi(base) - 1) & VI_MASK);
    loadLanes(it(), Vu1DataAddress(vi16(base)));
}

void VU1_SQD() {
    const u32 base = it();
    setVi(base, (vi(base) - 1) & VI_MASK);
    storeLanes(is(), Vu1DataAddress(u32(s32(s16(vi(base))))));
}

void VU1_IADDIU() { setVi(it(), (vi(is()) + imm15()) & VI_MASK); }
void VU1_ISUBIU() { setVi(it(), (vi(is()) - imm15()) & VI_MASK); }
void VU1_IADD() { setVi(id(), (vi(is()) + vi(it())) & VI_MASK); }
void VU1_ISUB() { setVi(id(), (vi(is()) - vi(it())) & VI_MASK); }
void VU1_IAND() { setVi(id(), vi(is()) & vi(it()) & VI_MASK); }
void VU1_IOR() { setVi(id(), (vi(is()) | vi(it())) & VI_MASK); }
void VU1_IADDI() { setVi(it(), u32(imm5()) + vi(is())); }

void VU1_FCAND() { setVi(VI01, (VuClipSeen(ActiveVu()) & imm24()) != 0 ? 1 : 0); }
// Whether every judgement bit is set in the clip flags or in imm24.
void VU1_FCOR() { setVi(VI01, ((VuClipSeen(ActiveVu()) | imm24()) & CLIP_FLAGS) == CLIP_FLAGS ? 1 : 0); }
void VU1_FMAND() { setVi(it(), vi(is()) & ActiveVu().CCR[VU_MAC] & VI_MASK); }
void VU1_FCGET() { setVi(it(), VuClipSeen(ActiveVu()) & CLIP_JUDGEMENTS); }
void VU1_FCEQ() { setVi(VI01, (VuClipSeen(ActiveVu()) & CLIP_FLAGS) == imm24() ? 1 : 0); }
void VU1_FCSET() { ActiveVu().CCR[VU_CLIP] = imm24(); }
void VU1_FMEQ() { setVi(it(), vi16(is()) == (ActiveVu().CCR[VU_MAC] & VI_MASK) ? 1 : 0); }
void VU1_FMOR() { setVi(it(), (vi(is()) | ActiveVu().CCR[VU_MAC]) & VI_MASK); }
void VU1_FSEQ() { setVi(it(), (ActiveVu().CCR[VU_STATUS] & STATUS_FLAGS) == imm12() ? 1 : 0); }
void VU1_FSAND() { setVi(it(), ActiveVu().CCR[VU_STATUS] & imm12()); }
void VU1_FSOR() { setVi(it(), (ActiveVu().CCR[VU_STATUS] & STATUS_FLAGS) | imm12()); }
// The non-sticky bits follow the results; only the sticky ones can be set.
void VU1_FSSET() {
    u32& status = ActiveVu().CCR[VU_STATUS];
    status = (status & ~STATUS_STICKY) | (imm12() & STATUS_STICKY);
}

void VU1_MOVE() { VuOpMove(ActiveVu()); }
void VU1_MR32() { VuOpMr32(ActiveVu()); }
void VU1_DIV() { VuOpDiv(ActiveVu()); }
void VU1_SQRT() { VuOpSqrt(ActiveVu()); }
void VU1_RSQRT() { VuOpRsqrt(ActiveVu()); }
void VU1_RINIT() { VuOpRinit(ActiveVu()); }
void VU1_RXOR() { VuOpRxor(ActiveVu()); }
void VU1_RGET() { VuOpRget(ActiveVu()); }
void VU1_RNEXT() { VuOpRnext(ActiveVu()); }

void VU1_MTIR() { setVi(it(), ActiveVu().VF[is()].UW[vuFsf()] & VI_MASK); }

// Each selected lane gets the integer register sign-extended to a word.
void VU1_MFIR() {
    const u32 ft = it(), mask = vuDestMask();
    const u32 value = u32(s32(s16(vi(is()))));
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) ActiveVu().VF[ft].UW[lane] = value;
    }
}

void VU1_MFP() {
    const u32 ft = it(), mask = vuDestMask();
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) ActiveVu().VF[ft].UW[lane] = ActiveVu().CCR[VU_P];
    }
}

void VU1_ESQRT() { setP(root(fsLane())); }
void VU1_ERSADD() { setP(quotient(1.0, sumOfSquares())); }
void VU1_ESADD() { setP(sumOfSquares()); }
void VU1_ELENG() { setP(root(sumOfSquares())); }
void VU1_ERLENG() { setP(quotient(1.0, root(sumOfSquares()))); }
void VU1_ESUM() {
    const u32 fs = is();
    setP(laneOf(fs, 0) + laneOf(fs, 1) + laneOf(fs, 2) + laneOf(fs, 3));
}
void VU1_ERCPR() { setP(quotient(1.0, fsLane())); }
void VU1_ERSQRT() { setP(quotient(1.0, root(fsLane()))); }
void VU1_ESIN() { setP(std::sin(fsLane())); }
void VU1_EATAN() { setP(std::atan(fsLane())); }
void VU1_EATANxy() { setP(std::atan(quotient(laneOf(is(), 1), laneOf(is(), 0)))); }
void VU1_EATANxz() { setP(std::atan(quotient(laneOf(is(), 2), laneOf(is(), 0)))); }
void VU1_EEXP() { setP(std::exp(-fsLane())); }

void VU1_XTOP() {
    if (onVu1()) setVi(it(), SpecialAreaReadW(VIF1_TOP_OFFSET) & VI_MASK);
}
// Each unit reads the ITOP of the VIF that feeds it.
void VU1_XITOP() {
    const u32 itop = ActiveVuMicroUnit == &VU1_MICRO_UNIT ? VIF1_ITOP_OFFSET : VIF0_ITOP_OFFSET;
    setVi(it(), SpecialAreaReadW(itop) & VI_MASK);
}
void VU1_XGKICK() {
    if (onVu1()) Vu1KickPacket(vi(is()));
}

// There is no pipeline to wait for.
void VU1_WAITQ() {}
void VU1_WAITP() {}
