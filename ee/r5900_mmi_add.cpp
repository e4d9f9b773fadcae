// Multimedia lane arithmetic: wrapping and saturating adds and subtracts,
// compares, minimum and maximum, absolute values.
#include "ee/r5900_mmi_lanes.h"

using namespace mmi;

namespace {

// The sum wraps because each result is cast back to Lane: for u16, 0xFFFF + 1 is 0x10000 after
// promotion and truncates to 0.
template <class Lane>
void addWrapping() {
    laneWise<Lane>([](Lane a, Lane b) { return a + b; });
}
// For u16, 0 - 1 is -1 after promotion and truncates to 0xFFFF.
template <class Lane>
void subtractWrapping() {
    laneWise<Lane>([](Lane a, Lane b) { return a - b; });
}
// Signed or unsigned by the lane type: the exact sum clamped to the lane.
template <class Lane>
void addSaturating() {
    // s64 holds every sum of two lanes up to 32 bits exactly, so the clamp sees the true value:
    // for s16, 30000 + 10000 = 40000 clamps to 32767.
    laneWise<Lane>([](Lane a, Lane b) { return saturate<Lane>(s64(a) + s64(b)); });
}
template <class Lane>
void subtractSaturating() {
    // For unsigned lanes a negative difference clamps to zero: for u8, 3 - 5 = -2 gives 0.
    laneWise<Lane>([](Lane a, Lane b) { return saturate<Lane>(s64(a) - s64(b)); });
}
template <class Lane>
void greaterThan() {
    // The lane type sets the signedness of the compare: with s32, 0xFFFFFFFF reads as -1, so it is
    // not greater than 0.
    laneWise<Lane>([](Lane a, Lane b) { return mask<Lane>(a > b); });
}
template <class Lane>
void equal() {
    laneWise<Lane>([](Lane a, Lane b) { return mask<Lane>(a == b); });
}
template <class Lane>
void maximum() {
    laneWise<Lane>([](Lane a, Lane b) { return a > b ? a : b; });
}
template <class Lane>
void minimum() {
    laneWise<Lane>([](Lane a, Lane b) { return a < b ? a : b; });
}
// The most negative value has no positive twin: it saturates to the largest.
template <class Lane>
void absolute() {
    // Only the rt lane is read and the rs lane is ignored. For s16, -32768 negates to 32768 in s64
    // and clamps to 32767.
    laneWise<Lane>([](Lane, Lane b) { return saturate<Lane>(b < 0 ? -s64(b) : s64(b)); });
}

}  // namespace

// u32 lanes, so PADDW wraps where PADDSW saturates.
void PADDW() {
    if (debug_op) traceRdRsRt("paddw");
    addWrapping<u32>();
}

void PADDH() {
    if (debug_op) traceRdRsRt("paddh");
    addWrapping<u16>();
}

void PADDB() {
    if (debug_op) traceRdRsRt("paddb");
    addWrapping<u8>();
}

void PSUBH() {
    if (debug_op) traceRdRsRt("psubh");
    subtractWrapping<u16>();
}

void PADDSW() {
    if (debug_op) traceRdRsRt("paddsw");
    addSaturating<s32>();
}

void PADDSH() {
    if (debug_op) traceRdRsRt("paddsh");
    addSaturating<s16>();
}

void PADDSB() {
    if (debug_op) traceRdRsRt("paddsb");
    addSaturating<s8>();
}

void PSUBSW() {
    if (debug_op) traceRdRsRt("psubsw");
    subtractSaturating<s32>();
}

void PSUBSH() {
    if (debug_op) traceRdRsRt("psubsh");
    subtractSaturating<s16>();
}

void PSUBSB() {
    if (debug_op) traceRdRsRt("psubsb");
    subtractSaturating<s8>();
}

// With u16 lanes, saturate clamps to the range 0 to 0xFFFF, so 0xFFFF + 1 stays 0xFFFF.
void PADDUH() {
    if (debug_op) traceRdRsRt("padduh");
    addSaturating<u16>();
}

void PSUBUW() {
    if (debug_op) traceRdRsRt("psubuw");
    subtractSaturating<u32>();
}

void PSUBUH() {
    if (debug_op) traceRdRsRt("psubuh");
    subtractSaturating<u16>();
}

void PSUBUB() {
    if (debug_op) traceRdRsRt("psubub");
    subtractSaturating<u8>();
}

// Halfwords 0-3 subtract, halfwords 4-7 add; both wrap.
void PADSBH() {
    if (debug_op) traceRdRsRt("padsbh");
    // Both sources are copied before any lane of d is written, so rd may name rs or rt.
    Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()], d;
    for (int i = 0; i < 4; ++i) {
        // The u16 cast wraps the difference: 0 - 1 gives 0xFFFF.
        d.UH[i] = u16(s.UH[i] - t.UH[i]);
        d.UH[4 + i] = u16(s.UH[4 + i] + t.UH[4 + i]);
    }
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}

void PCGTW() {
    if (debug_op) traceRdRsRt("pcgtw");
    greaterThan<s32>();
}

void PCGTH() {
    if (debug_op) traceRdRsRt("pcgth");
    greaterThan<s16>();
}

void PCGTB() {
    if (debug_op) traceRdRsRt("pcgtb");
    greaterThan<s8>();
}

// Equality does not depend on signedness, so unsigned lanes serve.
void PCEQW() {
    if (debug_op) traceRdRsRt("pceqw");
    equal<u32>();
}

void PCEQH() {
    if (debug_op) traceRdRsRt("pceqh");
    equal<u16>();
}

void PMAXW() {
    if (debug_op) traceRdRsRt("pmaxw");
    maximum<s32>();
}

void PMAXH() {
    if (debug_op) traceRdRsRt("pmaxh");
    maximum<s16>();
}

void PMINW() {
    if (debug_op) traceRdRsRt("pminw");
    minimum<s32>();
}

void PMINH() {
    if (debug_op) traceRdRsRt("pminh");
    minimum<s16>();
}

// The trace names only rd and rt, the registers that absolute writes and reads.
void PABSW() {
    if (debug_op) traceRdRt("pabsw");
    absolute<s32>();
}

void PABSH() {
    if (debug_op) traceRdRt("pabsh");
    absolute<s16>();
}
