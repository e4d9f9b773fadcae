// Host code for plain loads and stores: an inline main-RAM fast path, and a
// jump to a slow label for everything else (device windows, store edges, code
// pages), where the caller runs the interpreter handler.
#pragma once

#include "base/types.h"

namespace Xbyak {
class CodeGenerator;
class Label;
}  // namespace Xbyak

// True when word is one of LB, LBU, LH, LHU, LW, LWU, LD, SB, SH, SW, SD.
bool IsPlainMemoryAccess(u32 word);
// Emits the fast path of such a word (rbx holds &MipsCpu; rax, rcx, rdx and
// r8 are free). A store into a page holding translated code also goes slow,
// so that its invalidation runs.
void EmitMemoryAccess(Xbyak::CodeGenerator& g, u32 word, const Xbyak::Label& slow);
