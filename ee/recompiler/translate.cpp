// Guest block to host code. Integer ALU, shifts, plain loads and stores and
// the common branches are emitted natively; every other word calls its
// interpreter handler with Opcode and PC set, then checks that the run state,
// PC and the block's words still let the next word follow.
#define XBYAK_NO_EXCEPTION
#include "ee/recompiler/translate.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include <xbyak/xbyak.h>

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_tables.h"
#include "ee/recompiler/emit_branch.h"
#include "ee/recompiler/emit_memory.h"
#include "ee/recompiler/emit_native.h"
#include "ee/recompiler/recompiler.h"
#include "memory/r5900_memory.h"

namespace {

using Xbyak::CodeGenerator;

// Room one block may need at most; the buffer is flushed below it.
constexpr size_t MAX_BLOCK_BYTES = 64 * 1024;

CodeGenerator* codeBuffer = nullptr;
// Where EmitNative is tried on a word before it is emitted for real.
CodeGenerator* trialBuffer = nullptr;

// The run stub at the start of the buffer: the entry from the host, the
// lookup of the next block that every block jumps back to, and the way out.
using RunEntry = u32 (*)(u32 limit);
RunEntry runEntry = nullptr;
const u8* runStub = nullptr;

// Registers held across blocks: rbx &MipsCpu, r13 steps executed, r14 the
// limit; r12 is a block's scratch that survives handler calls.
void emitRunStub(CodeGenerator& g) {
    runEntry = reinterpret_cast<RunEntry>(const_cast<u8*>(g.getCurr()));
    g.push(g.rbx);
    g.push(g.r12);
    g.push(g.r13);
    g.push(g.r14);
    g.push(g.r15);  // keeps the stack 16-byte aligned at handler calls
    g.mov(g.rbx, reinterpret_cast<uintptr_t>(&MipsCpu));
    g.xor_(g.r13d, g.r13d);
    g.mov(g.r14d, g.edi);
    runStub = g.getCurr();
    Xbyak::Label out;
    g.cmp(g.byte[g.rbx + offsetof(MipsCpuState, RunState)], RUNSTATE_RUNNING);
    g.jne(out, CodeGenerator::T_NEAR);
    g.mov(g.rax, g.qword[g.rbx + offsetof(MipsCpuState, PC)]);
    g.mov(g.ecx, g.eax);
    g.shr(g.ecx, 2);
    g.and_(g.ecx, BLOCK_SLOTS - 1);
    g.shl(g.rcx, 4);
    static_assert(sizeof(BlockSlot) == 16);
    g.mov(g.rdx, reinterpret_cast<uintptr_t>(BlockSlots));
    g.add(g.rdx, g.rcx);
    g.cmp(g.qword[g.rdx + offsetof(BlockSlot, Pc)], g.rax);
    g.jne(out, CodeGenerator::T_NEAR);
    g.mov(g.rdx, g.qword[g.rdx + offsetof(BlockSlot, Block)]);
    g.test(g.rdx, g.rdx);
    g.jz(out, CodeGenerator::T_NEAR);
    // Only a block whose every way through fits in the turn's budget.
    g.mov(g.eax, g.dword[g.rdx + offsetof(TranslatedBlock, Steps)]);
    g.add(g.eax, g.r13d);
    g.cmp(g.eax, g.r14d);
    g.ja(out, CodeGenerator::T_NEAR);
    g.mov(g.rcx, reinterpret_cast<uintptr_t>(&BlockExitRequest));
    g.mov(g.byte[g.rcx], 0);
    g.jmp(g.qword[g.rdx + offsetof(TranslatedBlock, Code)]);
    g.L(out);
    g.mov(g.eax, g.r13d);
    g.pop(g.r15);
    g.pop(g.r14);
    g.pop(g.r13);
    g.pop(g.r12);
    g.pop(g.rbx);
    g.ret();
}

CodeGenerator& buffer() {
    if (codeBuffer == nullptr) {
        codeBuffer = new CodeGenerator(CODE_BUFFER_SIZE);
        emitRunStub(*codeBuffer);
    }
    return *codeBuffer;
}

bool emitsNatively(u32 word) {
    if (trialBuffer == nullptr) trialBuffer = new CodeGenerator(4096, Xbyak::DontSetProtectRWE);
    trialBuffer->reset();
    return EmitNative(*trialBuffer, word);
}

constexpr u32 FETCH_MASK = MAIN_RAM_MASK & ~3u;

u32 fetchWord(u64 pc) {
    u32 word = 0;
    std::memcpy(&word, MipsMemory + (pc & FETCH_MASK), sizeof word);
    return word;
}

// A handler call out of line: taken when a memory access leaves the fast path.
struct SlowCall {
    Xbyak::Label Entry;
    Xbyak::Label Resume;
    u64 Pc;
    u32 Word;
    u32 Counted;  // added to InstrNumber before the call, taken back after
    u32 Steps;    // steps done once the word has run
};

class BlockEmitter {
public:
    explicit BlockEmitter(CodeGenerator& g) : g(g) {}

