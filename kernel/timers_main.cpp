// Emulated time: the clock of EE cycles the instructions executed advance,
// the vertical blanks and pad polls at the video mode's frame rate, the jump
// over time the program only waits through, and EE timers 0-3, counted from
// that clock.
#include "kernel/timers_main.h"

#include <algorithm>

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/bios_threads.h"
#include "kernel/intc.h"
#include "kernel/kernel_reset.h"
#include "kernel/sif_commands.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"

namespace {

// Mode register fields.
constexpr u32 MODE_CLKS_MASK = 0x3;   // bits 0-1 clock select
constexpr u32 MODE_GATE = 2;          // gate enable
constexpr u32 MODE_GATS = 3;          // gate source
constexpr u32 MODE_GATM_SHIFT = 4;    // bits 4-5 gate mode
constexpr u32 MODE_ZRET = 6;          // zero return: Count back to 0 on reaching Comp
constexpr u32 MODE_CUE = 7;           // count enable
constexpr u32 MODE_CMPE = 8;          // compare interrupt enable
constexpr u32 MODE_OVFE = 9;          // overflow interrupt enable
constexpr u32 MODE_EQUF = 10;         // equal flag, cleared by writing 1
constexpr u32 MODE_OVFF = 11;         // overflow flag, cleared by writing 1

// Bus cycles per count for each clock select: the bus clock divided by 1,
// 16 or 256, or one count per horizontal line.
constexpr u64 CYCLES_PER_COUNT[4] = {1, 16, 256, BUS_CYCLES_PER_LINE};
constexpr u64 COUNT_WRAP = 0x10000;   // Count is 16 bits: 0xFFFF overflows to 0
constexpr u64 COUNT_MASK = 0xFFFF;
constexpr u64 NEVER = ~0ull;

// Register windows: timer t at t * 0x800, its registers 0x10 apart.
constexpr u64 TIMER_STRIDE_SHIFT = 11;
constexpr u64 TIMER_WINDOW = 0x800;
constexpr int TIMERS = 4;
enum TimerRegister : u64 { REG_COUNT = 0x00, REG_MODE = 0x10, REG_COMP = 0x20, REG_HOLD = 0x30 };
// Timers 2 and 3 have no HOLD register.
constexpr int TIMERS_WITH_HOLD = 2;
const char* const REGISTER_NAMES[] = {"COUNT", "MODE", "COMP", "HOLD"};

struct PacerRule {
    u64 Step;   // added per time step
    u64 Limit;  // expires once Count is above it
};
constexpr int FIRST_PACER = 4, LAST_PACER = 7;
// The vertical blank and the pad poll follow the clock (a frame each); the
// other two count run-loop turns.
constexpr PacerRule PACER_RULES[4] = {
    {0, 0},     // 4 VBlankPacer: restarts the clock; the frames follow it
    {0, 0},     // 5 PadPacer: the pads are read at each vertical blank
    {1, 512},   // 6 PrescalePacer: kept for its period; the timers follow the clock
    {1, 10},    // 7 SlicePacer: counts, switches nothing
};

// Two reads of GS CSR this close together are a program polling for the
// vertical blank: a loop of a load, a test and a branch, with room to spare.
constexpr u64 CSR_SPIN_INSTRUCTIONS = 64;
// The kernel's idle loop (a branch to itself and its delay slot).
constexpr u64 IDLE_LOOP_BYTES = 8;

// Interrupts the timers and the vertical blank have raised: a turn end that
// raised one is not idle, whatever thread it found running.
u64 eventsRaised = 0;

PaceTimer* pacer(int n) {
    switch (n) {
    case 4: return &Ps2Bios.VBlankPacer;
    case 5: return &Ps2Bios.PadPacer;
    case 6: return &Ps2Bios.PrescalePacer;
    case 7: return &Ps2Bios.SlicePacer;
    default: return nullptr;
    }
}

u64 composeMode(const HwTimer& t) {
    return u64(t.CLKS) | u64(t.GATE) << MODE_GATE | u64(t.GATS) << MODE_GATS | u64(t.GATM) << MODE_GATM_SHIFT |
           u64(t.ZRET) << MODE_ZRET | u64(t.CUE) << MODE_CUE | u64(t.CMPE) << MODE_CMPE | u64(t.OVFE) << MODE_OVFE |
           u64(t.EQUF) << MODE_EQUF | u64(t.OVFF) << MODE_OVFF;
}

u8 bit(u64 value, u32 position) { return u8((value >> position) & 1); }

// A mode write sets the low 10 bits; a 1 in a flag's bit clears the flag.
void decodeMode(HwTimer& t, u64 value) {
    t.CLKS = u8(value & MODE_CLKS_MASK);
    t.GATE = bit(value, MODE_GATE);
    t.GATS = bit(value, MODE_GATS);
    t.GATM = u8((value >> MODE_GATM_SHIFT) & 0x3);
    t.ZRET = bit(value, MODE_ZRET);
    t.CUE = bit(value, MODE_CUE);
    t.CMPE = bit(value, MODE_CMPE);
    t.OVFE = bit(value, MODE_OVFE);
    if (bit(value, MODE_EQUF)) t.EQUF = 0;
    if (bit(value, MODE_OVFF)) t.OVFF = 0;
}

IntcCause timerCause(int t) { return IntcCause(u32(IntcCause::Timer0) + u32(t)); }

// A flag is set when its interrupt is enabled and the event happens; the
// cause is raised as the flag goes from 0 to 1.
void setFlag(int t, u8& flag, u8 enabled) {
    if (!enabled || flag) return;
    flag = 1;
    ++eventsRaised;
    IntcRaise(timerCause(t));
    if (debugTimer) PrintfToEmuOutput("[TIMER_%d]:Interrupt\n", t);
}

// Counts ticks, stopping at each compare and overflow on the way.
void count(int t, u64 ticks) {
    HwTimer& timer = Ps2Bios.HwTimers[t];
    while (ticks != 0) {
        const u64 toComp = timer.Comp > timer.Count ? timer.Comp - timer.Count : NEVER;
        const u64 toWrap = COUNT_WRAP - timer.Count;
        const u64 step = ticks < toComp ? (ticks < toWrap ? ticks : toWrap) : (toComp < toWrap ? toComp : toWrap);
        timer.Count += step;
        ticks -= step;
        if (step == toWrap) {
            timer.Count = 0;
            setFlag(t, timer.OVFF, timer.OVFE);
            if (timer.Comp == 0) setFlag(t, timer.EQUF, timer.CMPE);
        } else if (step == toComp) {
            setFlag(t, timer.EQUF, timer.CMPE);
            if (timer.ZRET) {
                timer.Count = 0;
                // Back from 0 to Comp every Comp ticks: only where it ends matters.
                if (timer.Comp != 0) ticks %= timer.Comp;
            }
        }
    }
}

u64 ticksBetween(u8 clks, u64 from, u64 to) {
    if (to <= from) return 0;
    const u64 perCount = CYCLES_PER_COUNT[clks & MODE_CLKS_MASK];
    return to / perCount - from / perCount;
}

// Brings a timer up to the clock's present.
void syncTimer(int t) {
    HwTimer& timer = Ps2Bios.HwTimers[t];
    const u64 now = ClockNow();
    if (timer.CUE) count(t, ticksBetween(timer.CLKS, timer.SyncedAt, now));
    if (now > timer.SyncedAt) timer.SyncedAt = now;
}

u64 frameLength() {
    const u64 length = Ps2Bios.Clock.FrameLength;
    return length != 0 ? length : NTSC_BUS_CYCLES_PER_FRAME;
}

u64 nextVerticalBlank() { return Ps2Bios.Clock.FrameStart + frameLength(); }

// EE cycles now: the turn's start plus the instructions run since.
u64 eeCyclesNow() {
    const EmulatedClock& clock = Ps2Bios.Clock;
    const u64 executed = MipsCpu.InstrNumber;
    const u64 inTurn = executed > clock.TurnStartInstruction ? executed - clock.TurnStartInstruction : 0;
    return clock.EeCycles + inTurn * EE_CYCLES_PER_INSTRUCTION;
}

bool verticalBlankDue() { return ClockNow() >= nextVerticalBlank(); }

// A frame begins at each vertical blank; the pads are read once a frame.
void startNextFrame() {
    EmulatedClock& clock = Ps2Bios.Clock;
    clock.FrameStart = nextVerticalBlank();
    clock.VBlankEndPending = 1;
    ++clock.Frames;
    Ps2Bios.PadPollDue = 1;
}

// A program that reads its vertical blanks from CSR gets them there only.
void verticalBlank() {
    startNextFrame();
    ++eventsRaised;
    if (Ps2Bios.VSyncByCsr == 0) {
        Ps2Bios.VSyncPending = 1;
        if (MemoryDevices.GSUpdate) MemoryDevices.GSUpdate();
    }
}

u64 vblankEndAt() { return Ps2Bios.Clock.FrameStart + VBLANK_BUS_CYCLES; }

// The blanking that the vertical blank began ends some lines later.
void raiseVBlankEndIfDue() {
    EmulatedClock& clock = Ps2Bios.Clock;
    if (!clock.VBlankEndPending || ClockNow() < vblankEndAt()) return;
    clock.VBlankEndPending = 0;
    ++eventsRaised;
    RaiseVBlankCause(IntcCause::VBlankEnd);
}

// The bus cycle at which a timer, synced now, has counted `ticks` more.
u64 busCycleAfterTicks(const HwTimer& timer, u64 ticks) {
    const u64 perCount = CYCLES_PER_COUNT[timer.CLKS & MODE_CLKS_MASK];
    return (timer.SyncedAt / perCount + ticks) * perCount;
}

// When the timer raises its next interrupt; NEVER when it cannot.
u64 nextTimerInterrupt(int t) {
    syncTimer(t);
    const HwTimer& timer = Ps2Bios.HwTimers[t];
    if (!timer.CUE) return NEVER;
    u64 at = NEVER;
    if (timer.CMPE && !timer.EQUF) {
        // Past COMP the count wraps before it comes back to it.
        const u64 toComp = timer.Comp > timer.Count ? timer.Comp - timer.Count : COUNT_WRAP - timer.Count + timer.Comp;
        at = busCycleAfterTicks(timer, toComp);
    }
    if (timer.OVFE && !timer.OVFF) at = std::min(at, busCycleAfterTicks(timer, COUNT_WRAP - timer.Count));
    return at;
}

u64 nextAlarm() {
    u64 at = NEVER;
    for (const AlarmRecord& alarm : Ps2Bios.Handlers.Alarms) {
        if (alarm.InUse) at = std::min(at, alarm.DueLine * BUS_CYCLES_PER_LINE);
    }
    return at;
}

// Moves the clock on to the next thing that can wake the program: the
// vertical blank, a timer's interrupt or an alarm. Never backwards.
void skipToNextEvent() {
    u64 next = nextVerticalBlank();
    if (Ps2Bios.Clock.VBlankEndPending) next = std::min(next, vblankEndAt());
    for (int t = 0; t < TIMERS; ++t) next = std::min(next, nextTimerInterrupt(t));
    next = std::min(next, nextAlarm());
    const u64 target = next * EE_CYCLES_PER_BUS_CYCLE;
    const u64 now = eeCyclesNow();
    if (target <= now) return;
    Ps2Bios.Clock.EeCycles += target - now;
    Ps2Bios.Clock.SkippedCycles += target - now;
}

// Every thread waits: the kernel's idle loop runs, and no answer from the
// I/O processor is queued to wake one.
bool machineIdle() {
    const u32 pc = u32(MipsCpu.PC);
    return Ps2Bios.CurrentThread == IDLE_THREAD && pc >= IDLE_LOOP_ADDRESS && pc < IDLE_LOOP_ADDRESS + IDLE_LOOP_BYTES &&
           SifLink.QueueCount == 0;
}

bool decodeOffset(u64 offset, int& t, u64& reg) {
    t = int(offset >> TIMER_STRIDE_SHIFT);
    reg = offset & (TIMER_WINDOW - 1);
    if (t >= TIMERS) return false;
    if (reg == REG_HOLD) return t < TIMERS_WITH_HOLD;
    return reg == REG_COUNT || reg == REG_MODE || reg == REG_COMP;
}

// The timer trace: each access as "[TIMER]:WR:T0_COUNT: ..." and the like;
// timer 1's count reads as T1_COUNT_EMU and its mode writes list the fields.
void traceAccess(const char* direction, int t, u64 reg, u64 value) {
    if (!debugTimer) return;
    const bool read = direction[0] == 'R';
    const char* suffix = read && t == 1 && reg == REG_COUNT ? "_EMU" : "";
    PrintfToEmuOutput("[TIMER]:%s:T%d_%s%s: %8.8x\n", direction, t, REGISTER_NAMES[reg >> 4], suffix, unsigned(value));
    if (read || t != 1 || reg != REG_MODE) return;
    const HwTimer& m = Ps2Bios.HwTimers[1];
    const struct {
        const char* name;
        u8 value;
    } fields[] = {{"CLKS", m.CLKS}, {"GATE", m.GATE}, {"GATS", m.GATS}, {"GATM", m.GATM}, {"ZRET", m.ZRET},
                  {"CUE", m.CUE},   {"CMPE", m.CMPE}, {"OVFE", m.OVFE}, {"EQUF", m.EQUF}, {"OVFF", m.OVFF}};
    for (const auto& field : fields) PrintfToEmuOutput("[TIMER]:WR:T1_MODE_EMU:%s: %2.2x\n", field.name, field.value);
}

void writeTimerRegister(const AccessNotice& notice) {
    int t = 0;
    u64 reg = 0;
    if (!decodeOffset(notice.Offset, t, reg)) {
        PrintfToEmuOutput("Timer WR Adress Non-Impl.  0x1000%4.4llx XXX\n", (unsigned long long)notice.Offset);
        return;
    }
    HwTimer& timer = Ps2Bios.HwTimers[t];
    const u64 value = notice.Value;
    syncTimer(t);  // what has been counted so far counts under the old settings
    switch (reg) {
    case REG_COUNT: timer.Count = value & COUNT_MASK; break;
    case REG_MODE: decodeMode(timer, value); break;
    case REG_COMP: timer.Comp = value & COUNT_MASK; break;
    case REG_HOLD: timer.Hold = value & COUNT_MASK; break;
    }
    traceAccess("WR", t, reg, value);
}

// The value a read returns, or false when the register is not handled (the
// stored value then stands).
bool readTimerRegister(u64 offset, u64& value) {
    int t = 0;
    u64 reg = 0;
    if (!decodeOffset(offset, t, reg)) {
        PrintfToEmuOutput("Timer RD Adress Non-Impl.  0x1000%4.4lx XXX\n", (unsigned long)offset);
        return false;
    }
    syncTimer(t);
    const HwTimer& timer = Ps2Bios.HwTimers[t];
    switch (reg) {
    case REG_COUNT: value = timer.Count; break;
    case REG_MODE: value = composeMode(timer); break;
    case REG_COMP: value = timer.Comp; break;
    case REG_HOLD: value = timer.Hold; break;
    }
    traceAccess("RD", t, reg, value);
    return true;
}

}  // namespace

