// Kernel-call dispatch: the SYSCALL instruction, the call table and guest-installed calls.
#include "kernel/r5900_syscalls.h"

#include <cstdarg>
#include <cstdio>

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/guest_code.h"
#include "kernel/ps2bios.h"
#include "kernel/syscall_handlers.h"

// Cleared by ResetSyscallTables at each program start and filled by SYSCALL_Exit with a0, so it
// reports only the current program's exit.
GuestExitRecord GuestExit{};

// Process-wide: a program restart keeps them.
u8 CanSetSyscall = 1;
// Keeps the Exit stop message to one line until ResetSyscallTables clears it again.
u8 AlreadyPrint = 0;

namespace {

// Marks a UserSyscallAddr entry that holds no guest code; SYCALL_ExecUserDef then only steps past
// the SYSCALL.
constexpr u32 NO_USER_SYSCALL = 0xFFFFFFFF;
// Addresses the guest library passes to SetSyscall for calls it does not
// really install; they get the do-nothing handler.
constexpr u32 LIBRARY_PLACEHOLDER_A = 0x80075000;
constexpr u32 LIBRARY_PLACEHOLDER_B = 0x80076000;
// SetSyscall numbers that lock and unlock further installation.
constexpr u32 SETSYSCALL_LOCK = 128;
constexpr u32 SETSYSCALL_UNLOCK = 1;

}  // namespace

// The built-in handlers of the PAUSE and IGNORED lines of the list.
#define ZORVAN_BEHAVIOUR_PAUSE(handler) \
    void handler() { PauseUnsupportedCall(); }
#define ZORVAN_BEHAVIOUR_IGNORED(handler) \
    void handler() { IgnoreCall(); }
// OWN and SAME lines expand to nothing here, so their handlers must be defined elsewhere.
#define ZORVAN_BEHAVIOUR_OWN(handler)
#define ZORVAN_BEHAVIOUR_SAME(handler)
// Each list entry picks its expansion by pasting its behaviour onto ZORVAN_BEHAVIOUR_, so only
// PAUSE and IGNORED entries produce a function here.
#define ZORVAN_DEFINE_CALL(number, handler, behaviour) ZORVAN_BEHAVIOUR_##behaviour(handler)
#define ZORVAN_DEFINE_CALL_LABELLED(number, handler, behaviour, label) ZORVAN_BEHAVIOUR_##behaviour(handler)
ZORVAN_KERNEL_CALLS(ZORVAN_DEFINE_CALL, ZORVAN_DEFINE_CALL_LABELLED)

namespace {

// The list must name every number below 128 once, in order.
#define ZORVAN_LIST_NUMBER(number, handler, behaviour) number,
#define ZORVAN_LIST_NUMBER_LABELLED(number, handler, behaviour, label) number,
constexpr int listedNumbers[] = {ZORVAN_KERNEL_CALLS(ZORVAN_LIST_NUMBER, ZORVAN_LIST_NUMBER_LABELLED)};
// Each position must hold its own number, so a handler's index in syscall_fct equals its call
// number.
constexpr bool listIsInOrder() {
    for (int i = 0; i < int(sizeof listedNumbers / sizeof listedNumbers[0]); ++i) {
        if (listedNumbers[i] != i) return false;
    }
    return true;
}
static_assert(sizeof listedNumbers / sizeof listedNumbers[0] == 128, "the call list covers 0..127");
static_assert(listIsInOrder(), "the call list is in number order");

}  // namespace

#define ZORVAN_TABLE_HANDLER(number, handler, behaviour) handler,
#define ZORVAN_TABLE_HANDLER_LABELLED(number, handler, behaviour, label) handler,
// Eight SYSCALL_NI entries; two ZORVAN_NI_64 fill numbers 128 to 255 after the 128 listed ones.
#define ZORVAN_NI_8 SYSCALL_NI, SYSCALL_NI, SYSCALL_NI, SYSCALL_NI, SYSCALL_NI, SYSCALL_NI, SYSCALL_NI, SYSCALL_NI,
#define ZORVAN_NI_64 ZORVAN_NI_8 ZORVAN_NI_8 ZORVAN_NI_8 ZORVAN_NI_8 ZORVAN_NI_8 ZORVAN_NI_8 ZORVAN_NI_8 ZORVAN_NI_8

