// VU1 micro mode, lower instructions: data memory, integer registers, flag
// tests, the EFU results and the GS and VIF1 links.
#include <bit>
#include <cmath>
#include <cstring>

#include "memory/r5900_memory.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/r5900_cop2_ops.h"

namespace {

constexpr u32 VI_MASK = 0xFFFF;          // integer registers are 16 bits wide
constexpr u32 CLIP_JUDGEMENTS = 0xFFF;   // the two newest clipping judgements
constexpr u32 VIF1_TOP_OFFSET = 0x3CE0;  // register image of VIF1_TOP
constexpr int VI01 = 1;

u32& vi(u32 index) { return VectorUnit1.CCR[index]; }
u32 op() { return MipsCpu.VUOpcode; }
u32 it() { return vuFt(); }
u32 is() { return vuFs(); }
u32 id() { return vuFd(); }
s32 imm11() { return s32(op() << 21) >> 21; }
u32 imm15() { return (((op() >> 21) & 0xF) << 11) | (op() & 0x7FF); }
s32 imm5() { return s32(op() << 21) >> 27; }
u32 imm24() { return op() & 0xFFFFFF; }
u32 vi16(u32 index) { return vi(index) & VI_MASK; }

void loadLanes(u32 ft, u32 address) {
    const u32 mask = vuDestMask();
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) VectorUnit1.VF[ft].UW[lane] = Vu1DataWord(address + 4 * lane);
    }
}

void storeLanes(u32 fs, u32 address) {
    const u32 mask = vuDestMask();
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) Vu1SetDataWord(address + 4 * lane, VectorUnit1.VF[fs].UW[lane]);
    }
}

// The last selected lane wins.
void loadInteger(u32 address) {
    const u32 mask = vuDestMask(), target = it();
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) vi(target) = Vu1DataWord(address + 4 * lane) & VI_MASK;
    }
}

void storeInteger(u32 address) {
    const u32 mask = vuDestMask(), value = vi16(it());
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) Vu1SetDataWord(address + 4 * lane, value);
    }
}

float laneOf(u32 reg, u32 lane) { return VectorUnit1.VF[reg].F[lane]; }
void setP(float value) { VectorUnit1.CCR[VU_P] = std::bit_cast<u32>(value); }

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
    vi(base) = (vi(base) + 1) & VI_MASK;
}

void VU1_SQI() {
    const u32 base = it();
    storeLanes(is(), Vu1DataAddress(vi(base) & 0xFFF));
    vi(base) = (vi(base) + 1) & VI_MASK;
}

void VU1_SQD() {
    const u32 base = it();
    vi(base) = (vi(base) - 1) & VI_MASK;
    storeLanes(is(), Vu1DataAddress(u32(s32(s16(vi(base))))));
}

void VU1_IADDIU() { vi(it()) = (vi(is()) + imm15()) & VI_MASK; }
void VU1_ISUBIU() { vi(it()) = (vi(is()) - imm15()) & VI_MASK; }
void VU1_IADD() { vi(id()) = (vi(is()) + vi(it())) & VI_MASK; }
void VU1_ISUB() { vi(id()) = (vi(is()) - vi(it())) & VI_MASK; }
void VU1_IAND() { vi(id()) = vi(is()) & vi(it()) & VI_MASK; }
// The sum keeps the whole cell: readers of 16 bits see only its low half.
void VU1_IADDI() { vi(it()) = (u32(imm5()) & VI_MASK) + vi(is()); }

void VU1_FCAND() { vi(VI01) = (VectorUnit1.CCR[VU_CLIP] & imm24()) != 0 ? 1 : 0; }
void VU1_FCOR() { vi(VI01) = (VectorUnit1.CCR[VU_CLIP] & imm24()) == imm24() ? 1 : 0; }
void VU1_FMAND() { vi(it()) = vi(is()) & VectorUnit1.CCR[VU_MAC] & VI_MASK; }
void VU1_FCGET() { vi(it()) = VectorUnit1.CCR[VU_CLIP] & CLIP_JUDGEMENTS; }

void VU1_MOVE() { VuOpMove(VectorUnit1); }
void VU1_MR32() { VuOpMr32(VectorUnit1); }
void VU1_DIV() { VuOpDiv(VectorUnit1); }

void VU1_MFP() {
    const u32 ft = it(), mask = vuDestMask();
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) VectorUnit1.VF[ft].UW[lane] = VectorUnit1.CCR[VU_P];
    }
}

// No magnitude is taken: a negative operand gives NaN.
void VU1_ESQRT() { setP(std::sqrt(laneOf(is(), vuFsf()))); }

void VU1_ERSADD() {
    const u32 fs = is();
    setP(1.0f / (laneOf(fs, 2) * laneOf(fs, 2) + laneOf(fs, 1) * laneOf(fs, 1) + laneOf(fs, 0) * laneOf(fs, 0)));
}

void VU1_XTOP() { vi(it()) = SpecialAreaReadW(VIF1_TOP_OFFSET) & VI_MASK; }
void VU1_XGKICK() { Vu1KickPacket(vi(is())); }

// There is no pipeline to wait for.
void VU1_WAITQ() {}
void VU1_WAITP() {}
