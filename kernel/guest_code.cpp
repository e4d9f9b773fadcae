// Guest code run from host code, within a budget, with thread switches deferred until it returns.
#include "kernel/guest_code.h"

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"

u64 GuestCodeInstructionBudget = DEFAULT_GUEST_CODE_BUDGET;

namespace {

// Steps taken since the outermost run of guest code began.
u64 stepsOfOutermostRun = 0;

bool reachedReturn() { return u32(MipsCpu.PC) == HandlerReturnAddress; }

void stopRunawayCode(u32 entry) {
    PrintfToEmuOutput("Emu:Guest code run by the kernel from 0x%8.8x did not return within %llu instructions; paused",
                      entry, (unsigned long long)GuestCodeInstructionBudget);
    MipsCpu.RunState = RUNSTATE_PAUSED;
}

void refuseDeepNesting(u32 entry) {
    PrintfToEmuOutput("Emu:Guest code run by the kernel from 0x%8.8x is nested %u deep; paused", entry,
                      MAX_GUEST_CODE_NESTING);
    MipsCpu.RunState = RUNSTATE_PAUSED;
}

}  // namespace

void RunGuestCodeLoop(bool stopAtZero) {
    const u32 entry = u32(MipsCpu.PC);
    if (Ps2Bios.GuestCodeDepth >= MAX_GUEST_CODE_NESTING) {
        refuseDeepNesting(entry);
        return;
    }
    // Only the outermost run resets the count, so nested runs keep counting from where their
    // caller stands: an outer run at step 1000 hands 1000 to the inner one.
    if (Ps2Bios.GuestCodeDepth == 0) stepsOfOutermostRun = 0;
    ++Ps2Bios.GuestCodeDepth;
    // A do-while takes at least one step even when PC already holds the return address on entry.
    do {
        MipsUpdateCpu();
        if (MipsCpu.RunState != RUNSTATE_RUNNING) break;
        if (stopAtZero && u32(MipsCpu.PC) == 0) break;
        // A step that lands on the return address is not treated as runaway, even at exactly the
        // budget.
        if (++stepsOfOutermostRun >= GuestCodeInstructionBudget && !reachedReturn()) {
            stopRunawayCode(entry);
            break;
        }
    } while (!reachedReturn());
    // Every break leads here, so the depth stays balanced and RunDeferredSwitch can see it fall
    // back to 0.
    --Ps2Bios.GuestCodeDepth;
}

void RunGuestCode(u32 entry) {
    const u64 savedPc = MipsCpu.PC;
    const u64 savedRa = MipsCpu.GPR[REG_RA].UD[0];
    MipsCpu.PC = entry;
    // The guest's final return through ra lands on HandlerReturnAddress, which ends the loop.
    MipsCpu.GPR[REG_RA].UD[0] = HandlerReturnAddress;
    if (debug_op) PrintfToOpcodeOutput("%8.8lx: -BEGIN HANDLER-", (unsigned long)entry);
    RunGuestCodeLoop(false);
    if (debug_op) PrintfToOpcodeOutput("%8.8lx: -END HANDLER-", (unsigned long)HandlerReturnAddress);
    MipsCpu.GPR[REG_RA].UD[0] = savedRa;
    MipsCpu.PC = savedPc;
}

void BIOS_ExecHandler(u32 entry) {
    RunGuestCode(entry);
    // The switch is attempted only after the handler has returned and PC is restored.
    RunDeferredSwitch();
}

void RunDeferredSwitch() {
    if (!Ps2Bios.SwitchDeferred) return;
    // While anything is still nested, the flag stays set for a later call.
    if (Ps2Bios.GuestCodeDepth != 0 || Ps2Bios.KernelActivityDepth != 0) return;
    Ps2Bios.SwitchDeferred = 0;
    UpdatePS2Scheduler();
}