const OpHandler syscall_fct[256] = {
    ZORVAN_KERNEL_CALLS(ZORVAN_TABLE_HANDLER, ZORVAN_TABLE_HANDLER_LABELLED)
    ZORVAN_NI_64 ZORVAN_NI_64
};

#define ZORVAN_TABLE_LABEL(number, handler, behaviour) #handler,
#define ZORVAN_TABLE_LABEL_LABELLED(number, handler, behaviour, label) label,
#define ZORVAN_NI_LABEL_8 "SYSCALL_NI", "SYSCALL_NI", "SYSCALL_NI", "SYSCALL_NI", \
                          "SYSCALL_NI", "SYSCALL_NI", "SYSCALL_NI", "SYSCALL_NI",
#define ZORVAN_NI_LABEL_64 ZORVAN_NI_LABEL_8 ZORVAN_NI_LABEL_8 ZORVAN_NI_LABEL_8 ZORVAN_NI_LABEL_8 \
                           ZORVAN_NI_LABEL_8 ZORVAN_NI_LABEL_8 ZORVAN_NI_LABEL_8 ZORVAN_NI_LABEL_8

// Names run in the same order as syscall_fct; labelled entries give their label instead of the
// stringized handler name.
const char* const debug_syscall[256] = {
    ZORVAN_KERNEL_CALLS(ZORVAN_TABLE_LABEL, ZORVAN_TABLE_LABEL_LABELLED)
    ZORVAN_NI_LABEL_64 ZORVAN_NI_LABEL_64
};

// Filled from syscall_fct by ResetSyscallTables; SetSyscall then replaces single entries.
OpHandler syscall_fct_ns[256];

void ResetSyscallTables() {
    for (int n = 0; n < SYSCALL_COUNT; ++n) {
        syscall_fct_ns[n] = syscall_fct[n];
        Ps2Bios.UserSyscallAddr[n] = NO_USER_SYSCALL;
    }
    // A program started again (Reset, or another one loaded) has not ended yet.
    GuestExit = {};
    AlreadyPrint = 0;
}

// Sign-extends v1's low byte and negates negative values, so the result is 0..128 and always
// indexes inside the 256-entry tables; 0xFE gives 2 and 0x80 gives 128.
u32 KernelCallNumber() {
    s32 number = s8(MipsCpu.GPR[REG_V1].UB[0]);
    return u32(number < 0 ? -number : number);
}

void SYSCALL() {
    // The depth is raised around the handler so a thread switch asked for during the call waits;
    // it is lowered before RunDeferredSwitch so the outermost call sees it finished.
    ++Ps2Bios.KernelActivityDepth;
    syscall_fct_ns[KernelCallNumber()]();
    --Ps2Bios.KernelActivityDepth;
    RunDeferredSwitch();
}

void TraceKernelCall() {
    if (!debug_print_syscall) return;
    PrintfToBIOSOutput("%8.8llx:%s\n", (unsigned long long)MipsCpu.PC, debug_syscall[KernelCallNumber()]);
}

void TraceThreadActivity(const char* format, ...) {
    if (!debug_thread) return;
    // vsnprintf cuts longer text to 255 characters plus the terminator.
    char text[256];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    PrintToEmuOutput(text);
}

void TraceCallDetail(const char* format, ...) {
    if (!debug_print_syscall) return;
    char text[256];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    PrintToBIOSOutput(text);
}

// PC is not advanced, so the paused CPU stays on the SYSCALL.
void PauseUnsupportedCall() {
    TraceKernelCall();
    MipsCpu.RunState = RUNSTATE_PAUSED;
}

void IgnoreCall() {
    TraceKernelCall();
    AdvancePastSyscall();
}

// Prints even when call tracing is off, then pauses without advancing PC.
void SYSCALL_NI() {
    PrintfToBIOSOutput("%8.8llx:%s\n", (unsigned long long)MipsCpu.PC, "SYSCALL_NI");
    MipsCpu.RunState = RUNSTATE_PAUSED;
}

// Steps over the call with no trace.
void SYSCALL_NULL() { AdvancePastSyscall(); }

void SYSCALL_Exit() {
    TraceKernelCall();
    GuestExit = {true, Arg32(0)};
    if (!AlreadyPrint) {
        PrintToEmuOutput("Interpreter Stop ( Syscall Exit )");
        AlreadyPrint = 1;
    }
    MipsCpu.RunState = RUNSTATE_PAUSED;
}

