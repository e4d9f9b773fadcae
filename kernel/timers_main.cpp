// Emulated time: the pacing counters that turn run-loop turns into vertical
// blanks, pad polls, the timer clock and time slices, and EE timers 0-3.
#include "kernel/timers_main.h"

#include "base/debug_switches.h"
#include "base/print.h"
#include "kernel/intc.h"
#include "kernel/kernel_reset.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"

namespace {

// Mode register fields.
constexpr u32 MODE_CLKS_MASK = 0x3;   // bits 0-1 clock select
constexpr u32 MODE_GATE = 2;          // gate enable
constexpr u32 MODE_GATS = 3;          // gate source
constexpr u32 MODE_GATM_SHIFT = 4;    // bits 4-5 gate mode
constexpr u32 MODE_ZRET = 6;          // zero return
constexpr u32 MODE_CUE = 7;           // count enable
constexpr u32 MODE_CMPE = 8;          // compare interrupt enable
constexpr u32 MODE_OVFE = 9;          // overflow interrupt enable
constexpr u32 MODE_EQUF = 10;         // equal flag
constexpr u32 MODE_OVFF = 11;         // overflow flag
constexpr u8 CLKS_HBLANK = 3;         // counts H-blanks: one per vertical-blank period here

// Register offsets in the special area.
constexpr u64 T0_COUNT = 0x0000, T0_MODE = 0x0010, T0_COMP = 0x0020, T0_HOLD = 0x0030;
constexpr u64 T1_COUNT = 0x0800, T1_MODE = 0x0810, T1_COMP = 0x0820, T1_HOLD = 0x0830;
constexpr u64 T3_COUNT = 0x1800, T3_MODE = 0x1810, T3_COMP = 0x1820;

// Interrupt causes raised by timers 0 and 1.
constexpr IntcCause TIMER_CAUSES[2] = {IntcCause::Timer0, IntcCause::Timer1};

struct PacerRule {
    u64 Step;   // added per time step
    u64 Limit;  // expires once Count is above it
};
constexpr int FIRST_PACER = 4, LAST_PACER = 7;
constexpr PacerRule PACER_RULES[4] = {
    {1000, 100000},  // 4 VBlankPacer: a vertical blank every 101 steps
    {1000, 10000},   // 5 PadPacer: a pad poll every 11 steps
    {1, 512},        // 6 PrescalePacer: the clock of timers 0-3
    {1, 10},         // 7 SlicePacer: counts, switches nothing
};

PaceTimer* pacer(int n) {
    switch (n) {
    case 4: return &Ps2Bios.VBlankPacer;
    case 5: return &Ps2Bios.PadPacer;
    case 6: return &Ps2Bios.PrescalePacer;
    case 7: return &Ps2Bios.SlicePacer;
    default: return nullptr;
    }
}

void traceTimer(const char* format, u64 value) {
    if (debugTimer) PrintfToEmuOutput(format, unsigned(value));
}

u32 divider(u8 clks, u32 previous) {
    switch (clks) {
    case 0: return 2;
    case 1: return 32;
    case 2: return 512;
    default: return previous;  // H-blank clock: the divider is not used
    }
}

u64 composeMode(const HwTimer& t) {
    return u64(t.CLKS) | u64(t.GATE) << MODE_GATE | u64(t.GATS) << MODE_GATS | u64(t.GATM) << MODE_GATM_SHIFT |
           u64(t.ZRET) << MODE_ZRET | u64(t.CUE) << MODE_CUE | u64(t.CMPE) << MODE_CMPE | u64(t.OVFE) << MODE_OVFE |
           u64(t.EQUF) << MODE_EQUF | u64(t.OVFF) << MODE_OVFF;
}

u8 bit(u64 value, u32 position) { return u8((value >> position) & 1); }

// A mode write decodes the low 10 bits and clears both flags.
void decodeMode(HwTimer& t, u64 value) {
    t.CLKS = u8(value & MODE_CLKS_MASK);
    t.GATE = bit(value, MODE_GATE);
    t.GATS = bit(value, MODE_GATS);
    t.GATM = u8((value >> MODE_GATM_SHIFT) & 0x3);
    t.ZRET = bit(value, MODE_ZRET);
    t.CUE = bit(value, MODE_CUE);
    t.CMPE = bit(value, MODE_CMPE);
    t.OVFE = bit(value, MODE_OVFE);
    t.EQUF = 0;
    t.OVFF = 0;
    t.Divider = divider(t.CLKS, t.Divider);
}

void traceTimer1ModeFields(const HwTimer& t) {
    if (!debugTimer) return;
    const struct {
        const char* format;
        u8 value;
    } fields[] = {
        {"[TIMER]:WR:T1_MODE_EMU:CLKS: %2.2x\n", t.CLKS}, {"[TIMER]:WR:T1_MODE_EMU:GATE: %2.2x\n", t.GATE},
        {"[TIMER]:WR:T1_MODE_EMU:GATS: %2.2x\n", t.GATS}, {"[TIMER]:WR:T1_MODE_EMU:GATM: %2.2x\n", t.GATM},
        {"[TIMER]:WR:T1_MODE_EMU:ZRET: %2.2x\n", t.ZRET}, {"[TIMER]:WR:T1_MODE_EMU:CUE: %2.2x\n", t.CUE},
        {"[TIMER]:WR:T1_MODE_EMU:CMPE: %2.2x\n", t.CMPE}, {"[TIMER]:WR:T1_MODE_EMU:OVFE: %2.2x\n", t.OVFE},
        {"[TIMER]:WR:T1_MODE_EMU:EQUF: %2.2x\n", t.EQUF}, {"[TIMER]:WR:T1_MODE_EMU:OVFF: %2.2x\n", t.OVFF},
    };
    for (const auto& field : fields) traceTimer(field.format, field.value);
}

void countTimer(HwTimer& t) {
    const u64 clock = Ps2Bios.PrescalePacer.Count;
    // A divider of 0 (CLKS 3 written before any other clock) never divides.
    if (t.CLKS != CLKS_HBLANK && t.Divider != 0 && clock % t.Divider == 0) t.Count += 1;
    if (t.CMPE != 0 && t.Count == t.Comp) t.EQUF = 1;
    if (t.OVFE != 0 && t.Count > t.Comp) t.OVFF = 1;
}

void raiseTimerInterrupts() {
    for (int t = 0; t < 2; ++t) {
        HwTimer& timer = Ps2Bios.HwTimers[t];
        if (timer.CUE != 1 || (timer.OVFF != 1 && timer.EQUF != 1)) continue;
        IntcRaise(TIMER_CAUSES[t]);
        timer.Count = 0;
        if (debugTimer) PrintfToEmuOutput("[TIMER_%d]:Interrupt\n", t);
    }
}

void verticalBlank() {
    TimerInit(4);
    if (Ps2Bios.VSyncByCsr == 0) {
        Ps2Bios.VSyncPending = 1;
        if (MemoryDevices.GSUpdate) MemoryDevices.GSUpdate();
    }
    for (int t = 0; t < 4; ++t) {
        HwTimer& timer = Ps2Bios.HwTimers[t];
        if (timer.CUE != 1 || timer.CLKS != CLKS_HBLANK) continue;
        timer.Count += 1;
        if (debugTimer) PrintfToEmuOutput("[TIMER_%d] UPDATE\n", t);
    }
}

void writeTimerRegister(const AccessNotice& notice) {
    HwTimer* timers = Ps2Bios.HwTimers;
    const u64 value = notice.Value;
    switch (notice.Offset) {
    case T0_COUNT: timers[0].Count = value; traceTimer("[TIMER]:WR:T0_COUNT: %8.8x\n", value); break;
    case T0_COMP: timers[0].Comp = value; traceTimer("[TIMER]:WR:T0_COMP: %8.8x\n", value); break;
    case T0_HOLD: timers[0].Hold = value; traceTimer("[TIMER]:WR:T0_HOLD: %8.8x\n", value); break;
    case T1_COUNT: timers[1].Count = value; traceTimer("[TIMER]:WR:T1_COUNT: %8.8x\n", value); break;
    case T1_COMP: timers[1].Comp = value; traceTimer("[TIMER]:WR:T1_COMP: %8.8x\n", value); break;
    case T1_HOLD: timers[1].Hold = value; traceTimer("[TIMER]:WR:T1_HOLD: %8.8x\n", value); break;
    case T0_MODE:
        decodeMode(timers[0], value);
        traceTimer("[TIMER]:WR:T0_MODE: %8.8x\n", value);
        break;
    case T1_MODE:
        decodeMode(timers[1], value);
        traceTimer("[TIMER]:WR:T1_MODE: %8.8x\n", value);
        traceTimer1ModeFields(timers[1]);
        break;
    default:
        PrintfToEmuOutput("Timer WR Adress Non-Impl.  0x1000%4.4llx XXX\n", (unsigned long long)notice.Offset);
        break;
    }
}

// The value a read returns, or false when the register is not handled (the
// stored value then stands).
bool readTimerRegister(u64 offset, u64& value) {
    const HwTimer* timers = Ps2Bios.HwTimers;
    switch (offset) {
    case T0_COUNT: value = timers[0].Count; traceTimer("[TIMER]:RD:T0_COUNT: %8.8x\n", value); return true;
    case T0_MODE: value = composeMode(timers[0]); traceTimer("[TIMER]:RD:T0_MODE: %8.8x\n", value); return true;
    case T1_COUNT: value = timers[1].Count; traceTimer("[TIMER]:RD:T1_COUNT_EMU: %8.8x\n", value); return true;
    case T1_MODE: value = composeMode(timers[1]); traceTimer("[TIMER]:RD:T1_MODE: %8.8x\n", value); return true;
    case T1_COMP: value = timers[1].Comp; traceTimer("[TIMER]:RD:T1_COMP: %8.8x\n", value); return true;
    case T3_COUNT: value = timers[3].Count; traceTimer("[TIMER]:RD:T3_COUNT: %8.8x\n", value); return true;
    case T3_MODE: value = composeMode(timers[3]); traceTimer("[TIMER]:RD:T3_MODE: %8.8x\n", value); return true;
    case T3_COMP: value = timers[3].Comp; traceTimer("[TIMER]:RD:T3_COMP: %8.8x\n", value); return true;
    default:
        PrintfToEmuOutput("Timer RD Adress Non-Impl.  0x1000%4.4lx XXX\n", (unsigned long)offset);
        return false;
    }
}

}  // namespace

