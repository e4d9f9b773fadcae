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

struct Fields {
    u32 rs, rt, rd, sa;
    u16 imm;
};

Fields decode(u32 word) { return {rs(word), rt(word), rd(word), sa(word), u16(imm(word))}; }

Xbyak::Address reg(CodeGenerator& g, u32 index) {
    return g.qword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * index];
}

// rax holds a 32-bit result: written sign-extended.
void storeWord(CodeGenerator& g, u32 dest) {
    if (dest == 0) return;
    g.movsxd(g.rax, g.eax);
    g.mov(reg(g, dest), g.rax);
}

void storeDouble(CodeGenerator& g, u32 dest) {
    if (dest != 0) g.mov(reg(g, dest), g.rax);
}

enum class Op { Add, Sub, And, Or, Xor, Nor };

void threeReg(CodeGenerator& g, const Fields& f, Op op, bool word) {
    g.mov(g.rax, reg(g, f.rs));
    switch (op) {
    case Op::Add: g.add(g.rax, reg(g, f.rt)); break;
    case Op::Sub: g.sub(g.rax, reg(g, f.rt)); break;
    case Op::And: g.and_(g.rax, reg(g, f.rt)); break;
    case Op::Or: g.or_(g.rax, reg(g, f.rt)); break;
    case Op::Xor: g.xor_(g.rax, reg(g, f.rt)); break;
    case Op::Nor: g.or_(g.rax, reg(g, f.rt)); g.not_(g.rax); break;
    }
    if (word) {
        storeWord(g, f.rd);
    } else {
        storeDouble(g, f.rd);
    }
}

// Set-on-less-than against rcx; result 0 or 1.
void setLess(CodeGenerator& g, u32 dest, bool isSigned) {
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

void shiftWordBy(CodeGenerator& g, const Fields& f, Shift kind, bool variable) {
    g.mov(g.eax, g.dword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * f.rt]);
    if (variable) g.mov(g.ecx, g.dword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * f.rs]);
    const u8 amount = u8(f.sa);
    switch (kind) {
    case Shift::Left: variable ? g.shl(g.eax, g.cl) : g.shl(g.eax, amount); break;
    case Shift::Right: variable ? g.shr(g.eax, g.cl) : g.shr(g.eax, amount); break;
    case Shift::Arith: variable ? g.sar(g.eax, g.cl) : g.sar(g.eax, amount); break;
    }
    storeWord(g, f.rd);
}

void shiftDouble(CodeGenerator& g, const Fields& f, Shift kind, u8 amount) {
    g.mov(g.rax, reg(g, f.rt));
    switch (kind) {
    case Shift::Left: g.shl(g.rax, amount); break;
    case Shift::Right: g.shr(g.rax, amount); break;
    case Shift::Arith: g.sar(g.rax, amount); break;
    }
    storeDouble(g, f.rd);
}

void shiftDoubleVariable(CodeGenerator& g, const Fields& f, Shift kind) {
    g.mov(g.rax, reg(g, f.rt));
    g.mov(g.rcx, reg(g, f.rs));
    switch (kind) {
    case Shift::Left: g.shl(g.rax, g.cl); break;
    case Shift::Right: g.shr(g.rax, g.cl); break;
    case Shift::Arith: g.sar(g.rax, g.cl); break;
    }
    storeDouble(g, f.rd);
}

void conditionalMove(CodeGenerator& g, const Fields& f, bool whenZero) {
    if (f.rd == 0) return;
    g.mov(g.rax, reg(g, f.rd));
    g.mov(g.rcx, reg(g, f.rs));
    g.cmp(g.qword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * f.rt], 0);
    if (whenZero) {
        g.cmove(g.rax, g.rcx);
    } else {
        g.cmovne(g.rax, g.rcx);
    }
    g.mov(reg(g, f.rd), g.rax);
}

