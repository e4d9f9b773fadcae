// Run control: the run-loop turn, breakpoints and the speed meter.
#include "shell/run/run_loop.h"

#include <cstdio>

#include <glib.h>

#include "base/debug_switches.h"
#include "base/print.h"
#include "dma/DMA_main.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee/recompiler/recompiler.h"
#include "kernel/bios_main.h"
#include "kernel/emulated_clock.h"
#include "kernel/ps2bios.h"
#include "kernel/sif_commands.h"
#include "kernel/timers_main.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/run/shell_hooks.h"
#include "vu/VIF_main.h"
#include "vu/r5900_cop2_micromode.h"

BreakpointState Breakpoint;
RunLoopDebugger Debugger;

namespace {

GTimer* GTimer_IPS = nullptr;
double PreviousTime = 0.0;
u64 PreviousNbInstruction = 0;
u64 PreviousFrames = 0;
u64 PreviousBusCycles = 0;

// Stops before the breakpoint's instruction, once: resuming executes it.
bool stopsAtBreakpoint() {
    if (!Breakpoint.Active) return false;
    if (u32(MipsCpu.PC) != Breakpoint.Address || Breakpoint.JustHit) {
        Breakpoint.JustHit = false;
        return false;
    }
    Breakpoint.JustHit = true;
    MipsCpu.RunState = RUNSTATE_PAUSED;
    PrintfToEmuOutput("Break at %8.8x", Breakpoint.Address);
    return true;
}

void runBatch(int limit) {
    if (Debugger.RunBatch && Debugger.RunBatch(limit)) return;
    // The breakpoint test costs a tenth of the step: only pay for it when set.
    if (!Breakpoint.Active) {
        if (RecompilerInUse()) {
            RecompilerRunBatch(limit);
        } else {
            MipsRunBatch(limit);
        }
        return;
    }
    for (int i = 0; i < limit; ++i) {
        if (stopsAtBreakpoint()) return;
        MipsUpdateCpu();
        if (MipsCpu.RunState != RUNSTATE_RUNNING) return;
    }
}

// Next shows the instruction it executed whether or not the run is traced;
// the trace switch stays as the user set it.
void stepShown() {
    const u8 tracing = debug_op;
    debug_op = 1;
    MipsUpdateCpu();
    debug_op = tracing;
}

void advanceDevices() {
    DmaUpdate();
    // VU1 goes on with a program that outlived its turn, then VIF1 and its
    // channel with what waited for it; a channel that ends raises its
    // interrupt before BiosUpdate runs the handlers.
    Vu1RunTurn();
    VIF1ChannelGoOn();
    GifChannelGoOn();
    GSUpdate();
    SifDeliverAnswers();
    BiosUpdate();
    TimerUpdate();
    // The SIF plugin's sound plays by the emulated clock.
    if (SIFAdvanceTime) SIFAdvanceTime(ClockNow());
}

}  // namespace

bool ZorvanMainEmuProc() {
    if (Debugger.Turn) Debugger.Turn();
    switch (MipsCpu.RunState) {
    case RUNSTATE_RUNNING:
        runBatch(debug_op ? 1 : RUN_LOOP_BATCH);
        break;
    case RUNSTATE_SINGLE_STEP:
        if (!stopsAtBreakpoint()) stepShown();
        MipsCpu.RunState = RUNSTATE_PAUSED;
        break;
    default:
        break;
    }
    if (MipsCpu.RunState != RUNSTATE_PAUSED) advanceDevices();
    PadAndKeyUpdate();
    ComputeInstructionsPerSec();
    return true;
}

void SetBreakpoint(u32 address) { Breakpoint = {true, address, false}; }

void ClearBreakpoint() { Breakpoint = {}; }

void StartSpeedMeter() {
    StopSpeedMeter();
    GTimer_IPS = g_timer_new();
    PreviousTime = 0.0;
    PreviousNbInstruction = MipsCpu.InstrNumber;
    PreviousFrames = ClockFrames();
    PreviousBusCycles = ClockNow();
}

void StopSpeedMeter() {
    if (GTimer_IPS) g_timer_destroy(GTimer_IPS);
    GTimer_IPS = nullptr;
}

void FormatSpeedStatus(char* text, size_t size, double instructionsPerSecond, double framesPerSecond,
                       double speedPercent) {
    const float millions = float(instructionsPerSecond / 1000000.0);
    if (millions == 0.0f) {
        std::snprintf(text, size, "Emulation Stopped");
        return;
    }
    char speed[24];
    if (millions > 500.0f) {
        std::snprintf(speed, sizeof speed, " ?");
    } else {
        std::snprintf(speed, sizeof speed, "%10.6f MI / s", millions);
    }
    std::snprintf(text, size, "CPU Speed:%s - %5.1f fps - speed %3.0f%%\n", speed, framesPerSecond, speedPercent);
}

void ComputeInstructionsPerSec() {
    if (!GTimer_IPS) return;
    double elapsed = g_timer_elapsed(GTimer_IPS, nullptr);
    if (elapsed < PreviousTime) PreviousTime = 0.0;
    double interval = elapsed - PreviousTime;
    if (!(interval > 1.0)) return;
    double rate = double(MipsCpu.InstrNumber - PreviousNbInstruction) / interval;
    Ps2Bios.InstructionsPerSecond = u64(rate);
    // A new program's clock starts again from 0: count from there.
    const u64 frames = ClockFrames(), busCycles = ClockNow();
    if (frames < PreviousFrames || busCycles < PreviousBusCycles) PreviousFrames = PreviousBusCycles = 0;
    const double framesPerSecond = double(frames - PreviousFrames) / interval;
    // Emulated seconds per host second, as a share of the console's speed.
    const double speedPercent = double(busCycles - PreviousBusCycles) / double(BUS_CLOCK_HZ) / interval * 100.0;
    char text[128];
    FormatSpeedStatus(text, sizeof text, rate, framesPerSecond, speedPercent);
    if (Shell.PushStatus) Shell.PushStatus(text);
    PreviousNbInstruction = MipsCpu.InstrNumber;
    PreviousTime = elapsed;
    PreviousFrames = frames;
    PreviousBusCycles = busCycles;
}
