// VU0 macro-mode arithmetic: each handler traces, runs the shared operation
// on VU0 and moves on.
#include "base/debug_switches.h"
#include "ee/r5900_int_trace.h"
#include "vu/r5900_cop2_ops.h"
#include "vu/vu_state.h"

namespace {

unsigned dest() { return vuDestMask(); }
int fd() { return int(vuFd()); }
int fs() { return int(vuFs()); }
int ft() { return int(vuFt()); }
unsigned bc() { return vuBc(); }

void run(void (*operation)(VectorUnitRegisters&)) {
    operation(VectorUnit0);
    MipsCpu.PC += 4;
}

}  // namespace

void VADD() {
    if (debug_op) FormatTrace("%8.8llx: VADD_%x  VUf_%d, VUf_%d, VUf_%d ", tracePc(), dest(), fd(), fs(), ft());
    run(VuOpAdd);
}

void VSUB() {
    if (debug_op) FormatTrace("%8.8llx: VSUB_%x  VUf_%d, VUf_%d, VUf_%d ", tracePc(), dest(), fd(), fs(), ft());
    run(VuOpSub);
}

void VMUL() {
    if (debug_op) FormatTrace("%8.8llx: VMUL_%x  VUf_%d, VUf_%d, VUf_%d", tracePc(), dest(), fd(), fs(), ft());
    run(VuOpMul);
}

void VADDq() {
    if (debug_op) FormatTrace("%8.8llx: VADDq_%x  VUf_%d, VUf_%d, Q", tracePc(), dest(), fd(), fs());
    run(VuOpAddQ);
}

void VSUBq() {
    if (debug_op) FormatTrace("%8.8llx: VSUBq_%x  VUf_%d, VUf_%d, Q ", tracePc(), dest(), fd(), fs());
    run(VuOpSubQ);
}

void VMULq() {
    if (debug_op) FormatTrace("%8.8llx: VMULq_%x  VUf_%d, VUf_%d, Q", tracePc(), dest(), fd(), fs());
    run(VuOpMulQ);
}

void VMSUBq() { run(VuOpMsubQ); }

void VADDbc() {
    if (debug_op)
        FormatTrace("%8.8llx: VADDbc_%x  VUf_%d, VUf_%d, VUf_%d (bc=%x)", tracePc(), dest(), fd(), fs(), ft(), bc());
    run(VuOpAddBc);
}

void VSUBbc() {
    if (debug_op)
        FormatTrace("%8.8llx: VSUBbc_%x  VUf_%d, VUf_%d, VUf_%d (bc=%x)", tracePc(), dest(), fd(), fs(), ft(), bc());
    run(VuOpSubBc);
}

void VMULbc() {
    if (debug_op)
        FormatTrace("%8.8llx: VMULbc_%x  VUf_%d, VUf_%d, VUf_%d (bc=%x)", tracePc(), dest(), fd(), fs(), ft(), bc());
    run(VuOpMulBc);
}

void VMADDbc() {
    if (debug_op)
        FormatTrace("%8.8llx: VMADDbc_%x  VUf_%d, VUf_%d, VUf_%d (bc=%x)", tracePc(), dest(), fd(), fs(), ft(), bc());
    run(VuOpMaddBc);
}

void VMSUBbc() { run(VuOpMsubBc); }

void VMAXbc() {
    if (debug_op)
        FormatTrace("%8.8llx: VMAXbc_%x  VUf_%d, VUf_%d, VUf_%d (bc=%x)", tracePc(), dest(), fs(), ft(), fd(), bc());
    run(VuOpMaxBc);
}

void VMAX() { run(VuOpMax); }
void VMINIbc() { run(VuOpMiniBc); }

void VMINIi() {
    if (debug_op) FormatTrace("%8.8llx: VMINIi_%x  VUf_%d, VUf_%d, I ", tracePc(), dest(), fd(), fs());
    run(VuOpMiniI);
}

void VADDAbc() { run(VuOpAddABc); }

void VMULAbc() {
    if (debug_op) FormatTrace("%8.8llx: VMULAbc_%x  ACC, VUf_%d, VUf_%d (bc=%x)", tracePc(), dest(), fs(), ft(), bc());
    run(VuOpMulABc);
}

void VMADDAbc() {
    if (debug_op) FormatTrace("%8.8llx: VMADDAbc_%x  ACC, VUf_%d, VUf_%d (bc=%x)", tracePc(), dest(), fs(), ft(), bc());
    run(VuOpMaddABc);
}

void VMSUBAbc() { run(VuOpMsubABc); }

void VOPMULA() {
    if (debug_op) FormatTrace("%8.8llx: VOPMULA_%x  ACC, VUf_%d, VUf_%d ", tracePc(), dest(), fs(), ft());
    run(VuOpOpmula);
}

void VOPMSUB() {
    if (debug_op) FormatTrace("%8.8llx: VOPMSUB_%x  VUf_%d, VUf_%d, VUf_%d ", tracePc(), dest(), fd(), fs(), ft());
    run(VuOpOpmsub);
}

void VABS() { run(VuOpAbs); }

void VMOVE() {
    if (debug_op) FormatTrace("%8.8llx: VMOVE_%x  VUf_%d, VUf_%d ", tracePc(), dest(), ft(), fs());
    run(VuOpMove);
}

void VMR32() {
    if (debug_op) FormatTrace("%8.8llx: VMR32_%x  VUf_%d, VUf_%d ", tracePc(), dest(), ft(), fs());
    run(VuOpMr32);
}

void VITOF0() {
    if (debug_op) FormatTrace("%8.8llx: VITOF0_%x  VUf_%d, VUf_%d,", tracePc(), dest(), ft(), fs());
    run(VuOpItof0);
}

void VFTOI0() {
    if (debug_op) FormatTrace("%8.8llx: VFTOI0_%x  VUf_%d, VUf_%d,", tracePc(), dest(), ft(), fs());
    run(VuOpFtoi0);
}

void VFTOI4() {
    if (debug_op) FormatTrace("%8.8llx: VFTOI4_%x  VUf_%d, VUf_%d,", tracePc(), dest(), ft(), fs());
    run(VuOpFtoi4);
}

void VDIV() {
    if (debug_op) FormatTrace("%8.8llx: VDIV  VUf_%d_%x, VUf_%d_%x, Q ", tracePc(), fs(), vuFsf(), ft(), vuFtf());
    run(VuOpDiv);
}

void VSQRT() {
    if (debug_op) FormatTrace("%8.8llx: VSQRT  Q ,VUf_%d_%d  ", tracePc(), ft(), int(vuFtf()));
    run(VuOpSqrt);
}

void VRSQRT() {
    if (debug_op)
        FormatTrace("%8.8llx: VRSQRT  VUf_%d_%d ,VUf_%d_%d  ", tracePc(), fs(), int(vuFsf()), ft(), int(vuFtf()));
    run(VuOpRsqrt);
}

void VCLIP() { run(VuOpClip); }

void VRINIT() {
    if (debug_op) FormatTrace("%8.8llx: VRINIT  R ,VUf_%d_%d,  ", tracePc(), fs(), int(vuFsf()));
    run(VuOpRinit);
}

// There is no pipeline to wait for.
void VNOP() {
    if (debug_op) FormatTrace("%8.8llx: VNOP", tracePc());
    MipsCpu.PC += 4;
}

void VWAITQ() {
    if (debug_op) FormatTrace("%8.8llx: VWAITQ  ", tracePc());
    MipsCpu.PC += 4;
}
