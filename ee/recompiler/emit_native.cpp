// Native host code for integer ALU operations, immediates and shifts: the
// same results as their interpreter handlers, on the state record in memory.
#define XBYAK_NO_EXCEPTION
#include "ee/recompiler/emit_native.h"

#include <cstddef>

#include <xbyak/xbyak.h>

#include "ee/r5900_cpu.h"
#include "ee/r5900_fields.h"

namespace {

using Xbyak::CodeGenerator;

// Returns the low 64 bits of the register slot in the state record at rbx; slots are 16 bytes
// apart.
Xbyak::Address reg(CodeGenerator& g, u32 index) {
    return g.qword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * index];
}

// rax holds a 32-bit result: written sign-extended.
void storeWord(CodeGenerator& g, u32 dest) {
    // Register 0 is never written, so it stays zero.
    if (dest == 0) return;
    g.movsxd(g.rax, g.eax);
    g.mov(reg(g, dest), g.rax);
}

// A 64-bit store that skips register 0 in the same way.
void storeDouble(CodeGenerator& g, u32 dest) {
    if (dest != 0) g.mov(reg(g, dest), g.rax);
}

// NOR has no x86 instruction of its own and is built as OR followed by NOT.
enum class Op { Add, Sub, And, Or, Xor, Nor };

// A 32-bit result is written sign-extended, a 64-bit one as it is.
void threeReg(CodeGenerator& g, u32 word, Op op, bool wordResult) {
    // The word forms work in 64 bits and keep the low half, which matches a 32-bit add or
    // subtract: ADDU of 0x7FFFFFFF and 1 leaves eax at 0x80000000, stored as 0xFFFFFFFF80000000.
    g.mov(g.rax, reg(g, rs(word)));
    switch (op) {
    case Op::Add: g.add(g.rax, reg(g, rt(word))); break;
    case Op::Sub: g.sub(g.rax, reg(g, rt(word))); break;
    case Op::And: g.and_(g.rax, reg(g, rt(word))); break;
    case Op::Or: g.or_(g.rax, reg(g, rt(word))); break;
    case Op::Xor: g.xor_(g.rax, reg(g, rt(word))); break;
    case Op::Nor: g.or_(g.rax, reg(g, rt(word))); g.not_(g.rax); break;
    }
    if (wordResult) {
        storeWord(g, rd(word));
    } else {
        storeDouble(g, rd(word));
    }
}

// Set-on-less-than against rcx; result 0 or 1.
void setLess(CodeGenerator& g, u32 dest, bool isSigned) {
    // setl is used for signed and setb for unsigned; movzx clears the rest of rax so the 64-bit
    // store writes exactly 0 or 1; SLTU with rs = -1 and rt = 1 gives 0.
    g.cmp(g.rax, g.rcx);
    if (isSigned) {
        g.setl(g.al);
    } else {
        g.setb(g.al);
    }
    g.movzx(g.eax, g.al);
    storeDouble(g, dest);
}

enum class Shift { Left, Right, Arith };

// Reads only the low 32 bits of rt and, for the variable forms, of rs; x86 masks a 32-bit shift
// count to its low five bits, so a count of 33 shifts by 1.
void shiftWordBy(CodeGenerator& g, u32 word, Shift kind, bool variable) {
    g.mov(g.eax, g.dword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * rt(word)]);
    if (variable) g.mov(g.ecx, g.dword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * rs(word)]);
    // Used only by the constant forms; the variable forms shift by cl.
    const u8 amount = u8(sa(word));
    switch (kind) {
    case Shift::Left: variable ? g.shl(g.eax, g.cl) : g.shl(g.eax, amount); break;
    case Shift::Right: variable ? g.shr(g.eax, g.cl) : g.shr(g.eax, amount); break;
    case Shift::Arith: variable ? g.sar(g.eax, g.cl) : g.sar(g.eax, amount); break;
    }
    storeWord(g, rd(word));
}

// The amount is passed in, so the 32 forms arrive with sa + 32 already added; a 64-bit x86 shift
// uses its count modulo 64.
void shiftDouble(CodeGenerator& g, u32 word, Shift kind, u8 amount) {
    g.mov(g.rax, reg(g, rt(word)));
    switch (kind) {
    case Shift::Left: g.shl(g.rax, amount); break;
    case Shift::Right: g.shr(g.rax, amount); break;
    case Shift::Arith: g.sar(g.rax, amount); break;
    }
    storeDouble(g, rd(word));
}

// cl is masked to its low six bits by the hardware, so only rs's bits 0 to 5 count.
void shiftDoubleVariable(CodeGenerator& g, u32 word, Shift kind) {
    g.mov(g.rax, reg(g, rt(word)));
    g.mov(g.rcx, reg(g, rs(word)));
    switch (kind) {
    case Shift::Left: g.shl(g.rax, g.cl); break;
    case Shift::Right: g.shr(g.rax, g.cl); break;
    case Shift::Arith: g.sar(g.rax, g.cl); break;
    }
    storeDouble(g, rd(word));
}

// Needs no branch: rd's old value is loaded, replaced by rs through cmov when rt's full 64 bits
// test zero (MOVZ) or nonzero (MOVN), and always written back; a destination of 0 emits nothing.
void conditionalMove(CodeGenerator& g, u32 word, bool whenZero) {
    if (rd(word) == 0) return;
    g.mov(g.rax, reg(g, rd(word)));
    g.mov(g.rcx, reg(g, rs(word)));
    g.cmp(g.qword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * rt(word)], 0);
    if (whenZero) {
        g.cmove(g.rax, g.rcx);
    } else {
        g.cmovne(g.rax, g.rcx);
    }
    g.mov(reg(g, rd(word)), g.rax);
}