    // Back to the run stub with the steps taken, PC already in the record.
    void leave(u32 steps) {
        g.add(g.r13d, steps);
        g.jmp(runStub, CodeGenerator::T_NEAR);
    }

    void count(u32 counted) {
        if (counted != 0) g.add(g.qword[g.rbx + offsetof(MipsCpuState, InstrNumber)], counted);
    }

    void setPc(u64 pc) {
        g.mov(g.rax, pc);
        g.mov(g.qword[g.rbx + offsetof(MipsCpuState, PC)], g.rax);
    }

    void setOpcode(u32 word) { g.mov(g.dword[g.rbx + offsetof(MipsCpuState, Opcode)], word); }

    // Brings InstrNumber, PC and Opcode up to date and calls the handler.
    void call(u64 pc, u32 word, u32 counted) {
        count(counted);
        setPc(pc);
        setOpcode(word);
        g.mov(g.rax, reinterpret_cast<uintptr_t>(StepHandlerOf(word)));
        g.call(g.rax);
    }

    // After a handler: leave unless the machine runs on in sequence with the
    // block's words intact.
    void checkFollows(u64 pc, u32 steps) {
        g.cmp(g.byte[g.rbx + offsetof(MipsCpuState, RunState)], RUNSTATE_RUNNING);
        g.jne(exitAfter(steps), CodeGenerator::T_NEAR);
        g.mov(g.rax, reinterpret_cast<uintptr_t>(&BlockExitRequest));
        g.cmp(g.byte[g.rax], 0);
        g.jne(exitAfter(steps), CodeGenerator::T_NEAR);
        g.mov(g.rax, pc + 4);
        g.cmp(g.qword[g.rbx + offsetof(MipsCpuState, PC)], g.rax);
        g.jne(exitAfter(steps), CodeGenerator::T_NEAR);
    }

    Xbyak::Label& exitAfter(u32 steps) {
        for (size_t i = 0; i < exitSteps.size(); ++i) {
            if (exitSteps[i] == steps) return exitLabels[i];
        }
        exitSteps.push_back(steps);
        return exitLabels[exitSteps.size() - 1];
    }

    SlowCall& newSlowCall(u64 pc, u32 word, u32 counted, u32 steps) {
        SlowCall& slow = slowCalls[slowCount++];
        slow.Pc = pc;
        slow.Word = word;
        slow.Counted = counted;
        slow.Steps = steps;
        return slow;
    }

    // Out-of-line code after the body: slow memory paths and the exits.
    void emitTail() {
        for (int i = 0; i < slowCount; ++i) {
            SlowCall& slow = slowCalls[i];
            g.L(slow.Entry);
            call(slow.Pc, slow.Word, slow.Counted);
            checkFollows(slow.Pc, slow.Steps);
            // The fast path counts later: take this path's count back.
            if (slow.Counted != 0) g.sub(g.qword[g.rbx + offsetof(MipsCpuState, InstrNumber)], slow.Counted);
            g.jmp(slow.Resume, CodeGenerator::T_NEAR);
        }
        for (size_t i = 0; i < exitSteps.size(); ++i) {
            g.L(exitLabels[i]);
            leave(exitSteps[i]);
        }
    }

