// The recompiler's batch: finds or translates the block at PC and runs it,
// handing the turn's last steps and any odd PC to the interpreter.
#include "ee/recompiler/recompiler.h"

#include "base/debug_switches.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/recompiler/translate.h"
#include "memory/r5900_memory.h"

bool RecompilerEnabled = true;
bool InterpreterRequested = false;

namespace {

// A block, or null where the interpreter takes the step: a misaligned PC
// (only the interpreter's masked fetch defines it), or no main RAM.
const TranslatedBlock* blockAt(u64 pc) {
    if ((pc & 3) != 0 || MipsMemory == nullptr) return nullptr;
    const TranslatedBlock* block = FindBlock(pc);
    if (block == nullptr) block = TranslateBlock(pc);
    return block;
}

}  // namespace

int RecompilerRunBatch(int limit) {
    if (debug_op) return MipsRunBatch(limit);
    int executed = 0;
    while (executed < limit) {
        const TranslatedBlock* block = blockAt(MipsCpu.PC);
        if (block == nullptr) {
            executed += MipsRunBatch(1);
        } else if (block->Steps > u32(limit - executed)) {
            // The turn's budget ends inside this block: the interpreter takes
            // the remaining steps so that the turn ends where its own would.
            return executed + MipsRunBatch(limit - executed);
        } else {
            const u32 ran = RunTranslatedBlocks(u32(limit - executed));
            // Cannot happen (the block was just put in its slot); the
            // interpreter's step keeps the loop moving all the same.
            executed += ran != 0 ? int(ran) : MipsRunBatch(1);
        }
        if (MipsCpu.RunState != RUNSTATE_RUNNING) break;
    }
    return executed;
}

void RecompilerReset() { FlushCodeBuffer(); }
