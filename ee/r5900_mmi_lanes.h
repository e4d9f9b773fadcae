// Lane access, saturation and trace helpers shared by the multimedia handlers.
#pragma once

#include <algorithm>
#include <limits>

#include "base/debug_switches.h"
#include "ee/r5900_int_trace.h"
#include "ee/r5900_mmi.h"

namespace mmi {

// The lanes of one width inside a 128-bit register, by lane type.
template <class Lane>
Lane* lanesOf(Reg128& r);
template <>
inline s32* lanesOf<s32>(Reg128& r) { return r.SW; }
template <>
inline u32* lanesOf<u32>(Reg128& r) { return r.UW; }
template <>
inline s16* lanesOf<s16>(Reg128& r) { return r.SH; }
template <>
inline u16* lanesOf<u16>(Reg128& r) { return r.UH; }
template <>
inline s8* lanesOf<s8>(Reg128& r) { return r.SB; }
template <>
inline u8* lanesOf<u8>(Reg128& r) { return r.UB; }

// rd = f(rs lane, rt lane) for every lane of type Lane. Both sources are
// copied first, so rd may name either of them.
template <class Lane, class Operation>
void laneWise(Operation operation) {
    Reg128 s = MipsCpu.GPR[rs()], t = MipsCpu.GPR[rt()], d;
    constexpr int count = int(sizeof(Reg128) / sizeof(Lane));
    for (int i = 0; i < count; ++i) lanesOf<Lane>(d)[i] = Lane(operation(lanesOf<Lane>(s)[i], lanesOf<Lane>(t)[i]));
    setGpr128(rd(), d);
    MipsCpu.PC += 4;
}

// The value clamped to the range of Lane.
template <class Lane>
Lane saturate(s64 value) {
    return Lane(std::clamp<s64>(value, std::numeric_limits<Lane>::min(), std::numeric_limits<Lane>::max()));
}

// All ones when the condition holds, else zero: the parallel compares' lanes.
template <class Lane>
Lane mask(bool condition) {
    return condition ? Lane(~Lane(0)) : Lane(0);
}

inline const char* nameRd() { return debug_r5900_reg[rd()]; }
inline const char* nameRs() { return debug_r5900_reg[rs()]; }
inline const char* nameRt() { return debug_r5900_reg[rt()]; }

inline void traceRdRsRt(const char* mnemonic) {
    FormatTrace("%8.8llx: %s %s,%s,%s", tracePc(), mnemonic, nameRd(), nameRs(), nameRt());
}
inline void traceRdRtRs(const char* mnemonic) {
    FormatTrace("%8.8llx: %s %s,%s,%s", tracePc(), mnemonic, nameRd(), nameRt(), nameRs());
}
inline void traceRdRt(const char* mnemonic) { FormatTrace("%8.8llx: %s %s,%s", tracePc(), mnemonic, nameRd(), nameRt()); }
inline void traceRsRt(const char* mnemonic) { FormatTrace("%8.8llx: %s %s,%s", tracePc(), mnemonic, nameRs(), nameRt()); }
inline void traceRd(const char* mnemonic) { FormatTrace("%8.8llx: %s %s", tracePc(), mnemonic, nameRd()); }
inline void traceRs(const char* mnemonic) { FormatTrace("%8.8llx: %s %s", tracePc(), mnemonic, nameRs()); }

}  // namespace mmi
