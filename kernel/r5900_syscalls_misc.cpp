// The remaining kernel calls: video mode set-up, the GS interrupt mask, the
// memory-layout answers of the start-up library and the answers that let a
// program pass its start-up checks.
#include <cstdio>
#include <cstring>

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel/syscall_handlers.h"
#include "kernel/timers_main.h"
#include "memory/r5900_memory.h"

u64 NbFlushCache = 0;

namespace {

// SetupThread's stack address meaning "the top of main RAM", and
// SetupHeap's size meaning "up to the main thread's stack".
constexpr u32 STACK_AT_END_OF_RAM = 0xFFFFFFFF;
constexpr u32 HEAP_UP_TO_STACK = 0xFFFFFFFF;
constexpr int REG_T0 = 8;  // SetupThread's fifth argument (root)
constexpr u64 MACHINE_TYPE = 0xFFFFFFFF;
constexpr u64 MEMORY_SIZE = 0x2000000;
constexpr u32 GS_IMR_ADDRESS = 0x12001010;
// The guest library's video-mode word, cleared before the mode is set.
constexpr u32 VIDEO_MODE_WORD = 0x8002F344;
// SetGsCrt's mode for PAL (NTSC is 2): vertical blanks come at 50 Hz.
constexpr u16 VIDEO_MODE_PAL = 3;

constexpr u32 SMODE1 = 0x12000010, SMODE2 = 0x12000020, SRFSH = 0x12000030;
constexpr u32 SYNCH1 = 0x12000040, SYNCH2 = 0x12000050, SYNCV = 0x12000060;

void writeGs(u32 address, u64 value) {
    if (MemoryDevices.GSwrite64) MemoryDevices.GSwrite64(address, value);
}

void writeGuestWord(u32 address, u32 value) {
    Reg128 data{};
    data.UW[0] = value;
    MipsMemoryWrite(data, DataType::W, address, 0);
}

}  // namespace

void SYSCALL_SetGsCrt() {
    TraceKernelCall();
    TraceCallDetail("|A0: %8.8llx, A1: 0x%8.8llx, A2:%8.8llx\n", (unsigned long long)Arg64(0),
                    (unsigned long long)Arg64(1), (unsigned long long)Arg64(2));
    const bool interlaced = MipsCpu.GPR[REG_A0].UH[0] != 0;
    const u64 fieldFrame = MipsCpu.GPR[REG_A2].UH[0];
    ClockSetVideoMode(MipsCpu.GPR[REG_A1].UH[0] == VIDEO_MODE_PAL);
    writeGuestWord(VIDEO_MODE_WORD, 0);
    writeGs(SMODE1, 0x0000000740834504ull);
    writeGs(SYNCH1, 0x0007F5B61F06F040ull);
    writeGs(SYNCH2, 0x000000000033A4D8ull);
    writeGs(SYNCV, interlaced ? 0x00C7800601A01801ull : 0x00C7800601A01802ull);
    writeGs(SMODE2, interlaced ? 1 + (fieldFrame << 33) : 0);
    writeGs(SRFSH, 8);
    writeGs(SMODE1, 0x0000000740814504ull);
    AdvancePastSyscall();
}

// SetupThread(gp, stack, stack size, args, root): the main thread's stack and
// global pointer, and the address every thread's entry function returns to.
// v0 is the stack pointer the start-up code takes: the stack's top less the
// kernel's context area, as for a created thread.
void SYSCALL_RFU060() {
    TraceKernelCall();
    const u32 gp = Arg32(0);
    const u32 stack = Arg32(1);
    const u32 size = Arg32(2);
    const u32 root = MipsCpu.GPR[REG_T0].UW[0];
    const u32 top = stack == STACK_AT_END_OF_RAM ? u32(MEMORY_SIZE) : stack + size;
    const u32 base = top - size;
    ThreadKernelState& kernel = Ps2Bios.ThreadKernel;
    kernel.ThreadRoot = root;
    kernel.ThreadGp = gp;
    kernel.MainStackBase = base;
    ThreadParamCopy& main = Ps2Bios.MainThreadParam;
    main.stack_add = base;
    main.stackSize = size;
    main.gpReg_add = gp;
    SetResultSignExtended(top - THREAD_CONTEXT_SIZE);
    AdvancePastSyscall();
}

