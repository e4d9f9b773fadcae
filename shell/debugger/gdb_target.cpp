// The debugger's view of the machine: register numbering, bounded memory
// access without device side effects, breakpoint and watchpoint tables.
#include "shell/debugger/gdb_target.h"

#include <cstring>

#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"

namespace {

// These follow the standard MIPS numbering: coprocessor 0 registers 8 (BadVAddr) and 13 (Cause),
// and FPU control registers 0 (implementation) and 31 (control/status).
constexpr int COP0_BADVADDR = 8;
constexpr int COP0_CAUSE = 13;
constexpr int FCR_IMPLEMENTATION = 0;
constexpr int FCR_CONTROL_STATUS = 31;

// ---- Registers.

u64* integerRegister(int number) {
    // Register 0 is left out, so reads of it give 0 and writes to it land nowhere. Only the low
    // doubleword of each 128-bit GPR is exposed. Numbers with no storage give null.
    if (number > 0 && number < 32) return &MipsCpu.GPR[number].UD[0];
    switch (number) {
    case GDB_REG_SR: return &MipsCpu.COP0[COP0_STATUS];
    case GDB_REG_LO: return &MipsCpu.LO.UD[0];
    case GDB_REG_HI: return &MipsCpu.HI.UD[0];
    case GDB_REG_BAD: return &MipsCpu.COP0[COP0_BADVADDR];
    case GDB_REG_CAUSE: return &MipsCpu.COP0[COP0_CAUSE];
    case GDB_REG_FSR: return &MipsCpu.FCR[FCR_CONTROL_STATUS];
    case GDB_REG_FIR: return &MipsCpu.FCR[FCR_IMPLEMENTATION];
    default: return nullptr;
    }
}

bool isFpuRegister(int number) { return number >= GDB_REG_F0 && number < GDB_REG_F0 + 32; }

// ---- Memory view.

// Main RAM appears at these bases, 32 MiB each; the rest of its 4 GiB
// mirror is left unmapped so that wild pointers show as errors.
constexpr u32 MAIN_RAM_VIEWS[] = {0x00000000, 0x20000000, 0x30000000, 0x80000000, 0xA0000000};

// The unsigned subtraction wraps to a huge value when a is below first, so one compare checks both
// bounds, with last inclusive. For first 0x1000 and last 0x1FFF, a=0x0FFF wraps to 0xFFFFFFFF and
// fails.
constexpr bool inRange(u32 a, u32 first, u32 last) { return a - first <= last - first; }

struct ViewByte {
    u8* Byte;       // null: unmapped
    bool Writable;
};

// The second scratchpad alias is checked only for reads, and while the scratchpad is absent it
// hides whatever lies beneath. Main RAM comes next, then the scratchpad, then the special area,
// which is read-only.
ViewByte viewByte(u32 address, bool forWrite) {
    if (!forWrite && inRange(address, SPR_READ_ALIAS2_BASE, SPR_READ_ALIAS2_LAST)) {
        if (SPRMemory == nullptr) return {nullptr, false};
        return {SPRMemory + (address - SPR_READ_ALIAS2_BASE), true};
    }
    const s64 ram = GdbMainRamIndex(address);
    if (ram >= 0) return {MipsMemory + ram, true};
    if (inRange(address, SPR_BASE, SPR_LAST) && SPRMemory != nullptr) {
        return {SPRMemory + (address - SPR_BASE), true};
    }
    if (inRange(address, SPECIAL_BASE, SPECIAL_LAST) && SpecialAreaMemory != nullptr) {
        return {SpecialAreaMemory + (address - SPECIAL_BASE), false};
    }
    return {nullptr, false};
}

// ---- Breakpoints.

struct BreakpointTable {
    // This is an unordered set: only the first Count entries are live, and each address appears
    // once.
    u32 Address[GDB_MAX_BREAKPOINTS];
    int Count;
};
BreakpointTable breakpoints{};

// ---- Watchpoints.

struct Watchpoint {
    GdbWatchKind Kind;
    u32 Address;   // as the debugger gave it
    // This is the same for every mirror of a byte, so accesses through any view compare against
    // it.
    u32 RamIndex;  // first main-RAM byte
    u32 Length;
    // These are the watched bytes as they were at insertion or at the last resnapshot, used to
    // catch writes the planner does not foresee.
    u8 Copy[GDB_MAX_WATCH_LENGTH];
};
struct WatchTable {
    Watchpoint Slot[GDB_MAX_WATCHPOINTS];
    int Count;
};
WatchTable watchpoints{};

// One guest access an instruction is about to make.
struct PlannedAccess {
    bool Valid;
    bool Store;
    u32 RamIndex;
    u32 Length;
};
// The instruction and its delay slot: at most two accesses.
PlannedAccess planned[2];

// Primary opcode values (bits 31..26), SPECIAL function codes (bits 5..0), and the rs value (bits
// 25..21) that marks a coprocessor branch.
constexpr u32 OP_REGIMM = 0x01, OP_SPECIAL = 0x00, OP_COP0 = 0x10, OP_COP1 = 0x11, OP_COP2 = 0x12;
constexpr u32 FUNCT_JR = 0x08, FUNCT_JALR = 0x09;
constexpr u32 COP_BRANCH_RS = 0x08;

// Width of a load or store by primary opcode (0: not one), and whether it
// stores. Unaligned and quadword forms touch the aligned unit around ea.
struct AccessShape {
    u8 Width;
    bool Store;
    bool Aligned;  // ea is rounded down to Width
};
// Aligned forms round ea down to their width: LWL at 0x1003 becomes 0x1000 and covers
// 0x1000..0x1003. Other forms use ea as computed.
AccessShape accessShape(u32 opcode) {
    switch (opcode) {
    case 0x20: case 0x24: return {1, false, false};  // LB LBU
    case 0x21: case 0x25: return {2, false, false};  // LH LHU
    case 0x23: case 0x27: case 0x31: return {4, false, false};  // LW LWU LWC1
    case 0x22: case 0x26: return {4, false, true};   // LWL LWR
    case 0x37: return {8, false, false};             // LD
    case 0x1A: case 0x1B: return {8, false, true};   // LDL LDR
    case 0x1E: case 0x36: return {16, false, true};  // LQ LQC2
    case 0x28: return {1, true, false};              // SB
    case 0x29: return {2, true, false};              // SH
    case 0x2B: case 0x39: return {4, true, false};   // SW SWC1
    case 0x2A: case 0x2E: return {4, true, true};    // SWL SWR
    case 0x3F: return {8, true, false};              // SD
    case 0x2C: case 0x2D: return {8, true, true};    // SDL SDR
    case 0x1F: case 0x3E: return {16, true, true};   // SQ SQC2
    default: return {0, false, false};
    }
}

// For these words the following word's access is planned too, so the delay slot run in the same
// step is covered.
bool hasDelaySlot(u32 word) {
    const u32 opcode = word >> 26;
    if (opcode >= 0x02 && opcode <= 0x07) return true;  // J JAL BEQ BNE BLEZ BGTZ
    if (opcode >= 0x14 && opcode <= 0x17) return true;  // the likely forms
    if (opcode == OP_REGIMM) return true;               // branches and traps alike: harmless
    if (opcode == OP_SPECIAL) return (word & 0x3F) == FUNCT_JR || (word & 0x3F) == FUNCT_JALR;
    if (opcode == OP_COP0 || opcode == OP_COP1 || opcode == OP_COP2) return ((word >> 21) & 0x1F) == COP_BRANCH_RS;
    return false;
}

// The address is masked into main RAM and rounded down to a word. Without memory the result is 0,
// whose opcode, SPECIAL, accessShape treats as no access.
u32 fetchWord(u32 address) {
    u32 word = 0;
    if (MipsMemory != nullptr) std::memcpy(&word, MipsMemory + (address & MAIN_RAM_MASK & ~3u), 4);
    return word;
}

// ea is the base register plus the sign-extended offset, truncated to 32 bits: base 0x1000 with
// offset 0xFFF0 gives 0xFF0. Accesses outside main RAM plan nothing.
PlannedAccess planAccess(u32 word) {
    const AccessShape shape = accessShape(word >> 26);
    if (shape.Width == 0) return {};
    const u32 base = (word >> 21) & 0x1F;
    u32 ea = u32(gpr(base) + signExtend16(u16(word)));
    if (shape.Aligned) ea &= ~u32(shape.Width - 1);
    // Guest loads and stores reach main RAM through its mirrors as well.
    if (!MipsMemoryIsPlainMainRam(ea) && GdbMainRamIndex(ea) < 0) return {};
    return {true, shape.Store, ea & MAIN_RAM_MASK, shape.Width};
}

// These are half-open ranges: [0x100,+4) and [0x103,+2) overlap, while [0x100,+4) and [0x104,+4)
// do not.
bool overlaps(u32 aFirst, u32 aLength, u32 bFirst, u32 bLength) {
    return aFirst < bFirst + bLength && bFirst < aFirst + aLength;
}

bool plannedTouches(const Watchpoint& watch, bool wantStore, bool wantLoad) {
    for (const PlannedAccess& access : planned) {
        if (!access.Valid) continue;
        if (!(access.Store ? wantStore : wantLoad)) continue;
        if (overlaps(access.RamIndex, access.Length, watch.RamIndex, watch.Length)) return true;
    }
    return false;
}

// This catches writes the plan missed, such as those made by instructions accessShape does not
// list. Without memory it reports no change.
bool bytesChanged(const Watchpoint& watch) {
    return MipsMemory != nullptr && std::memcmp(MipsMemory + watch.RamIndex, watch.Copy, watch.Length) != 0;
}

// A read leaves no trace in memory, so read watches rely on the plan alone.
bool fired(const Watchpoint& watch) {
    switch (watch.Kind) {
    case GdbWatchKind::Write: return plannedTouches(watch, true, false) || bytesChanged(watch);
    case GdbWatchKind::Read: return plannedTouches(watch, false, true);
    case GdbWatchKind::Access: return plannedTouches(watch, true, true) || bytesChanged(watch);
    }
    return false;
}

void snapshot(Watchpoint& watch) {
    if (MipsMemory != nullptr) std::memcpy(watch.Copy, MipsMemory + watch.RamIndex, watch.Length);
}

}  // namespace

