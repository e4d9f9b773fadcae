// Helpers of the SIF tests: guest structures built in main RAM, a recording
// stand-in for the SIF plugin's service functions, and main RAM between
// guard pages for the hostile cases.
#pragma once

#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "kernel/sif_bridge.h"
#include "memory/r5900_memory.h"
#include "unit/kernel/kernel_test_support.h"

namespace sif_test {

constexpr s64 SIF_STOP_DMA = 107, SIF_DMA_STAT = 118, SIF_SET_DMA = 119, SIF_SET_DCHAIN = 120,
              SIF_SET_REG = 121, SIF_GET_REG = 122;

// Where the tests lay out their guest structures.
constexpr u32 ARRAY = 0x00400000;
constexpr u32 PACKET = 0x00400100;
constexpr u32 CLIENT = 0x00400200;
constexpr u32 SEND = 0x00400300;
constexpr u32 RECEIVE = 0x00400400;
constexpr u32 IOP_ADDRESS = 0x00001000;

inline void PutWord(u32 address, u32 value) { CopyToMainRam(address, &value, 4); }
inline u32 Word(u32 address) {
    u32 value = 0;
    CopyFromMainRam(&value, address, 4);
    return value;
}

inline void SetElement(u32 array, s32 index, u32 source, u32 destination = IOP_ADDRESS) {
    const u32 at = array + u32(index * 16);
    PutWord(at, source);
    PutWord(at + 4, destination);
    PutWord(at + 8, 0x40);
    PutWord(at + 12, 0);
}

inline void BuildPacket(u32 packet, u32 command, u32 client = CLIENT, u32 serviceOrFunction = 0,
                        u32 receive = RECEIVE, u32 mode = 0) {
    PutWord(packet + SIF_PACKET_COMMAND, command);
    PutWord(packet + SIF_PACKET_CLIENT, client);
    PutWord(packet + SIF_PACKET_SERVICE, serviceOrFunction);
    PutWord(packet + SIF_PACKET_RECEIVE, receive);
    PutWord(packet + SIF_PACKET_MODE, mode);
}

// A two-element list: the send data, then the packet.
inline void CallList(u32 packet = PACKET, u32 send = SEND) {
    SetElement(ARRAY, 0, send);
    SetElement(ARRAY, 1, packet);
}

inline void SetDma(u32 array, u32 count) { kernel_test::Call(SIF_SET_DMA, {array, count}); }

// A client record bound to a service, with its semaphore and completion.
inline void BuildClient(u32 client, s32 sema, u32 service, u32 endFunction = 0, u32 endArgument = 0) {
    PutWord(client + SIF_CLIENT_SEMA, u32(sema));
    PutWord(client + SIF_CLIENT_END_FUNCTION, endFunction);
    PutWord(client + SIF_CLIENT_END_ARGUMENT, endArgument);
    PutWord(client + SIF_CLIENT_SERVICE, service);
}

// The SIF plugin's service functions as the tests see them.
struct RecordedCall {
    u8* packet;
    u8* send;
    u8* receive;
};
inline std::vector<RecordedCall>& Recorded() {
    static std::vector<RecordedCall> calls;
    return calls;
}
constexpr u32 RECORDER_ANSWER = 0x600DF00D;
inline void Recorder(void* packet, void* send, void* receive) {
    Recorded().push_back({static_cast<u8*>(packet), static_cast<u8*>(send), static_cast<u8*>(receive)});
    std::memcpy(receive, &RECORDER_ANSWER, 4);
}

// Bind records handing every listed id to the recorder.
inline SifBindRecord* RecorderRecords(std::initializer_list<u32> ids) {
    static SifBindRecord records[32];
    std::memset(records, 0, sizeof records);
    int i = 0;
    for (u32 id : ids) records[i++] = {id, reinterpret_cast<void*>(&Recorder)};
    SifPlugin = {nullptr, records, 32};
    Recorded().clear();
    return records;
}

// 32 MiB of main RAM with an inaccessible page on each side: any reach
// beyond the store faults at once. Swapped in for MipsMemory while alive.
class GuardedMainRam {
public:
    GuardedMainRam() {
        page_ = size_t(sysconf(_SC_PAGESIZE));
        // Main RAM and the guard the allocation keeps after it, between pages
        // no access may touch.
        size_ = MAIN_RAM_SIZE + MAIN_RAM_GUARD + 2 * page_;
        void* block = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) return;
        base_ = static_cast<u8*>(block);
        mprotect(base_, page_, PROT_NONE);
        mprotect(base_ + page_ + MAIN_RAM_SIZE + MAIN_RAM_GUARD, page_, PROT_NONE);
        saved_ = MipsMemory;
        MipsMemory = base_ + page_;
    }
    ~GuardedMainRam() {
        if (!base_) return;
        MipsMemory = saved_;
        munmap(base_, size_);
    }
    bool ok() const { return base_ != nullptr; }

private:
    u8* base_ = nullptr;
    u8* saved_ = nullptr;
    size_t page_ = 0;
    size_t size_ = 0;
};

}  // namespace sif_test
