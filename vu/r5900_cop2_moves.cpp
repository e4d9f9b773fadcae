// Moves between the EE and VU0: general and control registers, memory, and
// VSQI into VU0 data memory.
#include <cstring>

#include "base/debug_switches.h"
#include "ee/r5900_int_trace.h"
#include "memory/r5900_memory.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/r5900_cop2_ops.h"
#include "vu/vu_state.h"

namespace {

// VU0 data memory repeats every 4 KB: a quadword index is taken modulo its
// 256 quadwords, so no index a program sets can leave the memory.
constexpr u32 VU0_QUADWORD_INDEX_MASK = VU0_MEMORY_SIZE / 16 - 1;

u32 vfOfMove() { return rd(); }  // VF or control register, bits 11-15
constexpr u32 VU_INTEGER_REGISTERS = 16;  // control registers 0-15 are VI00-VI15

void setControlRegister(u32 index, u32 value) {
    if (index < VU_INTEGER_REGISTERS) {
        VuSetIntegerRegister(VectorUnit0, index, value);
    } else {
        VectorUnit0.CCR[index] = value;
    }
}

// VPU-STAT shows whether VU1 still runs a program; the other bits read as stored.
u32 controlRegister(u32 index) {
    const u32 value = *VectorUnit0.CCRPtr[index];
    if (index != VU_VPU_STAT) return value;
    return (value & ~VU_VPU_STAT_VBS1) | (Vu1Busy() ? VU_VPU_STAT_VBS1 : 0);
}

}  // namespace

void cop2_QMFC2() {
    if (debug_op) FormatTrace("%8.8llx: qmfc2", tracePc());
    if (rt() != 0) MipsCpu.GPR[rt()] = VectorUnit0.VF[vfOfMove()];
    MipsCpu.PC += 4;
}

void cop2_QMTC2() {
    if (debug_op) FormatTrace("%8.8llx: qmtc2 %s, vf%2.2d", tracePc(), debug_r5900_reg[rt()], int(vfOfMove()));
    VectorUnit0.VF[vfOfMove()] = MipsCpu.GPR[rt()];
    MipsCpu.PC += 4;
}

void cop2_CFC2() {
    if (debug_op) FormatTrace("%8.8llx: cfc2 %s, %s", tracePc(), debug_r5900_reg[rt()], debug_vu_ccr_reg[vfOfMove()]);
    setGpr(rt(), controlRegister(vfOfMove()));
    MipsCpu.PC += 4;
}

// Stores the value; FBRST's FB1 or RS1 also ends a running VU1 program, so a
// VIF1 waiting for it goes on. An integer register keeps 16 bits, and VI00
// stays zero.
void cop2_CTC2() {
    if (debug_op) FormatTrace("%8.8llx: ctc2 %s, %s", tracePc(), debug_r5900_reg[rt()], debug_vu_ccr_reg[vfOfMove()]);
    const u32 value = u32(gpr(rt()));
    setControlRegister(vfOfMove(), value);
    if (vfOfMove() == VU_FBRST && (value & (VU_FBRST_FB1 | VU_FBRST_RS1))) Vu1Stop();
    MipsCpu.PC += 4;
}

void LQC2() {
    if (debug_op)
        FormatTrace("%8.8llx: lqc2 VUfp%ld,%4llx(%s)", tracePc(), long(rt()), traceHex(imm()), debug_r5900_reg[rs()]);
    Reg128 value{};
    MipsMemoryRead(&value, DataType::DQ, gpr(rs()), s32(simm()));
    VectorUnit0.VF[rt()] = value;
    MipsCpu.PC += 4;
}

void SQC2() {
    if (debug_op)
        FormatTrace("%8.8llx: sqc2 VUfp%ld,%4llx(%s)", tracePc(), long(rt()), traceHex(imm()), debug_r5900_reg[rs()]);
    MipsMemoryWrite(VectorUnit0.VF[rt()], DataType::DQ, gpr(rs()), s32(simm()));
    MipsCpu.PC += 4;
}

// VSQI fs, (it++): the it field names any of the 32 control registers.
void VSQI() {
    const u32 index = VectorUnit0.CCR[vuFt()];
    u8* quadword = VectorUnit0.DataMemory + (index & VU0_QUADWORD_INDEX_MASK) * 16;
    const u32 fs = vuFs(), mask = vuDestMask();
    for (int lane = 0; lane < 4; ++lane) {
        if (vuLaneSelected(mask, lane)) std::memcpy(quadword + lane * 4, &VectorUnit0.VF[fs].UW[lane], 4);
    }
    setControlRegister(vuFt(), (index + 1) & VU_VI_MASK);
    MipsCpu.PC += 4;
}