// Each listed funct emits its code and returns true; any other funct returns false before emitting
// anything.
bool emitSpecial(CodeGenerator& g, u32 word) {
    switch (funct(word)) {
    case 0x00: shiftWordBy(g, word, Shift::Left, false); return true;    // SLL
    case 0x02: shiftWordBy(g, word, Shift::Right, false); return true;   // SRL
    case 0x03: shiftWordBy(g, word, Shift::Arith, false); return true;   // SRA
    case 0x04: shiftWordBy(g, word, Shift::Left, true); return true;     // SLLV
    case 0x06: shiftWordBy(g, word, Shift::Right, true); return true;    // SRLV
    case 0x07: shiftWordBy(g, word, Shift::Arith, true); return true;    // SRAV
    case 0x0A: conditionalMove(g, word, true); return true;              // MOVZ
    case 0x0B: conditionalMove(g, word, false); return true;             // MOVN
    case 0x14: shiftDoubleVariable(g, word, Shift::Left); return true;   // DSLLV
    case 0x16: shiftDoubleVariable(g, word, Shift::Right); return true;  // DSRLV
    case 0x17: shiftDoubleVariable(g, word, Shift::Arith); return true;  // DSRAV
    case 0x21: threeReg(g, word, Op::Add, true); return true;            // ADDU
    case 0x23: threeReg(g, word, Op::Sub, true); return true;            // SUBU
    case 0x24: threeReg(g, word, Op::And, false); return true;           // AND
    case 0x25: threeReg(g, word, Op::Or, false); return true;            // OR
    case 0x26: threeReg(g, word, Op::Xor, false); return true;           // XOR
    case 0x27: threeReg(g, word, Op::Nor, false); return true;           // NOR
    case 0x2A:                                                        // SLT
    case 0x2B:                                                        // SLTU
        g.mov(g.rax, reg(g, rs(word)));
        g.mov(g.rcx, reg(g, rt(word)));
        setLess(g, rd(word), funct(word) == 0x2A);
        return true;
    case 0x2D: threeReg(g, word, Op::Add, false); return true;           // DADDU
    case 0x2F: threeReg(g, word, Op::Sub, false); return true;           // DSUBU
    case 0x38: shiftDouble(g, word, Shift::Left, u8(sa(word))); return true;        // DSLL
    case 0x3A: shiftDouble(g, word, Shift::Right, u8(sa(word))); return true;       // DSRL
    case 0x3B: shiftDouble(g, word, Shift::Arith, u8(sa(word))); return true;       // DSRA
    case 0x3C: shiftDouble(g, word, Shift::Left, u8(sa(word) + 32)); return true;   // DSLL32
    case 0x3E: shiftDouble(g, word, Shift::Right, u8(sa(word) + 32)); return true;  // DSRL32
    case 0x3F: shiftDouble(g, word, Shift::Arith, u8(sa(word) + 32)); return true;  // DSRA32
    default: return false;
    }
}

// Only And, Or and Xor reach here, and any other op is emitted as XOR. x86 sign-extends the 32-bit
// immediate encoding to 64 bits.
void immediateLogic(CodeGenerator& g, u32 word, Op op) {
    g.mov(g.rax, reg(g, rs(word)));
    switch (op) {
    case Op::And: g.and_(g.rax, imm(word)); break;
    case Op::Or: g.or_(g.rax, imm(word)); break;
    default: g.xor_(g.rax, imm(word)); break;
    }
    storeDouble(g, rt(word));
}

}  // namespace

bool EmitNative(CodeGenerator& g, u32 word) {
    const s32 offset = s32(simm(word));
    switch (op(word)) {
    case 0x00:
        // The all-zero word needs no code, since it would shift register 0 into register 0.
        if (word == 0) return true;  // NOP: nothing but the step
        return emitSpecial(g, word);
    case 0x09:  // ADDIU
        // ADDIU adds to the low 32 bits of rs, and storeWord sign-extends the sum.
        g.mov(g.eax, g.dword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * rs(word)]);
        g.add(g.eax, offset);
        storeWord(g, rt(word));
        return true;
    case 0x0A:  // SLTI
    case 0x0B:  // SLTIU: the immediate is sign-extended, then compared unsigned
        g.mov(g.rax, reg(g, rs(word)));
        // The immediate is loaded already sign-extended to 64 bits: for SLTIU with 0xFFFF, rcx
        // becomes all ones, so every rs except all ones is less.
        g.mov(g.rcx, s64(offset));
        setLess(g, rt(word), op(word) == 0x0A);
        return true;
    case 0x0C: immediateLogic(g, word, Op::And); return true;  // ANDI
    case 0x0D: immediateLogic(g, word, Op::Or); return true;   // ORI
    case 0x0E: immediateLogic(g, word, Op::Xor); return true;  // XORI
    case 0x0F:                                               // LUI
        if (rt(word) != 0) {
            // The shifted immediate is taken as signed before widening: 0x8000 gives
            // 0xFFFFFFFF80000000.
            g.mov(g.rax, s64(s32(imm(word) << 16)));
            g.mov(reg(g, rt(word)), g.rax);
        }
        return true;
    case 0x19:  // DADDIU
        g.mov(g.rax, reg(g, rs(word)));
        // x86 sign-extends the 32-bit offset to 64 bits, so a negative offset subtracts.
        g.add(g.rax, offset);
        storeDouble(g, rt(word));
        return true;
    default:
        // Emits nothing for any other opcode, which lets a caller try a word and fall back to its
        // handler.
        return false;
    }
}
