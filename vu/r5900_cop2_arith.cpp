// VU0 macro-mode arithmetic: each handler traces, runs the shared operation
// on VU0 and moves on.
#include "base/debug_switches.h"
#include "ee/r5900_int_trace.h"
#include "vu/r5900_cop2_ops.h"
#include "vu/vu_state.h"

namespace {

// These five read fields of the current instruction only to fill the trace lines; no operation in
// this file is handed them.
unsigned dest() { return vuDestMask(); }
int fd() { return int(vuFd()); }
int fs() { return int(vuFs()); }
int ft() { return int(vuFt()); }
unsigned bc() { return vuBc(); }

// Every arithmetic handler ends here. The operation receives VU0's registers, and the EE PC steps
// past the 4-byte instruction only after it returns, so anything the operation reads from
// MipsCpu.PC is still this instruction's address.
void run(void (*operation)(VectorUnitRegisters&)) {
    operation(VectorUnit0);
    MipsCpu.PC += 4;
}

}  // namespace

// The trace is formatted only when debug_op is set, and always before the operation runs, so it
// shows the decoded fields and not the results; a destination mask of 15 prints as VADD_f.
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

// The Q forms print only fd and fs; the second operand is the Q register, written literally in the
// format.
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

// Runs the operation with no trace line, even when debug_op is set; VMSUBbc, VMAX, VMINIbc,
// VADDAbc, VMSUBAbc, VABS and VCLIP do the same.
void VMSUBq() { run(VuOpMsubQ); }

// The bc forms add the bc field, printed in hex after the three register numbers, so a bc of 2
// ends the line with (bc=2).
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

// The accumulator forms name ACC in place of fd in the trace and show only fs and ft.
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

// VOPMSUB names fd, unlike VOPMULA just above, which names ACC.
void VOPMSUB() {
    if (debug_op) FormatTrace("%8.8llx: VOPMSUB_%x  VUf_%d, VUf_%d, VUf_%d ", tracePc(), dest(), fd(), fs(), ft());
    run(VuOpOpmsub);
}

void VABS() { run(VuOpAbs); }

void VMOVE() {
    // Here ft is printed before fs, the reverse of the fs-then-ft order of the arithmetic forms.
    if (debug_op) FormatTrace("%8.8llx: VMOVE_%x  VUf_%d, VUf_%d ", tracePc(), dest(), ft(), fs());
    run(VuOpMove);
}

void VMR32() {
    if (debug_op) FormatTrace("%8.8llx: VMR32_%x  VUf_%d, VUf_%d ", tracePc(), dest(), ft(), fs());
    run(VuOpMr32);
}

void VITOF0() {
    // The conversion forms trace like the move forms: the mask, then ft, then fs.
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
    // DIV takes no destination mask; each register is followed by its lane selector from vuFsf or
    // vuFtf, printed in hex, and Q is named as the result.
    if (debug_op) FormatTrace("%8.8llx: VDIV  VUf_%d_%x, VUf_%d_%x, Q ", tracePc(), fs(), vuFsf(), ft(), vuFtf());
    run(VuOpDiv);
}

void VSQRT() {
    // Unlike VDIV, the lane selector here is cast to int and printed in decimal.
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
    // VRINIT traces R as the destination and fs with its lane selector; no mask is printed.
    if (debug_op) FormatTrace("%8.8llx: VRINIT  R ,VUf_%d_%d,  ", tracePc(), fs(), int(vuFsf()));
    run(VuOpRinit);
}

// There is no pipeline to wait for.
void VNOP() {
    // No call to run: VU0's registers are left untouched and only the EE PC advances.
    if (debug_op) FormatTrace("%8.8llx: VNOP", tracePc());
    MipsCpu.PC += 4;
}

void VWAITQ() {
    // Handled exactly like VNOP, with only its own mnemonic in the trace.
    if (debug_op) FormatTrace("%8.8llx: VWAITQ  ", tracePc());
    MipsCpu.PC += 4;
}

void VSUBi() {
    if (debug_op) FormatTrace("%8.8llx: VSUBi_%x  VUf_%d, VUf_%d, I ", tracePc(), dest(), fd(), fs());
    run(VuOpSubI);
}

void VADDi() {
    if (debug_op) FormatTrace("%8.8llx: VADDi_%x  VUf_%d, VUf_%d, I ", tracePc(), dest(), fd(), fs());
    run(VuOpAddI);
}

void VMULi() {
    if (debug_op) FormatTrace("%8.8llx: VMULi_%x  VUf_%d, VUf_%d, I ", tracePc(), dest(), fd(), fs());
    run(VuOpMulI);
}

void VMAXi() {
    if (debug_op) FormatTrace("%8.8llx: VMAXi_%x  VUf_%d, VUf_%d, I ", tracePc(), dest(), fd(), fs());
    run(VuOpMaxI);
}

void VMADD() {
    if (debug_op) FormatTrace("%8.8llx: VMADD_%x  VUf_%d, VUf_%d, VUf_%d ", tracePc(), dest(), fd(), fs(), ft());
    run(VuOpMadd);
}

