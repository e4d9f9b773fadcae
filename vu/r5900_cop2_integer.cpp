// VU0 macro mode: the integer registers, data memory, the micro-program
// calls and the BC2 branches. The register and memory forms share the
// micro-mode handlers, run on VU0.
#include "base/debug_switches.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_int_trace.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/r5900_cop2_ops.h"
#include "vu/vu_state.h"

// Micro-mode handlers. Each macro form in this file runs one of them with VU0 made the active
// unit, so the handler reads and writes VU0's registers and data memory instead of VU1's.
void VU1_IADD();
void VU1_ISUB();
void VU1_IADDI();
void VU1_IAND();
void VU1_IOR();
void VU1_LQI();
void VU1_LQD();
void VU1_SQD();
void VU1_ILWR();
void VU1_ISWR();
void VU1_MTIR();
void VU1_MFIR();

namespace {

int id() { return int(vuFd()); }
int is() { return int(vuFs()); }
int it() { return int(vuFt()); }
unsigned dest() { return vuDestMask(); }
// Bits 6 to 20 of the opcode: an opcode of 0x000003C0 gives 15.
u32 imm15() { return (MipsCpu.Opcode >> 6) & 0x7FFF; }

// RunOnVu0 restores whichever unit was active before, so an instruction that arrives while VU1 is
// active does not leave VU0 selected.
void onVu0(void (*handler)()) {
    RunOnVu0(handler);
    MipsCpu.PC += 4;
}

void callMicroProgram(u32 startPair) {
    VU0_CallMicroProgram(startPair);
    MipsCpu.PC += 4;
}

}  // namespace

// Micro programs run to their end at once, so VU0 is never busy when the EE
// looks again; TPC keeps where the program stopped, in pairs.
void VU0_ContinueMicroProgram() {
    // Clearing Running marks the program as started. VU0_Execute then runs to the end bit plus one
    // more pair, or until the pair budget is spent, and leaves MicroPC just past the last pair it
    // ran.
    VectorUnit0.Running = 0;
    VU0_Execute();
    // The micro PC is wrapped to micro memory and divided by the 8-byte pair size: a micro PC of
    // 0x48 stores TPC 9.
    VectorUnit0.CCR[VU_TPC] = (VectorUnit0.MicroPC & (VU0_MEMORY_SIZE - 1)) / VU1_PAIR_BYTES;
}

void VU0_CallMicroProgram(u32 startPair) {
    // Multiplying by 8 and masking with the size minus 8 wraps the start into memory on a pair
    // boundary; with 4 KiB, pair 0x201 gives 0x1008 & 0xFF8 = 0x008.
    VectorUnit0.MicroPC = (startPair * VU1_PAIR_BYTES) & (VU0_MEMORY_SIZE - VU1_PAIR_BYTES);
    VU0_ContinueMicroProgram();
}

void VIADD() {
    if (debug_op) FormatTrace("%8.8llx: VIADD  vi%02d, vi%02d, vi%02d", tracePc(), id(), is(), it());
    onVu0(VU1_IADD);
}

void VISUB() {
    if (debug_op) FormatTrace("%8.8llx: VISUB  vi%02d, vi%02d, vi%02d", tracePc(), id(), is(), it());
    onVu0(VU1_ISUB);
}

void VIADDI() {
    // The signed 5-bit immediate in bits 6 to 10. The left shift by 21 puts bit 10 at the top, and
    // the arithmetic right shift by 27 brings it back sign-extended, so 11111 prints -1 and 01111
    // prints 15.
    if (debug_op) FormatTrace("%8.8llx: VIADDI  vi%02d, vi%02d, %d", tracePc(), it(), is(), int(s32(MipsCpu.Opcode << 21) >> 27));
    onVu0(VU1_IADDI);
}

void VIAND() {
    if (debug_op) FormatTrace("%8.8llx: VIAND  vi%02d, vi%02d, vi%02d", tracePc(), id(), is(), it());
    onVu0(VU1_IAND);
}

void VIOR() {
    if (debug_op) FormatTrace("%8.8llx: VIOR  vi%02d, vi%02d, vi%02d", tracePc(), id(), is(), it());
    onVu0(VU1_IOR);
}

void VLQI() {
    if (debug_op) FormatTrace("%8.8llx: VLQI_%x  VUf_%d, (vi%02d++)", tracePc(), dest(), it(), is());
    onVu0(VU1_LQI);
}

void VLQD() {
    if (debug_op) FormatTrace("%8.8llx: VLQD_%x  VUf_%d, (--vi%02d)", tracePc(), dest(), it(), is());
    onVu0(VU1_LQD);
}

void VSQD() {
    if (debug_op) FormatTrace("%8.8llx: VSQD_%x  VUf_%d, (--vi%02d)", tracePc(), dest(), is(), it());
    onVu0(VU1_SQD);
}

void VILWR() {
    if (debug_op) FormatTrace("%8.8llx: VILWR_%x  vi%02d, (vi%02d)", tracePc(), dest(), it(), is());
    onVu0(VU1_ILWR);
}

void VISWR() {
    if (debug_op) FormatTrace("%8.8llx: VISWR_%x  vi%02d, (vi%02d)", tracePc(), dest(), it(), is());
    onVu0(VU1_ISWR);
}

void VMTIR() {
    if (debug_op) FormatTrace("%8.8llx: VMTIR  vi%02d, VUf_%d_%d", tracePc(), it(), is(), int(vuFsf()));
    onVu0(VU1_MTIR);
}

void VMFIR() {
    if (debug_op) FormatTrace("%8.8llx: VMFIR_%x  VUf_%d, vi%02d", tracePc(), dest(), it(), is());
    onVu0(VU1_MFIR);
}

void VCALLMS() {
    if (debug_op) FormatTrace("%8.8llx: VCALLMS  %4.4x", tracePc(), unsigned(imm15()));
    callMicroProgram(imm15());
}

void VCALLMSR() {
    if (debug_op) FormatTrace("%8.8llx: VCALLMSR  vi27", tracePc());
    // Only the low 16 bits of CMSAR0 are taken as the start pair; VU0_CallMicroProgram then wraps
    // it to micro memory.
    callMicroProgram(VectorUnit0.CCR[VU_CMSAR0] & 0xFFFF);
}

namespace {

// VU0 is never busy (see callMicroProgram): BC2F always branches, BC2T never.
constexpr bool VU0_BUSY = false;

void branchOnVu0(const char* mnemonic, bool branchIfBusy, bool likely) {
    // The offset counts words from the delay slot: at PC 0x1000, an offset of -1 targets 0x1000
    // itself.
    const u64 target = MipsCpu.PC + 4 + (simm() << 2);
    if (debug_op) FormatTrace("%8.8llx: %s %4llx", tracePc(), mnemonic, traceHex(target));
    BranchIf(VU0_BUSY == branchIfBusy, target, likely);
}

void BC2F() { branchOnVu0("bc2f", false, false); }
void BC2T() { branchOnVu0("bc2t", true, false); }
void BC2FL() { branchOnVu0("bc2fl", false, true); }
void BC2TL() { branchOnVu0("bc2tl", true, true); }

constexpr OpHandler BC2_FORMS[4] = {BC2F, BC2T, BC2FL, BC2TL};

}  // namespace

// coprocessorBranchForm must return 0 to 3, in the order of BC2_FORMS: F, T, FL, TL.
void cop2_BC() { BC2_FORMS[coprocessorBranchForm(MipsCpu.Opcode)](); }
