// Fuzz target: a debugger session in memory. The input is the byte stream a
// debugger would send (packets, acknowledgements, the interrupt byte, line
// noise); complete packets reach the real command handlers, and a resumed
// machine runs a bounded number of instructions between bytes. Every reply
// the stub sends must be one the debugger can take: a good checksum and a
// body no longer than the packet size the stub announces.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"
#include "shell/debugger/gdb_packet.h"
#include "shell/debugger/gdb_stub.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/test_machine.h"

namespace {

// Instructions run between two input bytes while the debugger lets the
// machine go, and in all for one input: enough to reach breakpoints,
// watchpoints and kernel calls, small enough that an input ends in
// milliseconds however often it says continue.
constexpr int BATCH_INSTRUCTIONS = 64;
constexpr int MAX_INSTRUCTIONS = 4096;

zorvan_test::GuardedBuffer* mainRam;
zorvan_test::GuardedBuffer* scratchpad;
GdbPacketReader replyReader;  // reads what the stub sends, as the debugger would
// The processor as a reset leaves it. Only running instructions reaches the
// kernel's tables, whose reset costs most of a short input's time: a session
// that ran none gets the processor back alone.
decltype(MipsCpu) resetCpu;
bool machineRan = true;

void checkReplyBytes(const char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const GdbInput got = GdbFeedByte(replyReader, u8(bytes[i]));
        if (got == GdbInput::BadChecksum || got == GdbInput::Oversized) {
            std::fprintf(stderr, "the stub sent a reply the debugger cannot take (%s)\n",
                         got == GdbInput::Oversized ? "longer than the packet size" : "bad checksum");
            std::abort();
        }
    }
}

void setUp() {
    zorvan_test::ResetMachine();
    // Main RAM with the guard the store keeps after it (the SIF plugin's
    // buffers may reach into it), then the guard page.
    mainRam = new zorvan_test::GuardedBuffer(MAIN_RAM_SIZE + MAIN_RAM_GUARD);
    scratchpad = new zorvan_test::GuardedBuffer(SPR_SIZE);
    std::free(MipsMemory);
    std::free(SPRMemory);
    MipsMemory = mainRam->data();
    SPRMemory = scratchpad->data();
}

// What a session may have changed: the stores the debugger or the program
// wrote, the machine's records, the stub's session.
void resetMachine() {
    mainRam->Clear();
    scratchpad->Clear();
    std::memset(SpecialAreaMemory, 0, SPECIAL_AREA_SIZE);
    if (machineRan) {
        zorvan_test::ResetMachineState();
        resetCpu = MipsCpu;
        machineRan = false;
    } else {
        MipsCpu = resetCpu;
    }
    GdbResetReader(replyReader);
    GdbStubAttachSink(checkReplyBytes);
}

// The run-loop turn, with the batch bounded by what is left of the input's share.
void runWhileResumed(int& instructionsLeft) {
    if (MipsCpu.RunState == RUNSTATE_RUNNING && instructionsLeft > 0) {
        const int batch = instructionsLeft < BATCH_INSTRUCTIONS ? instructionsLeft : BATCH_INSTRUCTIONS;
        machineRan = true;
        GdbRunBatch(batch);
        instructionsLeft -= batch;
    }
    GdbStubTurn();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!mainRam) setUp();
    resetMachine();
    int instructionsLeft = MAX_INSTRUCTIONS;
    for (size_t i = 0; i < size; ++i) {
        GdbStubReceive(data + i, 1);
        runWhileResumed(instructionsLeft);
    }
    GdbStubShutdown();
    zorvan_test::ClearCapturedOutput();
    return 0;
}