u64 GdbReadRegister(int number) {
    if (number == 0) return 0;
    if (number == GDB_REG_PC) return MipsCpu.PC;
    if (isFpuRegister(number)) return MipsCpu.FPR[number - GDB_REG_F0];
    const u64* slot = integerRegister(number);
    return slot ? *slot : 0;
}

// Numbers out of range fail. Numbers in range with no storage are accepted and ignored. FPU values
// are truncated to 32 bits, so 0x13F800000 stores as 0x3F800000.
bool GdbWriteRegister(int number, u64 value) {
    if (number < 0 || number >= GDB_REGISTER_COUNT) return false;
    if (number == GDB_REG_PC) {
        MipsCpu.PC = u32(value);  // the core runs 32-bit addresses
    } else if (isFpuRegister(number)) {
        MipsCpu.FPR[number - GDB_REG_F0] = u32(value);
    } else if (u64* slot = integerRegister(number)) {
        *slot = value;
    }
    return true;
}

// The same unsigned trick as inRange applies, and the first matching view wins: 0x80001000 maps to
// index 0x1000. It returns -1 for every address while no memory is allocated.
s64 GdbMainRamIndex(u32 address) {
    for (u32 base : MAIN_RAM_VIEWS) {
        if (address - base < MAIN_RAM_SIZE) return MipsMemory ? s64(address - base) : -1;
    }
    return -1;
}

