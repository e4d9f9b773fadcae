// VU0 macro mode (COP2): not emulated yet; every encoding reports and pauses.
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

const OpHandler cop2_opc[32] = {NI32};
const OpHandler cop2_V_opc[64] = {NI32, NI32};
const OpHandler cop2_V_t60_opc[32] = {NI32};
const OpHandler cop2_V_t61_opc[32] = {NI32};
const OpHandler cop2_V_t62_opc[32] = {NI32};
const OpHandler cop2_V_t63_opc[32] = {NI32};
const char* const debug_pcop2_opc[32] = {NAME32};
const char* const debug_pcop2_V_opc[64] = {NAME32, NAME32};
const char* const debug_cop2_V_t60_opc[32] = {NAME32};
const char* const debug_cop2_V_t61_opc[32] = {NAME32};
const char* const debug_cop2_V_t62_opc[32] = {NAME32};
const char* const debug_cop2_V_t63_opc[32] = {NAME32};

void COP2() { NotImplemented(); }
void LQC2() { NotImplemented(); }
void SQC2() { NotImplemented(); }

void VU0Reset() {}
void VU1Reset() {}
