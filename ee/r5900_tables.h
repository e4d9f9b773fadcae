// Dispatch tables of the EE core, their mnemonic twins and their branch
// columns (same size, same index rule). Each module owns the tables of its
// instruction group.
#pragma once

#include "base/types.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_fields.h"

// ee/r5900_main.cpp
extern const OpHandler normal_opc[64];      // by op
extern const OpHandler special_opc[64];     // by funct
extern const OpHandler regimm_opc[32];      // by rt
extern const char* const debug_normal_opc[64];
extern const char* const debug_special_opc[64];
extern const char* const debug_regimm_opc[32];
extern const bool normal_opc_branches[64];
extern const bool special_opc_branches[64];
extern const bool regimm_opc_branches[32];

// ee/r5900_cop0.cpp
extern const OpHandler cop0_opc[32];        // by rs
extern const OpHandler cop0c0_opc[64];      // by funct
extern const OpHandler cop0c0_bc0_opc[4];   // by rt & 3
extern const char* const debug_cop0_opc[32];
extern const char* const debug_cop0c0_opc[64];
extern const char* const debug_cop0c0_bc0_opc[4];
extern const bool cop0_opc_branches[32];
extern const bool cop0c0_opc_branches[64];
extern const bool cop0c0_bc0_opc_branches[4];

// ee/r5900_cop1.cpp
extern const OpHandler cop1_opc[32];        // by rs
extern const OpHandler cop1_bc1_opc[4];     // by rt & 3
extern const OpHandler cop1_s_opc[64];      // by funct
extern const OpHandler cop1_W_L_opc[64];    // by funct
extern const char* const debug_cop1_opc[32];
extern const char* const debug_cop1_bc1_opc[4];
extern const char* const debug_cop1_s_opc[64];
extern const char* const debug_cop1_W_L_opc[64];
extern const bool cop1_opc_branches[32];
extern const bool cop1_bc1_opc_branches[4];
extern const bool cop1_s_opc_branches[64];
extern const bool cop1_W_L_opc_branches[64];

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
extern const bool special2_opc_branches[64];
extern const bool Special2_MMI0_branches[32];
extern const bool Special2_MMI1_branches[32];
extern const bool Special2_MMI2_branches[32];
extern const bool Special2_MMI3_branches[32];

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
extern const bool cop2_opc_branches[32];
extern const bool cop2_V_opc_branches[64];
extern const bool cop2_V_t60_opc_branches[32];
extern const bool cop2_V_t61_opc_branches[32];
extern const bool cop2_V_t62_opc_branches[32];
extern const bool cop2_V_t63_opc_branches[32];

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

// The handler the interpreter's step calls for word, and the recompiler's
// calls with it. SPECIAL is a third of all code: dispatching it here saves the
// second indirect call of SPECIAL() on the hottest path. The all-zero word is
// NOP.
inline OpHandler StepHandlerOf(u32 word) {
    if (op(word) != 0) [[likely]] return normal_opc[op(word)];
    if (word != 0) return special_opc[funct(word)];
    return NOP;
}

// True when word is a branch or jump: its handler runs the next word as its
// delay slot and sets PC. Read from the tables' branch columns.
bool IsBranchWord(u32 word);
