// Branch and jump decisions in host code, with the targets, conditions and
// link values of their interpreter handlers.
#define XBYAK_NO_EXCEPTION
#include "ee/recompiler/emit_branch.h"

#include <cstddef>

#include <xbyak/xbyak.h>

#include "ee/r5900_cpu.h"
#include "ee/r5900_fields.h"

namespace {

using Xbyak::CodeGenerator;

// Each value names the condition under which the branch is taken; Always covers words with no
// condition.
enum class Test { Equal, NotEqual, LessOrZero, AboveZero, BelowZero, ZeroOrAbove, Always };

// The generated code expects rbx to hold the MipsCpuState base; each GPR takes 16 bytes, and a
// qword access reads only its low 64 bits.
Xbyak::Address gprAt(CodeGenerator& g, u32 index) {
    return g.qword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * index];
}

// Primary ops 20-23 are the likely forms of 4-7. For REGIMM, rt 2 and 3 are likely, and an even rt
// tests below zero. Example: rt 3 gives likely and ZeroOrAbove.
Test testOf(u32 word, bool& likely) {
    const u32 primary = op(word);
    likely = primary >= 20;
    switch (primary) {
    case 4: case 20: return Test::Equal;
    case 5: case 21: return Test::NotEqual;
    case 6: case 22: return Test::LessOrZero;
    case 7: case 23: return Test::AboveZero;
    case 1: {
        const u32 kind = rt(word);
        likely = kind >= 2;
        return kind == 0 || kind == 2 ? Test::BelowZero : Test::ZeroOrAbove;
    }
    default: return Test::Always;
    }
}

}  // namespace

// Returns false for any word it does not plan: only register jumps (funct 8 and 9), REGIMM rt 0-3,
// J/JAL and the eight compare branches. Example J: pc 0x80001000 with target 0x400 gives
// 0x80000000 | 0x1000 = 0x80001000.
bool PlanBranch(u64 pc, u32 word, BranchPlan& plan) {
    const u32 primary = op(word);
    plan = {};
    plan.Word = word;
    switch (primary) {
    case 0: {
        if (funct(word) != 0x08 && funct(word) != 0x09) return false;
        plan.TargetInR12 = true;
        return true;
    }
    case 1:
        if (rt(word) > 3) return false;
        break;
    case 2: case 3:
        plan.Target = u32((pc + 4) & 0xF0000000) | (target(word) << 2);
        return true;
    case 4: case 5: case 6: case 7: case 20: case 21: case 22: case 23: break;
    default: return false;
    }
    plan.Conditional = true;
    testOf(word, plan.Likely);
    // A signed word offset from the delay slot: simm -1 gives 4 - 4 = 0, so the branch targets pc
    // itself.
    plan.Target = pc + 4 + (simm(word) << 2);
    return true;
}

// The emitted code jumps to notTaken when the condition fails and falls through when it holds.
void EmitBranchDecision(CodeGenerator& g, const BranchPlan& plan, u64 pc, const Xbyak::Label& notTaken) {
    const u32 word = plan.Word;
    if (!plan.Conditional) {
        if (plan.TargetInR12) {
            g.mov(g.r12, gprAt(g, rs(word)));  // before the link: rd may be rs
            // Writing no link for rd 0 keeps r0 at zero; pc + 8 is the word after the delay slot.
            if (funct(word) == 0x09 && rd(word) != 0) {
                g.mov(g.rax, pc + 8);
                g.mov(gprAt(g, rd(word)), g.rax);
            }
        } else if (op(word) == 3) {
            g.mov(g.rax, pc + 8);
            g.mov(gprAt(g, REG_RA), g.rax);
        }
        return;
    }
    bool likely = false;
    const Test test = testOf(word, likely);
    g.mov(g.rax, gprAt(g, rs(word)));
    // Only the Equal and NotEqual tests compare rs with rt; the others test rs against zero
    // through its sign and zero flags.
    if (test == Test::Equal || test == Test::NotEqual) {
        g.cmp(g.rax, gprAt(g, rt(word)));
    } else {
        g.test(g.rax, g.rax);
    }
    // Each jump uses the inverse of the Test's condition, so LessOrZero leaves when rs > 0.
    switch (test) {
    case Test::Equal: g.jne(notTaken, CodeGenerator::T_NEAR); break;
    case Test::NotEqual: g.je(notTaken, CodeGenerator::T_NEAR); break;
    case Test::LessOrZero: g.jg(notTaken, CodeGenerator::T_NEAR); break;
    case Test::AboveZero: g.jle(notTaken, CodeGenerator::T_NEAR); break;
    case Test::BelowZero: g.jns(notTaken, CodeGenerator::T_NEAR); break;
    case Test::ZeroOrAbove: g.js(notTaken, CodeGenerator::T_NEAR); break;
    case Test::Always: break;
    }
}
