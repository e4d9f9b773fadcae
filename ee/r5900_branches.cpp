// Which words are branches, read from the branch columns of the dispatch
// tables: a word is followed down the tables the way the step dispatches it,
// until a slot marked as a branch or a handler that executes the word itself.
#include "ee/r5900_tables.h"

// The handlers that only dispatch, declared where their tables are defined.
void SPECIAL();
void REGIMM();
void BC0();
void C0();
void BC1();
void COP1_S();
void COP1_W();
void cop2_Vopc();
void Vopc_t60();
void Vopc_t61();
void Vopc_t62();
void Vopc_t63();
void MMI0();
void MMI1();
void MMI2();
void MMI3();

namespace {

// A handler that only dispatches, and the table and field it dispatches by.
struct Dispatch {
    OpHandler Handler;
    const OpHandler* Table;
    const bool* Branches;
    u32 (*Index)(u32 word);
};

// clang-format off
const Dispatch DISPATCHES[] = {
    {SPECIAL,   special_opc,    special_opc_branches,    funct},
    {REGIMM,    regimm_opc,     regimm_opc_branches,     rt},
    {COP0,      cop0_opc,       cop0_opc_branches,       rs},
    {BC0,       cop0c0_bc0_opc, cop0c0_bc0_opc_branches, coprocessorBranchForm},
    {C0,        cop0c0_opc,     cop0c0_opc_branches,     funct},
    {COP1,      cop1_opc,       cop1_opc_branches,       rs},
    {BC1,       cop1_bc1_opc,   cop1_bc1_opc_branches,   coprocessorBranchForm},
    {COP1_S,    cop1_s_opc,     cop1_s_opc_branches,     funct},
    {COP1_W,    cop1_W_L_opc,   cop1_W_L_opc_branches,   funct},
    {COP2,      cop2_opc,       cop2_opc_branches,       rs},
    {cop2_Vopc, cop2_V_opc,     cop2_V_opc_branches,     funct},
    {Vopc_t60,  cop2_V_t60_opc, cop2_V_t60_opc_branches, sa},
    {Vopc_t61,  cop2_V_t61_opc, cop2_V_t61_opc_branches, sa},
    {Vopc_t62,  cop2_V_t62_opc, cop2_V_t62_opc_branches, sa},
    {Vopc_t63,  cop2_V_t63_opc, cop2_V_t63_opc_branches, sa},
    {SPECIAL2,  special2_opc,   special2_opc_branches,   funct},
    {MMI0,      Special2_MMI0,  Special2_MMI0_branches,  sa},
    {MMI1,      Special2_MMI1,  Special2_MMI1_branches,  sa},
    {MMI2,      Special2_MMI2,  Special2_MMI2_branches,  sa},
    {MMI3,      Special2_MMI3,  Special2_MMI3_branches,  sa},
};
// clang-format on

const Dispatch* dispatchOf(OpHandler handler) {
    for (const Dispatch& dispatch : DISPATCHES) {
        if (dispatch.Handler == handler) return &dispatch;
    }
    return nullptr;
}

}  // namespace

bool IsBranchWord(u32 word) {
    OpHandler handler = normal_opc[op(word)];
    bool branch = normal_opc_branches[op(word)];
    while (!branch) {
        const Dispatch* dispatch = dispatchOf(handler);
        if (dispatch == nullptr) return false;
        const u32 index = dispatch->Index(word);
        handler = dispatch->Table[index];
        branch = dispatch->Branches[index];
    }
    return true;
}
