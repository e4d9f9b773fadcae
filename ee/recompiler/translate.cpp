// Guest block to host code: each instruction is either emitted natively
// (integer ALU and shifts) or calls its interpreter handler with Opcode and PC
// set, then checks that the run state, PC and the block's words still allow
// the next instruction to follow.
#define XBYAK_NO_EXCEPTION
#include "ee/recompiler/translate.h"

#include <cstddef>
#include <cstring>

#include <xbyak/xbyak.h>

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/r5900_tables.h"
#include "ee/recompiler/emit_native.h"
#include "ee/recompiler/recompiler.h"
#include "memory/r5900_memory.h"

namespace {

// Room one block may need at most; the buffer is flushed below it.
constexpr size_t MAX_BLOCK_BYTES = 64 * 1024;

Xbyak::CodeGenerator* codeBuffer = nullptr;

Xbyak::CodeGenerator& buffer() {
    if (codeBuffer == nullptr) codeBuffer = new Xbyak::CodeGenerator(CODE_BUFFER_SIZE);
    return *codeBuffer;
}

constexpr u32 FETCH_MASK = MAIN_RAM_MASK & ~3u;

u32 fetchWord(u64 pc) {
    u32 word = 0;
    std::memcpy(&word, MipsMemory + (pc & FETCH_MASK), sizeof word);
    return word;
}

// Branches and jumps: their handler runs the delay slot and sets PC, so the
// block ends with them.
bool endsBlock(u32 word) {
    const u32 primary = word >> 26;
    switch (primary) {
    case 0: {
        const u32 funct = word & 0x3F;
        return funct == 0x08 || funct == 0x09;  // JR, JALR
    }
    case 0x01: return true;  // REGIMM: branches, traps and MTSA forms; conservative
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07:
    case 0x14: case 0x15: case 0x16: case 0x17: return true;
    case 0x10: case 0x11: case 0x12: return ((word >> 21) & 0x1F) == 0x08;  // BC0/BC1/BC2
    default: return false;
    }
}

// The handler the interpreter's step would call for this word.
OpHandler handlerOf(u32 word) {
    const u32 primary = word >> 26;
    if (primary != 0) return normal_opc[primary];
    if (word == 0) return NOP;
    return special_opc[word & 0x3F];
}

class BlockEmitter {
public:
    BlockEmitter(Xbyak::CodeGenerator& g) : g(g) {}

    void prologue() {
        g.push(g.rbx);
        g.mov(g.rbx, reinterpret_cast<uintptr_t>(&MipsCpu));
    }

    // Brings InstrNumber and PC up to date before anything outside the block
    // can look at them.
    void syncState(u64 pc, u32 counted) {
        if (counted != 0) g.add(g.qword[g.rbx + offsetof(MipsCpuState, InstrNumber)], counted);
        g.mov(g.rax, pc);
        g.mov(g.qword[g.rbx + offsetof(MipsCpuState, PC)], g.rax);
    }

    void leave(u32 steps) {
        g.mov(g.eax, steps);
        g.pop(g.rbx);
        g.ret();
    }

    // Calls the handler as a step would, then leaves unless the next word
    // follows in sequence with the machine still running.
    void callHandler(u64 pc, u32 word, u32 pendingCount, u32 stepsSoFar, bool last) {
        syncState(pc, pendingCount + 1);
        g.mov(g.dword[g.rbx + offsetof(MipsCpuState, Opcode)], word);
        g.mov(g.rax, reinterpret_cast<uintptr_t>(handlerOf(word)));
        g.call(g.rax);
        if (last) {
            leave(stepsSoFar + 1);
            return;
        }
        Xbyak::Label stay;
        g.cmp(g.byte[g.rbx + offsetof(MipsCpuState, RunState)], RUNSTATE_RUNNING);
        g.jne(exitAfter(stepsSoFar + 1), Xbyak::CodeGenerator::T_NEAR);
        g.mov(g.rax, reinterpret_cast<uintptr_t>(&BlockExitRequest));
        g.cmp(g.byte[g.rax], 0);
        g.jne(exitAfter(stepsSoFar + 1), Xbyak::CodeGenerator::T_NEAR);
        g.mov(g.rax, pc + 4);
        g.cmp(g.qword[g.rbx + offsetof(MipsCpuState, PC)], g.rax);
        g.jne(exitAfter(stepsSoFar + 1), Xbyak::CodeGenerator::T_NEAR);
    }

    // Shared exits, emitted after the body.
    Xbyak::Label& exitAfter(u32 steps) {
        for (int i = 0; i < exitCount; ++i) {
            if (exitSteps[i] == steps) return exitLabels[i];
        }
        exitSteps[exitCount] = steps;
        return exitLabels[exitCount++];
    }

    void emitExits() {
        for (int i = 0; i < exitCount; ++i) {
            g.L(exitLabels[i]);
            leave(exitSteps[i]);
        }
    }

private:
    Xbyak::CodeGenerator& g;
    Xbyak::Label exitLabels[MAX_BLOCK_STEPS + 1];
    u32 exitSteps[MAX_BLOCK_STEPS + 1] = {};
    int exitCount = 0;
};

void addPage(u64 pc, u32* pages, int& pageCount) {
    const u32 page = (pc & MAIN_RAM_MASK) >> CODE_PAGE_SHIFT;
    for (int i = 0; i < pageCount; ++i) {
        if (pages[i] == page) return;
    }
    pages[pageCount++] = page;
}

}  // namespace

void FlushCodeBuffer() {
    DropAllBlocks();
    buffer().reset();
    ++RecompilerStats.CacheFlushes;
}

const TranslatedBlock* TranslateBlock(u64 pc) {
    if (MipsMemory == nullptr) return nullptr;
    Xbyak::CodeGenerator& g = buffer();
    if (g.getSize() + MAX_BLOCK_BYTES > CODE_BUFFER_SIZE) FlushCodeBuffer();
    Xbyak::ClearError();
    const u8* start = g.getCurr();

    BlockEmitter emitter(g);
    emitter.prologue();
    u32 pages[MAX_BLOCK_STEPS];
    int pageCount = 0;
    u32 steps = 0;
    u32 pending = 0;  // natively emitted steps not yet added to InstrNumber
    u64 at = pc;
    for (;;) {
        const u32 word = fetchWord(at);
        addPage(at, pages, pageCount);
        const bool branch = endsBlock(word);
        // The block stops at its length and where PC would wrap.
        const bool last = branch || steps + 1 == MAX_BLOCK_STEPS || at == ~u64(3);
        if (EmitNative(g, word)) {
            ++pending;
            ++steps;
            if (last) {
                // Opcode holds the last word run, as after an interpreter step.
                g.mov(g.dword[g.rbx + offsetof(MipsCpuState, Opcode)], word);
                emitter.syncState(at + 4, pending);
                emitter.leave(steps);
                break;
            }
        } else {
            emitter.callHandler(at, word, pending, steps, last);
            pending = 0;
            ++steps;
            if (last) break;
        }
        at += 4;
    }
    emitter.emitExits();

    if (Xbyak::GetError() != 0) {
        PrintfToEmuOutput("Rec:cannot translate the block at %8.8llx: %s", (unsigned long long)pc, Xbyak::ConvertErrorToString(Xbyak::GetError()));
        Xbyak::ClearError();
        FlushCodeBuffer();
        return nullptr;
    }
    ++RecompilerStats.BlocksTranslated;
    return AddBlock(pc, reinterpret_cast<BlockCode>(const_cast<u8*>(start)), steps, pages, pageCount);
}
