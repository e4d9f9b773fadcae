// FPU (COP1): not emulated yet; every encoding reports and pauses.
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_tables.h"
#include "kernel/kernel_reset.h"

#define NI4 NI, NI, NI, NI
#define NI8 NI4, NI4
#define NI32 NI8, NI8, NI8, NI8
#define NAME4 "NI", "NI", "NI", "NI"
#define NAME8 NAME4, NAME4
#define NAME32 NAME8, NAME8, NAME8, NAME8

const OpHandler cop1_opc[32] = {NI32};
const OpHandler cop1_bc1_opc[4] = {NI4};
const OpHandler cop1_s_opc[64] = {NI32, NI32};
const OpHandler cop1_W_L_opc[64] = {NI32, NI32};
const char* const debug_cop1_opc[32] = {NAME32};
const char* const debug_cop1_bc1_opc[4] = {NAME4};
const char* const debug_cop1_s_opc[64] = {NAME32, NAME32};
const char* const debug_cop1_W_L_opc[64] = {NAME32, NAME32};

void COP1() { NotImplemented(); }
void LWC1() { NotImplemented(); }
void SWC1() { NotImplemented(); }

void FPUReset() {
    for (int i = 0; i < 32; ++i) {
        MipsCpu.FPRPtr[i] = &MipsCpu.FPR[i];
        MipsCpu.FPR[i] = 0;
    }
    MipsCpu.ACCPtr = &MipsCpu.ACC;
    MipsCpu.ACC = 0;
}
