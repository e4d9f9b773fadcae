// Host code for the decision of the common branches and jumps; the caller
// emits the delay slot and the two ways out.
#pragma once

#include "base/types.h"

namespace Xbyak {
class CodeGenerator;
class Label;
}  // namespace Xbyak

struct BranchPlan {
    u32 Word;
    bool Conditional;  // may fall through
    bool Likely;       // falling through skips the delay slot
    bool TargetInR12;  // a jump through a register: the target is in r12
    u64 Target;        // otherwise, the fixed target
};

// Fills plan for BEQ, BNE, BLEZ, BGTZ, their likely forms, BLTZ, BGEZ and
// their likely forms, J, JAL, JR and JALR; false for any other word.
bool PlanBranch(u64 pc, u32 word, BranchPlan& plan);
// Evaluates the condition on the registers before the slot and jumps to
// notTaken when it fails; writes the link and loads a register target first.
void EmitBranchDecision(Xbyak::CodeGenerator& g, const BranchPlan& plan, u64 pc, const Xbyak::Label& notTaken);
