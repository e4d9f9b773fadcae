// What the memory map and the loader below the processor ask of it.
#include "ee/r5900_cpu.h"
#include "memory/elf_file.h"
#include "memory/r5900_memory.h"

void MemoryPauseRun() { MipsCpu.RunState = RUNSTATE_PAUSED; }

u64 MemoryTraceProgramCounter() { return MipsCpu.PC; }

void ElfSetEntryPoint(u32 entry) { MipsCpu.EntryPoint = entry; }