void VMSUB() {
    if (debug_op) FormatTrace("%8.8llx: VMSUB_%x  VUf_%d, VUf_%d, VUf_%d ", tracePc(), dest(), fd(), fs(), ft());
    run(VuOpMsub);
}

void VMINI() {
    if (debug_op) FormatTrace("%8.8llx: VMINI_%x  VUf_%d, VUf_%d, VUf_%d ", tracePc(), dest(), fd(), fs(), ft());
    run(VuOpMini);
}

void VMADDq() {
    if (debug_op) FormatTrace("%8.8llx: VMADDq_%x  VUf_%d, VUf_%d, Q ", tracePc(), dest(), fd(), fs());
    run(VuOpMaddQ);
}

void VMADDi() {
    if (debug_op) FormatTrace("%8.8llx: VMADDi_%x  VUf_%d, VUf_%d, I ", tracePc(), dest(), fd(), fs());
    run(VuOpMaddI);
}

void VMSUBi() {
    if (debug_op) FormatTrace("%8.8llx: VMSUBi_%x  VUf_%d, VUf_%d, I ", tracePc(), dest(), fd(), fs());
    run(VuOpMsubI);
}

void VSUBAbc() {
    if (debug_op) FormatTrace("%8.8llx: VSUBAbc_%x  ACC, VUf_%d, VUf_%d (bc=%x)", tracePc(), dest(), fs(), ft(), bc());
    run(VuOpSubABc);
}

// The accumulator forms with a whole register, Q or I as second operand.
#define VU0_ACC_FORM(name, operation, operand)                                                             \
    void name() {                                                                                          \
        if (debug_op) FormatTrace("%8.8llx: " #name "_%x  ACC, VUf_%d, " operand " ", tracePc(), dest(), fs()); \
        run(operation);                                                                                    \
    }
// Both macros build the format by pasting string literals together, with #name stringized, so
// VU0_ACC_FORM_FT(VADDA, VuOpAddA) defines a global VADDA whose format contains "VADDA_%x  ACC,
// VUf_%d, VUf_%d ".
#define VU0_ACC_FORM_FT(name, operation)                                                                         \
    void name() {                                                                                                \
        if (debug_op) FormatTrace("%8.8llx: " #name "_%x  ACC, VUf_%d, VUf_%d ", tracePc(), dest(), fs(), ft()); \
        run(operation);                                                                                          \
    }

// Each line below defines one global handler. In the VU0_ACC_FORM lines the third argument is
// pasted into the format, so VMULAq with fs 3 and mask 8 traces "VMULAq_8  ACC, VUf_3, Q ".
VU0_ACC_FORM_FT(VADDA, VuOpAddA)
VU0_ACC_FORM_FT(VSUBA, VuOpSubA)
VU0_ACC_FORM_FT(VMULA, VuOpMulA)
VU0_ACC_FORM_FT(VMADDA, VuOpMaddA)
VU0_ACC_FORM_FT(VMSUBA, VuOpMsubA)
VU0_ACC_FORM(VADDAq, VuOpAddAQ, "Q")
VU0_ACC_FORM(VSUBAq, VuOpSubAQ, "Q")
VU0_ACC_FORM(VMULAq, VuOpMulAQ, "Q")
VU0_ACC_FORM(VMADDAq, VuOpMaddAQ, "Q")
VU0_ACC_FORM(VMSUBAq, VuOpMsubAQ, "Q")
VU0_ACC_FORM(VADDAi, VuOpAddAI, "I")
VU0_ACC_FORM(VSUBAi, VuOpSubAI, "I")
VU0_ACC_FORM(VMULAi, VuOpMulAI, "I")
VU0_ACC_FORM(VMADDAi, VuOpMaddAI, "I")
VU0_ACC_FORM(VMSUBAi, VuOpMsubAI, "I")

// The fixed-point conversions, named by their fraction bits.
#define VU0_CONVERSION(name, operation)                                                                  \
    void name() {                                                                                        \
        if (debug_op) FormatTrace("%8.8llx: " #name "_%x  VUf_%d, VUf_%d,", tracePc(), dest(), ft(), fs()); \
        run(operation);                                                                                  \
    }

VU0_CONVERSION(VITOF4, VuOpItof4)
VU0_CONVERSION(VITOF12, VuOpItof12)
VU0_CONVERSION(VITOF15, VuOpItof15)
VU0_CONVERSION(VFTOI12, VuOpFtoi12)
VU0_CONVERSION(VFTOI15, VuOpFtoi15)

void VRNEXT() {
    // VRNEXT and VRGET print the mask and ft, with R named as the source.
    if (debug_op) FormatTrace("%8.8llx: VRNEXT_%x  VUf_%d, R ", tracePc(), dest(), ft());
    run(VuOpRnext);
}

void VRGET() {
    if (debug_op) FormatTrace("%8.8llx: VRGET_%x  VUf_%d, R ", tracePc(), dest(), ft());
    run(VuOpRget);
}

void VRXOR() {
    // VRXOR prints no mask: just fs and its lane selector, with R first.
    if (debug_op) FormatTrace("%8.8llx: VRXOR  R ,VUf_%d_%d,  ", tracePc(), fs(), int(vuFsf()));
    run(VuOpRxor);
}
