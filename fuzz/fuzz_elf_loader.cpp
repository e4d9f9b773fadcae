// Fuzz target: the ELF loader reading a hostile program file into main RAM.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "memory/elf_file.h"
#include "memory/r5900_memory.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_machine.h"

namespace {

// Main RAM between guard pages: a segment copied past its end faults.
zorvan_test::GuardedBuffer* mainRam;
// The loader opens a path; an in-memory file gives it one without disk I/O.
int programFile = -1;
char programPath[64];

void setUp() {
    zorvan_test::ResetMachine();
    mainRam = new zorvan_test::GuardedBuffer(MAIN_RAM_SIZE);
    std::free(MipsMemory);
    MipsMemory = mainRam->data();
    programFile = memfd_create("program.elf", 0);
    if (programFile < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    std::snprintf(programPath, sizeof programPath, "/proc/self/fd/%d", programFile);
}

bool writeProgram(const uint8_t* data, size_t size) {
    if (ftruncate(programFile, 0) != 0) return false;
    return pwrite(programFile, data, size, 0) == ssize_t(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!mainRam) setUp();
    if (!writeProgram(data, size)) return 0;
    mainRam->Clear();
    zorvan_test::ClearCapturedOutput();
    // The steps of a program start, in its order.
    if (ElfOpenFile(programPath)) {
        ElfLoadHeader();
        CopyProgramToMemory();
        CopySectionToMemory();
        ElfCloseFile();
    }
    ElfFreeTables();
    return 0;
}
