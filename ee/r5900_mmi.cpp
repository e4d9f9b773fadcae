// Multimedia instructions: not emulated yet; every encoding reports and pauses.
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_tables.h"

#define NI4 NI, NI, NI, NI
#define NI8 NI4, NI4
#define NI32 NI8, NI8, NI8, NI8
#define NAME4 "NI", "NI", "NI", "NI"
#define NAME8 NAME4, NAME4
#define NAME32 NAME8, NAME8, NAME8, NAME8

const OpHandler special2_opc[64] = {NI32, NI32};
const OpHandler Special2_MMI0[32] = {NI32};
const OpHandler Special2_MMI1[32] = {NI32};
const OpHandler Special2_MMI2[32] = {NI32};
const OpHandler Special2_MMI3[32] = {NI32};
const char* const debug_special2_opc[64] = {NAME32, NAME32};
const char* const debug_Special2_MMI0[32] = {NAME32};
const char* const debug_Special2_MMI1[32] = {NAME32};
const char* const debug_Special2_MMI2[32] = {NAME32};
const char* const debug_Special2_MMI3[32] = {NAME32};

void SPECIAL2() { NotImplemented(); }
void LQ() { NotImplemented(); }
void SQ() { NotImplemented(); }
void MFSA() { NotImplemented(); }
void MTSA() { NotImplemented(); }
void MTSAB() { NotImplemented(); }
void MTSAH() { NotImplemented(); }
