// Hostile input against guard pages: the packet reader fed more than its
// buffer holds, and every command handler given truncated and oversized
// bodies that end right where reading on would fault.
#include <cstring>
#include <new>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ee/r5900_cpu.h"
#include "shell/debugger/gdb_packet.h"
#include "shell/debugger/gdb_stub.h"
#include "support/test_support.h"

namespace {

// Writable pages followed by one that faults on any access.
class GuardedBuffer {
public:
    // Rounds the request up to whole pages and maps one more page after them. That last page then
    // refuses all access, so any read or write past the data faults at once.
    explicit GuardedBuffer(size_t bytes) {
        page_ = size_t(sysconf(_SC_PAGESIZE));
        // With 4096-byte pages, 5 bytes round up to 4096 and 4097 bytes to 8192.
        dataPages_ = (bytes + page_ - 1) / page_ * page_;
        base_ = static_cast<u8*>(mmap(nullptr, dataPages_ + page_, PROT_READ | PROT_WRITE,
                                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + dataPages_, page_, PROT_NONE);
    }
    // Unmaps the data pages and the guard page together, the same length that was mapped.
    ~GuardedBuffer() { munmap(base_, dataPages_ + page_); }
    // The last bytes before the guard page.
    u8* tail(size_t bytes) { return base_ + dataPages_ - bytes; }

private:
    size_t page_ = 0, dataPages_ = 0;
    u8* base_ = nullptr;
};

// Frames a body as gdb does: '$', the body, '#', then the low byte of the byte sum as two
// lowercase hex digits. For example "g" (0x67) gives "$g#67".
std::string frame(const std::string& body) {
    unsigned sum = 0;
    for (unsigned char c : body) sum += c;
    char check[3];
    std::snprintf(check, sizeof check, "%02x", sum & 0xFF);
    return "$" + body + "#" + check;
}

}  // namespace

TEST(GdbHostile, ReaderKeepsAnOversizedBodyInsideItsBuffer) {
    GuardedBuffer memory(sizeof(GdbPacketReader));
    // Placement new puts the reader's last byte right before the guard page, so a store past its
    // buffer faults instead of passing unnoticed.
    auto* reader = new (memory.tail(sizeof(GdbPacketReader))) GdbPacketReader();
    GdbResetReader(*reader);
    GdbInput last = GdbInput::None;
    // The body is three times the limit. The reader must stop storing at GDB_MAX_PACKET and report
    // Oversized only when the frame ends.
    for (char c : frame(std::string(3 * GDB_MAX_PACKET, 'A'))) last = GdbFeedByte(*reader, u8(c));
    EXPECT_EQ(last, GdbInput::Oversized);
    EXPECT_EQ(reader->Length, GDB_MAX_PACKET);
    // The next packet is read whole again.
    for (char c : frame("g")) last = GdbFeedByte(*reader, u8(c));
    EXPECT_EQ(last, GdbInput::Packet);
    EXPECT_EQ(reader->Length, 1u);
}

TEST(GdbHostile, HandlersStayWithinTheBody) {
    zorvan_test::ResetMachine();
    const std::string bodies[] = {
        "m", "m1", "m1,", "M", "M1,2", "M1,2:", "M1,2:1", "X", "X1,2:", "X1,2:}", "X1,0", "p", "P", "P1", "P1=",
        "P1=00", "G", "G0", "g", "c", "c1", "C", "C0", "C05;", "s", "S", "S05;1", "Z", "Z0", "Z0,", "Z0,1",
        "Z0,1,", "Z2,200,4;", "z", "z2,200", "v", "vCont", "vCont;", "vCont;C", "vCont;S0", "vKil", "q",
        "qXfer:features:read:target.xml:", "qXfer:features:read:target.xml:0", "qXfer:features:read:target.xml:0,",
        "qSupported", "Q", "QStartNoAckMod", "H", "T", "?", "D",
        "m" + std::string(40, 'f') + ",4", "M0,4:" + std::string(GDB_MAX_PACKET - 6, '0'),
        "G" + std::string(GDB_MAX_PACKET - 1, '0'), "X0,fff:" + std::string(GDB_MAX_PACKET - 8, '}'),
    };
    for (const std::string& body : bodies) {
        // tail() puts the body's last byte just before the guard page, so a handler that reads
        // past the given length faults.
        GuardedBuffer memory(body.size() + 1);
        u8* at = memory.tail(body.size());
        std::memcpy(at, body.data(), body.size());
        const u8 runState = MipsCpu.RunState;
        GdbHandlePacket(at, u32(body.size()));
        // Restoring the run state and clearing the stub's flags after each body keeps a continue,
        // kill or no-ack mode from one body from changing how the next is handled.
        MipsCpu.RunState = runState;  // resumes are not under test here
        GdbStub.Resume = GdbResume::None;
        GdbStub.NoAck = false;
        GdbStub.ProgramOver = false;
        GdbStub.Killed = false;
    }
    // Removes what the Z bodies inserted, so later tests start with no breakpoints or watchpoints.
    GdbClearBreakAndWatch();
}

TEST(GdbHostile, RandomBodiesFromTheProtocolAlphabet) {
    zorvan_test::ResetMachine();
    const char alphabet[] = "mMXpPgGcCsSZzvqQHTkD?0123456789abcdefABCDEF,;:=}#$*xf:ContKill";
    u32 seed = 12345;
    // A fixed-seed linear congruential generator, so every run feeds the same 3000 bodies. Only
    // its upper bits (>> 16) are used.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 3000; ++round) {
        const size_t length = 1 + (next() >> 16) % 48;
        GuardedBuffer memory(length);
        u8* at = memory.tail(length);
        // sizeof alphabet - 1 leaves the terminating NUL out of the draw.
        for (size_t i = 0; i < length; ++i) at[i] = u8(alphabet[(next() >> 16) % (sizeof alphabet - 1)]);
        GdbHandlePacket(at, u32(length));
        // Forces a pause rather than restoring, since a random body may have resumed the program.
        MipsCpu.RunState = RUNSTATE_PAUSED;
        GdbStub.Resume = GdbResume::None;
        GdbStub.NoAck = false;
        GdbStub.ProgramOver = false;
        GdbStub.Killed = false;
    }
    GdbClearBreakAndWatch();
}