// It returns how many bytes were read before the first unmapped one. Reading 8 bytes of which only
// 3 are mapped returns 3, with out[0..2] filled.
u32 GdbReadMemory(u32 address, u8* out, u32 length) {
    for (u32 i = 0; i < length; ++i) {
        const ViewByte view = viewByte(address + i, false);
        if (view.Byte == nullptr) return i;
        out[i] = *view.Byte;
    }
    return length;
}

// Every byte is checked before any is written, so a write either fully happens or leaves memory
// untouched.
bool GdbWriteMemory(u32 address, const u8* in, u32 length) {
    for (u32 i = 0; i < length; ++i) {
        const ViewByte view = viewByte(address + i, true);
        if (view.Byte == nullptr || !view.Writable) return false;
    }
    // Main-RAM bytes go through the code cache's notice, as every other
    // writer's do: a patched instruction must not keep its old translation.
    // Runs of consecutive RAM bytes are noted at once.
    u32 runStart = 0, runLength = 0;
    for (u32 i = 0; i < length; ++i) {
        u8* byte = viewByte(address + i, true).Byte;
        *byte = in[i];
        const s64 ram = GdbMainRamIndex(address + i);
        // Four bytes written at RAM indices 0x100..0x103 become a single
        // NoteMainRamWriteRange(0x100, 4). A byte outside main RAM ends the current run and starts
        // none.
        if (ram >= 0 && runLength != 0 && u32(ram) == runStart + runLength) {
            ++runLength;
            continue;
        }
        if (runLength != 0) NoteMainRamWriteRange(runStart, runLength);
        runStart = ram >= 0 ? u32(ram) : 0;
        runLength = ram >= 0 ? 1 : 0;
    }
    if (runLength != 0) NoteMainRamWriteRange(runStart, runLength);
    return true;
}

