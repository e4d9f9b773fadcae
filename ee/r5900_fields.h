// Fields of an EE instruction word, decoded in this one place: the
// interpreter's handlers read them from the word they execute, the
// recompiler's emitters from the words they translate, the trace from the
// word it names.
#pragma once

#include "base/types.h"

// Primary opcode: the index of the first dispatch table.
constexpr u32 op(u32 word) { return word >> 26; }
// General registers: rs and rt are sources (rt the destination of the
// immediate forms), rd the destination of the register forms.
constexpr u32 rs(u32 word) { return (word >> 21) & 0x1F; }
constexpr u32 rt(u32 word) { return (word >> 16) & 0x1F; }
constexpr u32 rd(u32 word) { return (word >> 11) & 0x1F; }
// Shift amount; MMI selects its sub-table with it.
constexpr u32 sa(u32 word) { return (word >> 6) & 0x1F; }
// Function of SPECIAL, SPECIAL2 and the coprocessor operations.
constexpr u32 funct(u32 word) { return word & 0x3F; }
// The 16-bit immediate as it stands, and sign-extended to 64 bits (offsets,
// branch displacements, arithmetic immediates).
constexpr u32 imm(u32 word) { return word & 0xFFFF; }
constexpr u64 zimm(u32 word) { return word & 0xFFFF; }
constexpr u64 simm(u32 word) { return u64(s64(s16(u16(word)))); }
// Word index of a jump inside the 256 MiB region of its delay slot.
constexpr u32 target(u32 word) { return word & 0x03FFFFFF; }

// FPU register fields: fs where rd sits, ft where rt sits, fd where sa sits.
constexpr u32 fs(u32 word) { return rd(word); }
constexpr u32 ft(u32 word) { return rt(word); }
constexpr u32 fd(u32 word) { return sa(word); }
// Condition-code number of an FPU compare and of a BC1 branch; the console
// has one condition, the trace prints the field all the same.
constexpr u32 compareCc(u32 word) { return (word >> 8) & 7; }
constexpr u32 branchCc(u32 word) { return (word >> 18) & 7; }
// Select field of MFC0.
constexpr u32 cop0Select(u32 word) { return word & 7; }

// Index of the BC0, BC1 and BC2 forms (false, true, and their likely forms).
constexpr u32 coprocessorBranchForm(u32 word) { return rt(word) & 3; }
