// Dispatch tables of the EE core and their mnemonic twins (same size, same
// index rule). Each module owns the tables of its instruction group.
#pragma once

#include "base/types.h"

// ee/r5900_main.cpp
extern const OpHandler normal_opc[64];      // by op
extern const OpHandler special_opc[64];     // by funct
extern const OpHandler regimm_opc[32];      // by rt
extern const char* const debug_normal_opc[64];
extern const char* const debug_special_opc[64];
extern const char* const debug_regimm_opc[32];

// ee/r5900_cop0.cpp
extern const OpHandler cop0_opc[32];        // by rs
extern const OpHandler cop0c0_opc[64];      // by funct
extern const OpHandler cop0c0_bc0_opc[4];   // by rt & 3
extern const char* const debug_cop0_opc[32];
extern const char* const debug_cop0c0_opc[64];
extern const char* const debug_cop0c0_bc0_opc[4];

// ee/r5900_cop1.cpp
extern const OpHandler cop1_opc[32];        // by rs
extern const OpHandler cop1_bc1_opc[4];     // by rt & 3
extern const OpHandler cop1_s_opc[64];      // by funct
extern const OpHandler cop1_W_L_opc[64];    // by funct
extern const char* const debug_cop1_opc[32];
extern const char* const debug_cop1_bc1_opc[4];
extern const char* const debug_cop1_s_opc[64];
extern const char* const debug_cop1_W_L_opc[64];

// ee/r5900_mmi.cpp
extern const OpHandler special2_opc[64];    // by funct
extern const OpHandler Special2_MMI0[32];   // by sa
extern const OpHandler Special2_MMI1[32];
extern const OpHandler Special2_MMI2[32];
extern const OpHandler Special2_MMI3[32];
extern const char* const debug_special2_opc[64];
extern const char* const debug_Special2_MMI0[32];
extern const char* const debug_Special2_MMI1[32];
extern const char* const debug_Special2_MMI2[32];
extern const char* const debug_Special2_MMI3[32];

// vu/r5900_cop2.cpp
extern const OpHandler cop2_opc[32];        // by rs
extern const OpHandler cop2_V_opc[64];      // by funct of VUOpcode
extern const OpHandler cop2_V_t60_opc[32];  // by bits 6-10 of VUOpcode
extern const OpHandler cop2_V_t61_opc[32];
extern const OpHandler cop2_V_t62_opc[32];
extern const OpHandler cop2_V_t63_opc[32];
extern const char* const debug_pcop2_opc[32];
extern const char* const debug_pcop2_V_opc[64];
extern const char* const debug_cop2_V_t60_opc[32];
extern const char* const debug_cop2_V_t61_opc[32];
extern const char* const debug_cop2_V_t62_opc[32];
extern const char* const debug_cop2_V_t63_opc[32];

// Handlers of the primary table that live in other modules.
void COP0();
void CACHE();
void COP1();
void LWC1();
void SWC1();
void SPECIAL2();
void LQ();
void SQ();
void MFSA();
void MTSA();
void MTSAB();
void MTSAH();
void COP2();
void LQC2();
void SQC2();
