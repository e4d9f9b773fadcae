// Host code for the instructions the recompiler emits without a call.
#pragma once

#include "base/types.h"

namespace Xbyak {
class CodeGenerator;
}

// Emits word natively when it is one of the plain integer operations (rbx
// holds &MipsCpu; rax, rcx and rdx are free). False, emitting nothing, for
// every other word: the caller then calls its handler.
bool EmitNative(Xbyak::CodeGenerator& g, u32 word);
