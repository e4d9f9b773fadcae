// Inline main-RAM fast path of the plain loads and stores: the same address
// rule and results as the memory map's own fast path.
#define XBYAK_NO_EXCEPTION
#include "ee/recompiler/emit_memory.h"

#include <cstddef>

#include <xbyak/xbyak.h>

#include "ee/r5900_cpu.h"
#include "ee/r5900_fields.h"
#include "memory/r5900_memory.h"

namespace {

// Describes one load or store: width is the access size in bytes, and signExtend matters only for
// loads.
struct Access {
    u32 width;
    bool store;
    bool signExtend;
};

// Maps a primary opcode to its access and returns false for any other, leaving a unchanged; for
// example, 33 (LH) gives width 2, a load, sign-extended.
bool accessOf(u32 primary, Access& a) {
    switch (primary) {
    case 32: a = {1, false, true}; return true;   // LB
    case 36: a = {1, false, false}; return true;  // LBU
    case 33: a = {2, false, true}; return true;   // LH
    case 37: a = {2, false, false}; return true;  // LHU
    case 35: a = {4, false, true}; return true;   // LW
    case 39: a = {4, false, false}; return true;  // LWU
    case 55: a = {8, false, false}; return true;  // LD
    case 40: a = {1, true, false}; return true;   // SB
    case 41: a = {2, true, false}; return true;   // SH
    case 43: a = {4, true, false}; return true;   // SW
    case 63: a = {8, true, false}; return true;   // SD
    default: return false;
    }
}

// Each register slot in the state record at rbx is 16 bytes apart; the qword at its start is the
// register's low 64 bits.
Xbyak::Address gprAt(Xbyak::CodeGenerator& g, u32 index) {
    return g.qword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * index];
}

// Leaves the value in rcx; the unsigned forms write ecx, which clears the upper half, so LBU, LHU
// and LWU come out zero-extended to 64 bits.
void loadInto(Xbyak::CodeGenerator& g, const Access& a, const Xbyak::RegExp& at) {
    switch (a.width) {
    case 1: a.signExtend ? g.movsx(g.rcx, g.byte[at]) : g.movzx(g.ecx, g.byte[at]); break;
    case 2: a.signExtend ? g.movsx(g.rcx, g.word[at]) : g.movzx(g.ecx, g.word[at]); break;
    case 4: a.signExtend ? g.movsxd(g.rcx, g.dword[at]) : g.mov(g.ecx, g.dword[at]); break;
    default: g.mov(g.rcx, g.qword[at]); break;
    }
}

// Writes only the low width bytes of rcx.
void storeFrom(Xbyak::CodeGenerator& g, const Access& a, const Xbyak::RegExp& at) {
    switch (a.width) {
    case 1: g.mov(g.byte[at], g.cl); break;
    case 2: g.mov(g.word[at], g.cx); break;
    case 4: g.mov(g.dword[at], g.ecx); break;
    default: g.mov(g.qword[at], g.rcx); break;
    }
}

}  // namespace

bool IsPlainMemoryAccess(u32 word) {
    Access a;
    return accessOf(op(word), a);
}

void EmitMemoryAccess(Xbyak::CodeGenerator& g, u32 word, const Xbyak::Label& slow) {
    Access a{};
    // The return value is ignored, so the caller must have checked the word with
    // IsPlainMemoryAccess first.
    accessOf(op(word), a);
    const u32 base = rs(word), value = rt(word);
    const s32 offset = s32(simm(word));

    // The effective address is 32 bits: the low word of the base suffices.
    g.mov(g.eax, g.dword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * base]);
    // The sum wraps modulo 2^32 like the guest address: base 0x10 with offset -0x20 gives
    // 0xFFFFFFF0.
    g.add(g.eax, offset);
    Xbyak::Label plain;
    // Addresses below SPECIAL_BASE go straight to the mask; at or above it, only the KSEG0 plain
    // RAM window is let through.
    g.cmp(g.eax, SPECIAL_BASE);
    g.jb(plain);
    g.mov(g.ecx, g.eax);
    // Subtracting first and comparing unsigned checks both bounds at once, because an address
    // below FIRST wraps to a huge value and fails the ja.
    g.sub(g.ecx, KSEG0_PLAIN_RAM_FIRST);
    g.cmp(g.ecx, KSEG0_PLAIN_RAM_LAST - KSEG0_PLAIN_RAM_FIRST);
    g.ja(slow, Xbyak::CodeGenerator::T_NEAR);
    g.L(plain);
    g.and_(g.eax, MAIN_RAM_MASK);
    // Sends an access whose last byte would pass the end of RAM to the slow path; for example,
    // width 4 at offset MAIN_RAM_SIZE - 2 goes slow.
    g.cmp(g.eax, MAIN_RAM_SIZE - a.width);  // the store's end: the decoder wraps
    g.ja(slow, Xbyak::CodeGenerator::T_NEAR);
    g.mov(g.rdx, reinterpret_cast<uintptr_t>(&MipsMemory));
    // The RAM pointer is read when the code runs, and the access goes slow while it is null.
    g.mov(g.rdx, g.qword[g.rdx]);
    g.test(g.rdx, g.rdx);
    g.jz(slow, Xbyak::CodeGenerator::T_NEAR);
    if (!a.store) {
        loadInto(g, a, g.rdx + g.rax);
        // A load into register 0 still reads memory but writes nothing back.
        if (value != 0) g.mov(gprAt(g, value), g.rcx);
        return;
    }
    // A page with translated code takes the handler, which drops them.
    g.mov(g.r8, reinterpret_cast<uintptr_t>(MainRamCodePages));
    g.mov(g.ecx, g.eax);
    g.shr(g.ecx, CODE_PAGE_SHIFT);
    g.cmp(g.byte[g.r8 + g.rcx], 0);
    g.jne(slow, Xbyak::CodeGenerator::T_NEAR);
    // lea finds the last byte's address without touching flags.
    g.lea(g.ecx, g.ptr[g.rax + (a.width - 1)]);
    g.shr(g.ecx, CODE_PAGE_SHIFT);
    g.cmp(g.byte[g.r8 + g.rcx], 0);
    g.jne(slow, Xbyak::CodeGenerator::T_NEAR);
    // The source register is read only after every check, so a slow exit leaves memory as it was.
    g.mov(g.rcx, gprAt(g, value));
    storeFrom(g, a, g.rdx + g.rax);
}