void TimerInit(int n) {
    PaceTimer* counter = pacer(n);
    if (!counter) return;
    *counter = {0, PACER_RULES[n - FIRST_PACER].Limit, 0};
}

void TimerInterrupt() {
    if (Ps2Bios.IntEnabled != 0 && SpecialAreaMemory) raiseTimerInterrupts();
    if (Ps2Bios.VBlankPacer.Expired) verticalBlank();
    if (Ps2Bios.PadPacer.Expired) {
        TimerInit(5);
        Ps2Bios.PadPollDue = 1;
    }
    if (Ps2Bios.PrescalePacer.Expired) TimerInit(6);
    // Threads of one priority are not time-sliced: one runs until it waits,
    // rotates or is preempted by a higher one. The pacer only keeps counting.
    if (Ps2Bios.SlicePacer.Expired) TimerInit(7);
}

void TimerUpdate() {
    TimerInterrupt();
    for (HwTimer& timer : Ps2Bios.HwTimers) {
        if (timer.CUE == 1) countTimer(timer);
    }
    for (int n = FIRST_PACER; n <= LAST_PACER; ++n) {
        PaceTimer& counter = *pacer(n);
        counter.Count += PACER_RULES[n - FIRST_PACER].Step;
        if (counter.Count > counter.Limit) counter.Expired = 1;
    }
}

void TimerRegisterUpdate(u64* result) {
    AccessNotice& write = Ps2Bios.TimerWriteNotice;
    if (write.Pending) {
        writeTimerRegister(write);
        write.Pending = 0;
    }
    AccessNotice& read = Ps2Bios.TimerReadNotice;
    if (read.Pending) {
        u64 value = 0;
        if (readTimerRegister(read.Offset, value) && result) *result = value;
        read.Pending = 0;
    }
}