// SetupHeap(start, size): v0 is the heap's end. A size of -1 lets the heap
// run up to the main thread's stack, so it never grows into it.
void SYSCALL_RFU061() {
    TraceKernelCall();
    const u32 start = Arg32(0);
    const u32 size = Arg32(1);
    const u32 stackBase = Ps2Bios.ThreadKernel.MainStackBase;
    const u32 end = size != HEAP_UP_TO_STACK ? start + size : stackBase ? stackBase : u32(MEMORY_SIZE);
    Ps2Bios.ThreadKernel.HeapEnd = end;
    SetResultSignExtended(end);
    AdvancePastSyscall();
}

// v0 is the heap end SetupHeap set (the end of main RAM before it ran).
void SYSCALL_EndOfHeap() {
    TraceKernelCall();
    const u32 end = Ps2Bios.ThreadKernel.HeapEnd;
    SetResultSignExtended(end ? end : u32(MEMORY_SIZE));
    AdvancePastSyscall();
}

// Deliberate: its trace goes to the process's standard error, not a pane
// (standard output is the program's own).
void SYSCALL_FlushCache() {
    if (debug_print_syscall) std::fprintf(stderr, "FlushCache : n° %5.5lld \n", (long long)NbFlushCache);
    NbFlushCache += 1;
    AdvancePastSyscall();
}

void SYSCALL_GsGetIMR() {
    TraceKernelCall();
    u64 value = 0;
    MipsMemoryRead(&value, DataType::DW, GS_IMR_ADDRESS, 0);
    SetResult(value);
    AdvancePastSyscall();
}

void SYSCALL_GsPutIMR() {
    TraceKernelCall();
    const u64 mask = Arg64(0);
    TraceCallDetail("|A0= 0x%8.8llx\n", (unsigned long long)mask);
    Reg128 data{};
    data.UD[0] = mask;
    MipsMemoryWrite(data, DataType::DW, GS_IMR_ADDRESS, 0);
    SetResult(mask);
    AdvancePastSyscall();
}

void SYSCALL_ExecOSD() {
    TraceKernelCall();
    SetResult(1);
    AdvancePastSyscall();
}

void SYSCALL_PSMode() {
    TraceKernelCall();
    PrintfToEmuOutput("|PSMODE: A0%8.8lx , A1: %8.8lx\n", (unsigned long)Arg32(0), (unsigned long)Arg32(1));
    SetResult(1);
    AdvancePastSyscall();
}

void SYSCALL_MachineType() {
    TraceKernelCall();
    SetResult(MACHINE_TYPE);
    AdvancePastSyscall();
}

void SYSCALL_GetMemorySize() {
    TraceKernelCall();
    SetResult(MEMORY_SIZE);
    AdvancePastSyscall();
}

// ---- The OSD configuration, GetCop0, iFlushCache and SetVSyncFlag.

