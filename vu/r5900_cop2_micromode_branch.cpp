// Micro mode, branches: the condition is judged first, then a taken
// branch runs its delay-slot pair and moves the micro PC.
#include "vu/r5900_cop2_micromode.h"
#include "vu/r5900_cop2_ops.h"

namespace {

s32 imm11() { return s32(MipsCpu.VUOpcode << 21) >> 21; }
u32 vi(u32 index) { return ActiveVu().CCR[index]; }
u32& microPC() { return *ActiveVuMicroUnit->microPC; }
s16 signed16(u32 index) { return s16(vi(index)); }

// The micro PC already points at the delay slot; offsets count pairs from there.
u32 branchTarget() { return microPC() + u32(imm11()) * VU1_PAIR_BYTES; }

void jumpTo(u32 target) {
    Vu1RunDelaySlot();
    microPC() = target;
}

void branchIf(bool taken) {
    if (taken) jumpTo(branchTarget());
}

}  // namespace

void VU1_B() { jumpTo(branchTarget()); }

// The link is the byte offset of the pair after the delay slot, which JR
// takes back as it is.
void VU1_BAL() {
    setVi(vuFt(), microPC() + VU1_PAIR_BYTES);
    jumpTo(branchTarget());
}

// The register is read before the delay slot, as the conditional branches read theirs.
void VU1_JR() { jumpTo(vi(vuFs())); }

// The target is read before the link is written, so it and is may be one register.
void VU1_JALR() {
    const u32 target = vi(vuFs());
    setVi(vuFt(), microPC() + VU1_PAIR_BYTES);
    jumpTo(target);
}

void VU1_IBEQ() { branchIf(signed16(vuFt()) == signed16(vuFs())); }
void VU1_IBNE() { branchIf(signed16(vuFt()) != signed16(vuFs())); }
void VU1_IBLTZ() { branchIf(signed16(vuFs()) < 0); }
void VU1_IBGTZ() { branchIf(signed16(vuFs()) > 0); }
void VU1_IBLEZ() { branchIf(signed16(vuFs()) <= 0); }
void VU1_IBGEZ() { branchIf(signed16(vuFs()) >= 0); }