// Inserting an address already present succeeds without using a slot. A full table gives false.
bool GdbInsertBreakpoint(u32 address) {
    if (GdbBreakpointAt(address)) return true;
    if (breakpoints.Count == GDB_MAX_BREAKPOINTS) return false;
    breakpoints.Address[breakpoints.Count++] = address;
    return true;
}

// The last entry moves into the freed slot, so order is not kept. An absent address is a no-op.
void GdbRemoveBreakpoint(u32 address) {
    for (int i = 0; i < breakpoints.Count; ++i) {
        if (breakpoints.Address[i] != address) continue;
        breakpoints.Address[i] = breakpoints.Address[--breakpoints.Count];
        return;
    }
}

bool GdbBreakpointAt(u32 address) {
    for (int i = 0; i < breakpoints.Count; ++i) {
        if (breakpoints.Address[i] == address) return true;
    }
    return false;
}

// Only main RAM contiguous within one view is accepted. A range running past the end of a view has
// a last index that is -1 or not first+length-1. An identical watch succeeds without a new slot.
// The copy is taken at insertion.
GdbWatchResult GdbInsertWatchpoint(GdbWatchKind kind, u32 address, u32 length) {
    if (length == 0 || length > GDB_MAX_WATCH_LENGTH) return GdbWatchResult::Unsupported;
    const s64 first = GdbMainRamIndex(address);
    const s64 last = GdbMainRamIndex(address + length - 1);
    if (first < 0 || last != first + length - 1) return GdbWatchResult::Unsupported;
    for (int i = 0; i < watchpoints.Count; ++i) {
        const Watchpoint& w = watchpoints.Slot[i];
        if (w.Kind == kind && w.Address == address && w.Length == length) return GdbWatchResult::Ok;
    }
    if (watchpoints.Count == GDB_MAX_WATCHPOINTS) return GdbWatchResult::Full;
    Watchpoint& watch = watchpoints.Slot[watchpoints.Count++];
    watch = {kind, address, u32(first), length, {}};
    snapshot(watch);
    return GdbWatchResult::Ok;
}

// The last slot moves into the freed one. Kind, address and length must all match.
void GdbRemoveWatchpoint(GdbWatchKind kind, u32 address, u32 length) {
    for (int i = 0; i < watchpoints.Count; ++i) {
        const Watchpoint& w = watchpoints.Slot[i];
        if (w.Kind != kind || w.Address != address || w.Length != length) continue;
        watchpoints.Slot[i] = watchpoints.Slot[--watchpoints.Count];
        return;
    }
}

bool GdbAnyWatchpoint() { return watchpoints.Count > 0; }

// This must run before MipsUpdateCpu, while PC and the registers are those of the instruction
// about to run.
void GdbWatchBeforeStep() {
    const u32 pc = u32(MipsCpu.PC);
    const u32 word = fetchWord(pc);
    planned[0] = planAccess(word);
    planned[1] = hasDelaySlot(word) ? planAccess(fetchWord(pc + 4)) : PlannedAccess{};
}

// The first watchpoint that fires, in table order, is reported, with its address as the debugger
// gave it. Any others firing in the same step are not reported.
GdbWatchHit GdbWatchAfterStep() {
    for (int i = 0; i < watchpoints.Count; ++i) {
        const Watchpoint& watch = watchpoints.Slot[i];
        if (fired(watch)) return {true, watch.Kind, watch.Address};
    }
    return {};
}

void GdbWatchResnapshot() {
    for (int i = 0; i < watchpoints.Count; ++i) snapshot(watchpoints.Slot[i]);
}

// Resetting the counts is enough because slots past Count are never read. The plan is cleared too,
// so a stale access cannot match a new watchpoint.
void GdbClearBreakAndWatch() {
    breakpoints.Count = 0;
    watchpoints.Count = 0;
    planned[0] = planned[1] = {};
}
