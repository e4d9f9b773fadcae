// What the debugger sees of the machine: the register file in the order the
// MIPS debugger numbers it, guest memory through a bounded side-effect-free
// view, and the breakpoint and watchpoint tables (kept outside guest memory).
#pragma once

#include "base/types.h"

// The MIPS register numbering: r0-r31, then sr, lo, hi, bad, cause, pc, the
// 32 FPU registers, fsr and fir, then 18 the EE lacks (read as zero).
constexpr int GDB_REG_SR = 32, GDB_REG_LO = 33, GDB_REG_HI = 34, GDB_REG_BAD = 35, GDB_REG_CAUSE = 36,
              GDB_REG_PC = 37, GDB_REG_F0 = 38, GDB_REG_FSR = 70, GDB_REG_FIR = 71;
constexpr int GDB_REGISTER_COUNT = 90;
// The registers the EE has, the ones the target description names and the
// 'g' packet carries.
constexpr int GDB_DESCRIBED_REGISTERS = 72;
constexpr u32 GDB_REGISTER_SIZE = 8;  // every register travels as 64 bits

u64 GdbReadRegister(int number);
// False for a number outside the file. Writes to r0 and the absent registers
// are accepted and dropped, as the hardware drops them.
bool GdbWriteRegister(int number, u64 value);

// Guest memory as the debugger sees it: main RAM (at 0, 0x20000000,
// 0x30000000, 0x80000000 and 0xA0000000), the scratchpad (0x70000000; reads
// of 0x80000000-0x80003FFF come from it as guest loads do), and the hardware
// register images (read-only, no device is told). Everything else, the GS
// registers included (reading them would call the plugin), is unmapped.
// Reads stop at the first unmapped byte and return how many were read.
u32 GdbReadMemory(u32 address, u8* out, u32 length);
// All or nothing: false, with nothing written, if any byte is unmapped or read-only.
bool GdbWriteMemory(u32 address, const u8* in, u32 length);
// The main-RAM index behind an address, or -1 when it is not main RAM.
s64 GdbMainRamIndex(u32 address);

// Software breakpoints: a table the interpreter path checks before each
// instruction; guest memory keeps its own words.
constexpr int GDB_MAX_BREAKPOINTS = 64;
bool GdbInsertBreakpoint(u32 address);  // false when the table is full
void GdbRemoveBreakpoint(u32 address);
bool GdbBreakpointAt(u32 address);

// Watchpoints on main RAM.
enum class GdbWatchKind : u8 { Write = 2, Read = 3, Access = 4 };
constexpr int GDB_MAX_WATCHPOINTS = 8;
// Why so small: each keeps a copy of its bytes, compared after every step.
constexpr u32 GDB_MAX_WATCH_LENGTH = 256;
enum class GdbWatchResult : u8 { Ok, Unsupported, Full };
GdbWatchResult GdbInsertWatchpoint(GdbWatchKind kind, u32 address, u32 length);
void GdbRemoveWatchpoint(GdbWatchKind kind, u32 address, u32 length);
bool GdbAnyWatchpoint();

// A watchpoint that fired on the last instruction.
struct GdbWatchHit {
    bool Hit;
    GdbWatchKind Kind;
    u32 Address;  // the watchpoint's address, as the debugger set it
};
// Before an instruction: notes the loads and stores it (and its delay slot)
// will make. After it: reports a watchpoint those accesses touched, or whose
// bytes changed by any other path (kernel calls, DMA).
void GdbWatchBeforeStep();
GdbWatchHit GdbWatchAfterStep();
// Takes fresh copies of the watched bytes (on resume and after a hit).
void GdbWatchResnapshot();

// Forgets every breakpoint and watchpoint (detach, new session).
void GdbClearBreakAndWatch();
