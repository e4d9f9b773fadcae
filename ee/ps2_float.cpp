// The console float operations that need more than one line: quotient,
// square root and the integer conversion.
#include "ee/ps2_float.h"

#include <cmath>

Ps2FloatResult Ps2FloatDiv(u32 a, u32 b) { return Ps2FloatFromDouble(Ps2FloatToDouble(a) / Ps2FloatToDouble(b)); }

Ps2FloatResult Ps2FloatSqrtOfMagnitude(u32 a) {
    return Ps2FloatFromDouble(std::sqrt(Ps2FloatToDouble(a & PS2_FLOAT_MAGNITUDE)));
}

Ps2FloatResult Ps2FloatFromInt(s32 value) { return Ps2FloatFromDouble(double(value)); }