    CodeGenerator& gen() { return g; }

private:
    CodeGenerator& g;
    Xbyak::Label exitLabels[MAX_BLOCK_STEPS + 2];
    std::vector<u32> exitSteps;
    SlowCall slowCalls[MAX_BLOCK_STEPS];
    int slowCount = 0;
};

// Adds the word at pc to the spans the block was made from.
void addWord(u64 pc, PageSpan* spans, int& spanCount) {
    const u32 index = u32(pc) & FETCH_MASK;
    const u32 page = index >> CODE_PAGE_SHIFT;
    const u16 first = u16(index & ((1u << CODE_PAGE_SHIFT) - 1)), last = u16(first + 3);
    for (int i = 0; i < spanCount; ++i) {
        if (spans[i].Page == page) {
            if (first < spans[i].First) spans[i].First = first;
            if (last > spans[i].Last) spans[i].Last = last;
            return;
        }
    }
    spans[spanCount++] = {page, first, last};
}

// A taken branch or jump whose delay slot is emitted natively, or a handler
// call when the pair does not allow it. Both end the block.
void emitBranch(BlockEmitter& e, u64 pc, u32 word, u32 pending, u32 steps) {
    CodeGenerator& g = e.gen();
    const u32 slot = fetchWord(pc + 4);
    BranchPlan plan{};
    const bool slotNative = emitsNatively(slot) || IsPlainMemoryAccess(slot);
    if (!slotNative || !PlanBranch(pc, word, plan)) {
        e.call(pc, word, pending + 1);
        e.leave(steps + 1);
        return;
    }
    Xbyak::Label notTaken, slow;
    EmitBranchDecision(g, plan, pc, notTaken);
    if (IsPlainMemoryAccess(slot)) {
        EmitMemoryAccess(g, slot, slow);
    } else {
        EmitNative(g, slot);
    }
    // Taken: the branch and its slot are one step and two instructions.
    e.count(pending + 2);
    if (plan.TargetInR12) {
        g.mov(g.qword[g.rbx + offsetof(MipsCpuState, PC)], g.r12);
    } else {
        e.setPc(plan.Target);
    }
    e.setOpcode(slot);
    e.leave(steps + 1);

    g.L(notTaken);
    if (plan.Conditional) {
        e.count(pending + 1);
        e.setPc(pc + (plan.Likely ? 8 : 4));
        e.setOpcode(word);
        e.leave(steps + 1);
    }
    // The slot left its fast path before changing anything (a link written
    // already is written again with the same value): the handler redoes all.
    g.L(slow);
    e.call(pc, word, pending + 1);
    e.leave(steps + 1);
}

}  // namespace

void FlushCodeBuffer() {
    DropAllBlocks();
    buffer().reset();
    emitRunStub(buffer());
    ++RecompilerStats.CacheFlushes;
}

u32 RunTranslatedBlocks(u32 limit) {
    buffer();
    return runEntry(limit);
}

const TranslatedBlock* TranslateBlock(u64 pc) {
    if (MipsMemory == nullptr) return nullptr;
    CodeGenerator& g = buffer();
    if (g.getSize() + MAX_BLOCK_BYTES > CODE_BUFFER_SIZE) FlushCodeBuffer();
    Xbyak::ClearError();
    const u8* start = g.getCurr();

    BlockEmitter e(g);
    PageSpan spans[MAX_BLOCK_STEPS + 1];
    int spanCount = 0;
    u32 steps = 0;
    u32 pending = 0;  // natively run instructions not yet added to InstrNumber
    u64 at = pc;
    for (;;) {
        const u32 word = fetchWord(at);
        addWord(at, spans, spanCount);
        // A branch's handler runs its delay slot and sets PC: the block ends
        // with it.
        if (IsBranchWord(word)) {
            addWord(at + 4, spans, spanCount);  // the slot may be emitted inline
            emitBranch(e, at, word, pending, steps);
            ++steps;
            break;
        }
        // The block stops at its length and where PC would wrap.
        const bool last = steps + 1 == MAX_BLOCK_STEPS || at == ~u64(3);
        if (IsPlainMemoryAccess(word)) {
            SlowCall& slow = e.newSlowCall(at, word, pending + 1, steps + 1);
            EmitMemoryAccess(g, word, slow.Entry);
            g.L(slow.Resume);
            ++pending;
        } else if (EmitNative(g, word)) {
            ++pending;
        } else {
            e.call(at, word, pending + 1);
            pending = 0;
            if (last) {
                e.leave(steps + 1);  // the handler has set PC
                ++steps;
                break;
            }
            e.checkFollows(at, steps + 1);
        }
        ++steps;
        if (last) {
            // Opcode holds the last word run, as after an interpreter step.
            e.setOpcode(word);
            e.count(pending);
            e.setPc(at + 4);
            e.leave(steps);
            break;
        }
        at += 4;
    }
    e.emitTail();

    if (Xbyak::GetError() != 0) {
        PrintfToEmuOutput("Rec:cannot translate the block at %8.8llx: %s", (unsigned long long)pc,
                          Xbyak::ConvertErrorToString(Xbyak::GetError()));
        Xbyak::ClearError();
        FlushCodeBuffer();
        return nullptr;
    }
    ++RecompilerStats.BlocksTranslated;
    return AddBlock(pc, start, steps, spans, spanCount);
}