// Counter 4 starts the program's time: the clock and the EE timers with it.
void TimerInit(int n) {
    PaceTimer* counter = pacer(n);
    if (!counter) return;
    *counter = {0, PACER_RULES[n - FIRST_PACER].Limit, 0};
    if (n != 4) return;
    Ps2Bios.Clock = {};
    Ps2Bios.Clock.TurnStartInstruction = MipsCpu.InstrNumber;
    for (HwTimer& timer : Ps2Bios.HwTimers) timer = {};
}

void RaiseVBlankCause(IntcCause cause) {
    if (Ps2Bios.IntEnabled != 0 && SpecialAreaMemory) IntcRaise(cause);
}

bool VerticalBlankPending() { return Ps2Bios.VSyncPending == 1; }

void DeliverVerticalBlankStart() {
    RaiseVBlankCause(IntcCause::VBlankStart);
    Ps2Bios.VSyncPending = 0;
}

void CsrShowedVerticalBlank() {
    Ps2Bios.VSyncPending = 1;
    Ps2Bios.VSyncByCsr = 1;
}

u64 ClockNow() { return eeCyclesNow() / EE_CYCLES_PER_BUS_CYCLE; }

u64 ClockLine() { return ClockNow() / BUS_CYCLES_PER_LINE; }

u64 ClockFrames() { return Ps2Bios.Clock.Frames; }

