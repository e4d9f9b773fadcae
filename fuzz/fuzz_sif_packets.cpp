// Fuzz target: SIF transfer lists, command packets and RPC calls through
// sceSifSetDma, plus the pad read, with main RAM between guard pages and a
// stand-in service that uses the whole reach the host promises it. The input
// decides the list address and count and writes chunks into guest memory.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "kernel/guest_code.h"
#include "kernel/kernel_reset.h"
#include "kernel/pad_services.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "kernel/sif_bridge.h"
#include "kernel/sif_commands.h"
#include "memory/r5900_memory.h"
#include "shell/run/machine_start.h"

namespace {

constexpr std::uint32_t kSetDma = 119;
constexpr std::uint32_t kFuzzService = 0x0B001337;
// Guest code the kernel runs (completion functions, handlers) gets few steps.
constexpr std::uint64_t kGuestCodeBudget = 20000;
constexpr std::size_t kMaxChunk = 4096;
// Where an input that speaks the command protocol keeps its initialise packet,
// and how far past its list its receive buffer lies.
constexpr std::uint32_t kInitPacket = 0x00000100;
constexpr std::uint32_t kReceiveBufferDistance = 0x400;

std::uint8_t* guardedRam = nullptr;
std::uint8_t* allocatedMainRam = nullptr;  // kept, unused, while the guarded one stands in

// Reads and writes everything within reach, so an overrun faults.
void reachingService(void* packet, void* send, void* receive) {
    volatile std::uint32_t sum = 0;
    for (const std::uint8_t* buffer : {static_cast<std::uint8_t*>(packet), static_cast<std::uint8_t*>(send)}) {
        for (std::uint32_t i = 0; i < SIF_RPC_BUFFER_SPAN; i += 61) sum = sum + buffer[i];
        sum = sum + buffer[SIF_RPC_BUFFER_SPAN - 1];
    }
    std::memset(receive, 0xA5, SIF_RPC_BUFFER_SPAN);
}

const std::uint8_t* padReply = nullptr;
std::size_t padReplySize = 0;
std::size_t padNext = 0;
std::uint8_t startPoll(int) {
    padNext = 0;
    return 0xFF;
}
std::uint8_t poll(std::uint8_t) { return padNext < padReplySize ? padReply[padNext++] : 0xFF; }

void dropText(const char*) {}

bool setUpOnce() {
    PrintTargets = {};
    PrintTargets.EmuPane = dropText;
    PrintTargets.BiosPane = dropText;
    PrintTargets.OpcodePane = dropText;
    PrintTargets.DmaPane = dropText;
    if (!MipsMemoryAlloc() || !MipsSpecialAreaMemoryAlloc() || !MipsGSAreaMemoryAlloc() || !MipsBiosMemoryAlloc() ||
        !MipsSPRMemoryAlloc()) {
        return false;
    }
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // The store is followed by its guard, as MipsMemoryAlloc leaves it: the
    // plugin's buffers may reach into it, and it is zeroed after each call.
    const std::size_t store = MAIN_RAM_SIZE + MAIN_RAM_GUARD;
    void* block = mmap(nullptr, store + 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return false;
    guardedRam = static_cast<std::uint8_t*>(block);
    mprotect(guardedRam, page, PROT_NONE);
    mprotect(guardedRam + page + store, page, PROT_NONE);
    allocatedMainRam = MipsMemory;
    MipsMemory = guardedRam + page;
    static SifBindRecord records[32];
    records[0] = {kFuzzService, reinterpret_cast<void*>(&reachingService)};
    SifPlugin = {nullptr, records, 32};
    PadInput = {startPoll, poll};
    GuestCodeInstructionBudget = kGuestCodeBudget;
    return true;
}

void setDma(std::uint32_t array, std::uint32_t count) {
    MipsCpu.PC = 0x00100000;
    MipsCpu.GPR[3].UD[0] = kSetDma;
    MipsCpu.GPR[4].UD[0] = array;
    MipsCpu.GPR[5].UD[0] = count;
    SYSCALL();
}

// The initialise command naming a receive buffer, so that the input's own
// transfer goes through the command protocol.
void speakProtocol(std::uint32_t receiveBuffer) {
    const std::uint32_t packet[8] = {20, 0, SIF_CMDC_INIT_CMD, 0, receiveBuffer, 0, 0, 0};
    const std::uint32_t list[4] = {kInitPacket, 0x1000, 20, 0x44};
    std::memcpy(MipsMemory + kInitPacket, packet, sizeof packet);
    std::memcpy(MipsMemory + kInitPacket + sizeof packet, list, sizeof list);
    setDma(kInitPacket + sizeof packet, 1);
    std::memset(MipsMemory + kInitPacket, 0, sizeof packet + sizeof list);
}

void resetMachine() {
    InstallDeviceEntries();
    MipsCpu.EntryPoint = 0x00100000;
    ResetProcessorForProgramStart();
    BiosResetSemaphoresAndHandlers();
    BiosResetThreadTable();
    BiosCreateInitialThread();
    ResetSyscallTables();
    PadResetBookkeeping();
    SifResetCommandLink();
    std::memset(SpecialAreaMemory, 0, SPECIAL_AREA_SIZE);
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool has(std::size_t n) const { return at + n <= size; }
    std::uint32_t u32v() {
        std::uint32_t v = 0;
        if (has(4)) std::memcpy(&v, data + at, 4);
        at += 4;
        return v;
    }
    std::uint16_t u16v() {
        std::uint16_t v = 0;
        if (has(2)) std::memcpy(&v, data + at, 2);
        at += 2;
        return v;
    }
};

// Chunks of guest memory the input writes: address, length, bytes. They are
// zeroed again afterwards so that inputs do not leak into each other.
struct Written {
    std::uint32_t offset;
    std::uint32_t length;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = setUpOnce();
    if (!ready || size < 12) return 0;
    resetMachine();
    Reader in{data, size};
    const std::uint32_t array = in.u32v();
    const std::uint32_t count = in.u32v() % 8 == 7 ? in.u32v() : data[4] % 6;
    // An odd last byte: the program named a receive buffer (the protocol's
    // answers, their queue and a handler taking them between transfers).
    const bool protocol = data[size - 1] & 1;
    if (protocol) speakProtocol((array + kReceiveBufferDistance) & MAIN_RAM_MASK);
    std::vector<Written> written;
    while (in.has(6) && written.size() < 32) {
        const std::uint32_t offset = in.u32v() & MAIN_RAM_MASK;
        std::uint32_t length = in.u16v() % kMaxChunk;
        if (length > size - std::min(in.at, size)) length = std::uint32_t(size - in.at);
        if (length > MAIN_RAM_SIZE - offset) length = MAIN_RAM_SIZE - offset;
        std::memcpy(MipsMemory + offset, data + in.at, length);
        written.push_back({offset, length});
        in.at += length;
    }
    padReply = data;
    padReplySize = size;

    setDma(array, count);
    if (protocol && SifSpeaksProtocol()) {
        setDma(array, count);
        std::memset(MipsMemory + SifLink.ReceiveBuffer, 0, 4);
        SifDeliverAnswers();
    }
    Ps2Bios.PadPollDue = 1;
    PadPollUpdate();

    for (const Written& w : written) std::memset(MipsMemory + w.offset, 0, w.length);
    // Guest code may have written anywhere: the receive buffers and pad areas
    // too. A full clear is costly, so only every so often.
    static unsigned inputs = 0;
    if (++inputs % 256 == 0) std::memset(MipsMemory, 0, MAIN_RAM_SIZE);
    return 0;
}