namespace {

// Same derivation as KernelCallNumber but from a0, so the number is again 0..128.
u32 setSyscallNumber() {
    s32 number = s8(MipsCpu.GPR[REG_A0].UB[0]);
    return u32(number < 0 ? -number : number);
}

void traceSetSyscall() {
    TraceKernelCall();
    char line[128];
    std::snprintf(line, sizeof line, "|num: %d , addr: %8.8lx\n", int(s32(Arg32(0))), (unsigned long)Arg32(1));
    PrintfToBIOSOutput("%s|a2: %d\n", line, int(s32(Arg32(2))));
    PrintToBIOSOutput("|No Implemented\n");
}

// Addresses 0, 1 and the two placeholders get SYSCALL_NULL and leave UserSyscallAddr as it was;
// only other addresses store the address and route the number to SYCALL_ExecUserDef.
void installSyscall(u32 number, u32 address) {
    const int thread = Ps2Bios.CurrentThread;
    if (address == 0) {
        syscall_fct_ns[number] = SYSCALL_NULL;
        if (debug_thread)
            PrintfToEmuOutput("(%d)[SETSYSCALL] Syscall n° %d NULL (0x%8.8lx)\n", thread, int(number),
                              (unsigned long)address);
    } else if (address == 1) {
        syscall_fct_ns[number] = SYSCALL_NULL;
        if (debug_thread)
            PrintfToEmuOutput("(%d)[SETSYSCALL] Syscall n° %d Default (0x%8.8lx)\n", thread, int(number),
                              (unsigned long)address);
    } else if (address == LIBRARY_PLACEHOLDER_A || address == LIBRARY_PLACEHOLDER_B) {
        syscall_fct_ns[number] = SYSCALL_NULL;
        if (debug_thread)
            PrintfToEmuOutput("(%d)[SETSYSCALL] Syscall n° %d (0x%8.8lx) UNKNOWN\n", thread, int(number),
                              (unsigned long)address);
    } else {
        syscall_fct_ns[number] = SYCALL_ExecUserDef;
        Ps2Bios.UserSyscallAddr[number] = address;
        if (debug_thread)
            PrintfToEmuOutput("(%d)[SETSYSCALL] Syscall n° %d (0x%8.8lx)\n", thread, int(number),
                              (unsigned long)address);
    }
}

}  // namespace

// SetSyscall: installs guest code (or the do-nothing handler) as a call.
void SYSCALL_RFU116() {
    if (debug_print_syscall) traceSetSyscall();
    const u32 number = setSyscallNumber();
    // The lock is set before the install check, so SetSyscall(128) installs nothing; while locked,
    // every number is skipped.
    if (number == SETSYSCALL_LOCK) CanSetSyscall = 0;
    if (CanSetSyscall == 1) installSyscall(number, Arg32(1));
    // Unlocking comes after the install step, so the unlocking call itself
    // installs nothing.
    if (number == SETSYSCALL_UNLOCK && CanSetSyscall == 0) CanSetSyscall = 1;
    AdvancePastSyscall();
}

// Runs the address SetSyscall stored for this call number as guest code, then resumes after the
// SYSCALL with the caller's ra back.
void SYCALL_ExecUserDef() {
    const u32 number = KernelCallNumber();
    const u32 address = Ps2Bios.UserSyscallAddr[number];
    if (debug_thread)
        PrintfToEmuOutput("(%d)[EXECSYSCALL] Exec Syscall n° %d USERDEF (0x%8.8lx)\n", int(Ps2Bios.CurrentThread),
                          int(number), (unsigned long)address);
    // PC and ra are saved because the guest run overwrites both.
    const u64 savedPc = MipsCpu.PC;
    const u64 savedRa = MipsCpu.GPR[REG_RA].UD[0];
    if (address != NO_USER_SYSCALL) {
        MipsCpu.PC = address;
        // Returning to HandlerReturnAddress is what ends the guest code run.
        MipsCpu.GPR[REG_RA].UD[0] = HandlerReturnAddress;
        RunGuestCodeLoop(true);
    }
    // Adding 4 steps past the SYSCALL instruction whether or not guest code ran.
    MipsCpu.PC = savedPc + 4;
    MipsCpu.GPR[REG_RA].UD[0] = savedRa;
}