namespace {

// The OSD configuration word: bit 0 S/PDIF off, bits 1-2 screen type
// (0 = 4:3), bit 3 video output (0 = RGB), bit 4 not Japanese, bits 5-12 the
// PS1 driver's settings, bits 13-15 the configuration's version, bits 16-20
// the language (1 = English), bits 21-31 the time-zone offset in minutes.
constexpr u32 OSD_NOT_JAPANESE = 1u << 4;
constexpr u32 OSD_VERSION_SHIFT = 13;
constexpr u32 OSD_VERSION = 2;  // a console that has the extended block too
constexpr u32 OSD_LANGUAGE_SHIFT = 16;
constexpr u32 OSD_LANGUAGE_ENGLISH = 1;
constexpr u32 OSD_DEFAULT_CONFIG =
    OSD_NOT_JAPANESE | OSD_VERSION << OSD_VERSION_SHIFT | OSD_LANGUAGE_ENGLISH << OSD_LANGUAGE_SHIFT;

KernelSettings& settings() { return Ps2Bios.Settings; }

void writeGuestBytes(u32 address, const u8* bytes, u32 size) {
    for (u32 i = 0; i < size; ++i) {
        Reg128 data{};
        data.UB[0] = bytes[i];
        MipsMemoryWrite(data, DataType::B, address + i, 0);
    }
}

u8 readGuestByte(u32 address) {
    Reg128 data{};
    MipsMemoryRead(&data, DataType::B, address, 0);
    return data.UB[0];
}

// The part of the extended block an offset and size name (both guest-chosen).
u32 config2Span(u32 offset, u32 size) {
    if (offset >= OSD_CONFIG2_SIZE) return 0;
    return size < OSD_CONFIG2_SIZE - offset ? size : OSD_CONFIG2_SIZE - offset;
}

void getCop0Call() {
    TraceKernelCall();
    SetResultSignExtended(u32(MipsCpu.COP0[Arg32(0) & 31]));
    AdvancePastSyscall();
}

}  // namespace

void ResetKernelSettings() {
    settings() = {};
    settings().OsdConfig = OSD_DEFAULT_CONFIG;
}

void StoreVSyncFlags() {
    const KernelSettings& s = settings();
    if (s.VSyncFlagAddress) writeGuestWord(s.VSyncFlagAddress, 1);
    if (s.VSyncCsrAddress) {
        Reg128 csr{};
        csr.UD[0] = MemoryDevices.GSread64 ? MemoryDevices.GSread64(GS_CSR_ADDRESS) : 0;
        MipsMemoryWrite(csr, DataType::DW, s.VSyncCsrAddress, 0);
    }
}

// SetOsdConfigParam(param): the word Get then answers.
void SYSCALL_SetOsdConfigParam() {
    TraceKernelCall();
    Reg128 word{};
    MipsMemoryRead(&word, DataType::W, Arg32(0), 0);
    settings().OsdConfig = word.UW[0];
    AdvancePastSyscall();
}

// GetOsdConfigParam(param): writes the configuration word.
void SYSCALL_GetOsdConfigParam() {
    TraceKernelCall();
    writeGuestWord(Arg32(0), settings().OsdConfig);
    AdvancePastSyscall();
}

// SetOsdConfigParam2(buffer, size, offset) and GetOsdConfigParam2: copy
// into or out of the extended block; the part outside it is not touched.
void SYSCALL_SetOsdConfigParam2() {
    TraceKernelCall();
    const u32 offset = Arg32(2);
    const u32 span = config2Span(offset, Arg32(1));
    for (u32 i = 0; i < span; ++i) settings().OsdConfig2[offset + i] = readGuestByte(Arg32(0) + i);
    SetResult(0);
    AdvancePastSyscall();
}

void SYSCALL_GetOsdConfigParam2() {
    TraceKernelCall();
    const u32 offset = Arg32(2);
    const u32 span = config2Span(offset, Arg32(1));
    if (span) writeGuestBytes(Arg32(0), settings().OsdConfig2 + offset, span);
    SetResult(0);
    AdvancePastSyscall();
}

void SYSCALL_GetCop0() { getCop0Call(); }
void SYSCALL_iGetCop0() { getCop0Call(); }

// Caches are not emulated: the interrupt-context form only counts, as FlushCache.
void SYSCALL_iFlushCache() { NbFlushCache += 1; AdvancePastSyscall(); }

// SetVSyncFlag(flag, csr): at each V-blank start the kernel sets the word at
// flag to 1 and stores GS CSR at csr.
void SYSCALL_SetVSyncFlag() {
    TraceKernelCall();
    settings().VSyncFlagAddress = Arg32(0);
    settings().VSyncCsrAddress = Arg32(1);
    AdvancePastSyscall();
}