bool emitSpecial(CodeGenerator& g, const Fields& f, u32 funct) {
    switch (funct) {
    case 0x00: shiftWordBy(g, f, Shift::Left, false); return true;    // SLL
    case 0x02: shiftWordBy(g, f, Shift::Right, false); return true;   // SRL
    case 0x03: shiftWordBy(g, f, Shift::Arith, false); return true;   // SRA
    case 0x04: shiftWordBy(g, f, Shift::Left, true); return true;     // SLLV
    case 0x06: shiftWordBy(g, f, Shift::Right, true); return true;    // SRLV
    case 0x07: shiftWordBy(g, f, Shift::Arith, true); return true;    // SRAV
    case 0x0A: conditionalMove(g, f, true); return true;              // MOVZ
    case 0x0B: conditionalMove(g, f, false); return true;             // MOVN
    case 0x14: shiftDoubleVariable(g, f, Shift::Left); return true;   // DSLLV
    case 0x16: shiftDoubleVariable(g, f, Shift::Right); return true;  // DSRLV
    case 0x17: shiftDoubleVariable(g, f, Shift::Arith); return true;  // DSRAV
    case 0x21: threeReg(g, f, Op::Add, true); return true;            // ADDU
    case 0x23: threeReg(g, f, Op::Sub, true); return true;            // SUBU
    case 0x24: threeReg(g, f, Op::And, false); return true;           // AND
    case 0x25: threeReg(g, f, Op::Or, false); return true;            // OR
    case 0x26: threeReg(g, f, Op::Xor, false); return true;           // XOR
    case 0x27: threeReg(g, f, Op::Nor, false); return true;           // NOR
    case 0x2A:                                                        // SLT
    case 0x2B:                                                        // SLTU
        g.mov(g.rax, reg(g, f.rs));
        g.mov(g.rcx, reg(g, f.rt));
        setLess(g, f.rd, funct == 0x2A);
        return true;
    case 0x2D: threeReg(g, f, Op::Add, false); return true;           // DADDU
    case 0x2F: threeReg(g, f, Op::Sub, false); return true;           // DSUBU
    case 0x38: shiftDouble(g, f, Shift::Left, u8(f.sa)); return true;        // DSLL
    case 0x3A: shiftDouble(g, f, Shift::Right, u8(f.sa)); return true;       // DSRL
    case 0x3B: shiftDouble(g, f, Shift::Arith, u8(f.sa)); return true;       // DSRA
    case 0x3C: shiftDouble(g, f, Shift::Left, u8(f.sa + 32)); return true;   // DSLL32
    case 0x3E: shiftDouble(g, f, Shift::Right, u8(f.sa + 32)); return true;  // DSRL32
    case 0x3F: shiftDouble(g, f, Shift::Arith, u8(f.sa + 32)); return true;  // DSRA32
    default: return false;
    }
}

void immediateLogic(CodeGenerator& g, const Fields& f, Op op) {
    g.mov(g.rax, reg(g, f.rs));
    switch (op) {
    case Op::And: g.and_(g.rax, u32(f.imm)); break;
    case Op::Or: g.or_(g.rax, u32(f.imm)); break;
    default: g.xor_(g.rax, u32(f.imm)); break;
    }
    storeDouble(g, f.rt);
}

}  // namespace

bool EmitNative(CodeGenerator& g, u32 word) {
    const Fields f = decode(word);
    const s32 offset = s32(simm(word));
    switch (op(word)) {
    case 0x00:
        if (word == 0) return true;  // NOP: nothing but the step
        return emitSpecial(g, f, funct(word));
    case 0x09:  // ADDIU
        g.mov(g.eax, g.dword[g.rbx + offsetof(MipsCpuState, GPR) + 16 * f.rs]);
        g.add(g.eax, offset);
        storeWord(g, f.rt);
        return true;
    case 0x0A:  // SLTI
    case 0x0B:  // SLTIU: the immediate is sign-extended, then compared unsigned
        g.mov(g.rax, reg(g, f.rs));
        g.mov(g.rcx, s64(offset));
        setLess(g, f.rt, op(word) == 0x0A);
        return true;
    case 0x0C: immediateLogic(g, f, Op::And); return true;  // ANDI
    case 0x0D: immediateLogic(g, f, Op::Or); return true;   // ORI
    case 0x0E: immediateLogic(g, f, Op::Xor); return true;  // XORI
    case 0x0F:                                               // LUI
        if (f.rt != 0) {
            g.mov(g.rax, s64(s32(u32(f.imm) << 16)));
            g.mov(reg(g, f.rt), g.rax);
        }
        return true;
    case 0x19:  // DADDIU
        g.mov(g.rax, reg(g, f.rs));
        g.add(g.rax, offset);
        storeDouble(g, f.rt);
        return true;
    default:
        return false;
    }
}