void ClockSetVideoMode(bool pal) {
    Ps2Bios.Clock.FrameLength = pal ? PAL_BUS_CYCLES_PER_FRAME : NTSC_BUS_CYCLES_PER_FRAME;
}

bool ClockCsrVerticalBlank() {
    EmulatedClock& clock = Ps2Bios.Clock;
    // Stored one up: 0 stands for no read yet.
    const bool polling = clock.LastCsrRead != 0 && MipsCpu.InstrNumber + 1 - clock.LastCsrRead <= CSR_SPIN_INSTRUCTIONS;
    clock.LastCsrRead = MipsCpu.InstrNumber + 1;
    if (polling && !verticalBlankDue()) skipToNextEvent();
    if (!verticalBlankDue()) return false;
    startNextFrame();
    return true;
}

void TimerInterrupt() {
    raiseVBlankEndIfDue();
    if (verticalBlankDue()) verticalBlank();
    if (Ps2Bios.PrescalePacer.Expired) TimerInit(6);
    // Threads of one priority are not time-sliced: one runs until it waits,
    // rotates or is preempted by a higher one. The pacer only keeps counting.
    if (Ps2Bios.SlicePacer.Expired) TimerInit(7);
}

// The turn that ran is counted first: the timers count up to its end, and a
// vertical blank due by then comes now. A turn spent wholly in the idle loop
// after one that was so too moves the clock on to the next event, which the
// next turn delivers: the host can wait for it in between.
void TimerUpdate() {
    EmulatedClock& clock = Ps2Bios.Clock;
    clock.EeCycles = eeCyclesNow();
    clock.TurnStartInstruction = MipsCpu.InstrNumber;
    const u64 raisedBefore = eventsRaised;
    for (int t = 0; t < TIMERS; ++t) syncTimer(t);
    TimerInterrupt();
    for (int n = FIRST_PACER + 2; n <= LAST_PACER; ++n) {
        PaceTimer& counter = *pacer(n);
        counter.Count += PACER_RULES[n - FIRST_PACER].Step;
        if (counter.Count > counter.Limit) counter.Expired = 1;
    }
    // What was raised now is delivered next turn: only after that may time jump.
    const bool idle = machineIdle() && eventsRaised == raisedBefore;
    if (idle && clock.IdleAtTurnEnd) skipToNextEvent();
    clock.IdleAtTurnEnd = idle;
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
