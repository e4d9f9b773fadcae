// The GS blend equation Cv = (A - B) * C + D mapped onto OpenGL factors: one
// rule for each (A, B, C, D) the plugin can express. Pure data.
#pragma once

#include "base/types.h"

enum BlendFactor : u8 {
    BLEND_ZERO, BLEND_ONE,
    BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA,
    BLEND_DST_ALPHA, BLEND_ONE_MINUS_DST_ALPHA,
    BLEND_CONSTANT_ALPHA, BLEND_ONE_MINUS_CONSTANT_ALPHA,
};

enum BlendEquationKind : u8 { BLEND_ADD, BLEND_SUBTRACT, BLEND_REVERSE_SUBTRACT };

struct BlendRule {
    bool applies;  // false: the combination changes nothing
    bool usesFix;  // blend colour alpha = ALPHA.FIX / 255 first
    BlendFactor source, destination;
    BlendEquationKind equation;
};

// Selectors are 0..3 (3 selects zero/reserved and has no rule).
BlendRule GsBlendRule(u32 A, u32 B, u32 C, u32 D);
