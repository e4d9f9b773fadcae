// VU1 micro mode, upper instructions: the shared vector operations run on
// VU1 with its own flags, without trace lines and without touching any PC.
#include "vu/r5900_cop2_micromode.h"
#include "vu/r5900_cop2_ops.h"

#define VU1_UPPER(name, operation) \
    void name() { operation(VectorUnit1); }

VU1_UPPER(VU1_ADDbc, VuOpAddBc)
VU1_UPPER(VU1_SUBbc, VuOpSubBc)
VU1_UPPER(VU1_MADDbc, VuOpMaddBc)
VU1_UPPER(VU1_MSUBbc, VuOpMsubBc)
VU1_UPPER(VU1_MAXbc, VuOpMaxBc)
VU1_UPPER(VU1_MINIbc, VuOpMiniBc)
VU1_UPPER(VU1_MULbc, VuOpMulBc)
VU1_UPPER(VU1_MULq, VuOpMulQ)
VU1_UPPER(VU1_MULi, VuOpMulI)
VU1_UPPER(VU1_MINIi, VuOpMiniI)
VU1_UPPER(VU1_ADDq, VuOpAddQ)
VU1_UPPER(VU1_ADDi, VuOpAddI)
VU1_UPPER(VU1_MADDi, VuOpMaddI)
VU1_UPPER(VU1_ADD, VuOpAdd)
VU1_UPPER(VU1_MUL, VuOpMul)
VU1_UPPER(VU1_MAX, VuOpMax)
VU1_UPPER(VU1_SUB, VuOpSub)
VU1_UPPER(VU1_OPMSUB, VuOpOpmsub)
VU1_UPPER(VU1_MINI, VuOpMini)
VU1_UPPER(VU1_MADDAbc, VuOpMaddABc)
VU1_UPPER(VU1_MULAbc, VuOpMulABc)
VU1_UPPER(VU1_ITOF0, VuOpItof0)
VU1_UPPER(VU1_FTOI0, VuOpFtoi0)
VU1_UPPER(VU1_FTOI4, VuOpFtoi4)
VU1_UPPER(VU1_ABS, VuOpAbs)
VU1_UPPER(VU1_OPMULA, VuOpOpmula)
VU1_UPPER(VU1_CLIP, VuOpClip)

void VU1_NOP() {}
