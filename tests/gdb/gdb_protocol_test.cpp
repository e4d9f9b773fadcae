// The debugger stub against a scripted client on a real socket: framing and
// checksums, each packet kind, bounded memory access, breakpoints,
// watchpoints, steps, interrupts, Exit, detach, kill and a second debugger.
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ee/r5900_cpu.h"
#include "ee/recompiler/recompiler.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "memory/r5900_memory.h"
#include "shell/debugger/gdb_packet.h"
#include "shell/debugger/gdb_stub.h"
#include "shell/run/run_loop.h"
#include "support/case_names.h"
#include "support/test_support.h"

using namespace zorvan_test;

namespace {

constexpr u32 kStart = 0x00100000;
constexpr u32 kCounter = 0x200;  // where the loop stores its count
constexpr int kMaxTurns = 2000;

u32 addiu(u32 rt, u32 rs, u32 imm) { return EncodeI(0x09, rs, rt, imm); }
u32 sw(u32 rt, u32 base, u32 imm) { return EncodeI(0x2B, base, rt, imm); }
u32 lw(u32 rt, u32 base, u32 imm) { return EncodeI(0x23, base, rt, imm); }
u32 jump(u32 address) { return EncodeJ(0x02, address >> 2); }
constexpr u32 kSyscall = 0x0C;
constexpr int T0 = 8, T1 = 9;

// t0 counts up and is stored at kCounter, for ever.
const std::vector<u32> kLoop = {addiu(T0, T0, 1), sw(T0, 0, kCounter), jump(kStart), 0};

// Framing written out independently of the stub's own.
std::string frame(const std::string& body) {
    unsigned sum = 0;
    for (unsigned char c : body) sum += c;
    char check[3];
    std::snprintf(check, sizeof check, "%02x", sum & 0xFF);
    return "$" + body + "#" + check;
}

std::string hexLe(u64 value, int bytes) {
    std::string out;
    char pair[3];
    for (int i = 0; i < bytes; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", unsigned(value >> (8 * i)) & 0xFF);
        out += pair;
    }
    return out;
}

std::string hex(u32 value) {
    char text[12];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

struct Client {
    int fd = -1;
    std::string pending;  // bytes received, not yet consumed

    bool connectTo(u16 port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
        return fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK) == 0;
    }
    ~Client() { reset(); }
    void reset() {
        if (fd >= 0) close(fd);
        fd = -1;
        pending.clear();
    }
    void sendRaw(const std::string& bytes) { ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
    void sendPacket(const std::string& body) { sendRaw(frame(body)); }
    // Reads what is there; false once the stub closed the connection.
    bool drain() {
        char chunk[8192];
        for (;;) {
            const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
            if (got > 0) {
                pending.append(chunk, size_t(got));
                continue;
            }
            return got < 0;
        }
    }
};

class GdbStubTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMachine();
        ResetSyscallTables();
        GuestExit = {};
        PutInstructions(kStart, kLoop);
        MipsCpu.PC = kStart;
        MipsCpu.RunState = RUNSTATE_RUNNING;
        ASSERT_TRUE(GdbStubListen("127.0.0.1:0"));
        ZorvanMainEmuProc();
        ASSERT_TRUE(client.connectTo(GdbStubPort()));
        turnUntil([] { return GdbStub.Attached; });
    }
    void TearDown() override { GdbStubShutdown(); }

    template <typename Done>
    bool turnUntil(Done done) {
        for (int i = 0; i < kMaxTurns; ++i) {
            if (done()) return true;
            ZorvanMainEmuProc();
            client.drain();
        }
        return done();
    }

    // The next reply packet, its checksum checked; '+' acknowledgements before it are skipped.
    std::string reply() {
        turnUntil([this] {
            const size_t start = client.pending.find('$');
            const size_t hash = client.pending.find('#', start);
            return start != std::string::npos && hash != std::string::npos && client.pending.size() >= hash + 3;
        });
        const size_t start = client.pending.find('$');
        const size_t hash = client.pending.find('#', start);
        if (start == std::string::npos || hash == std::string::npos || client.pending.size() < hash + 3) {
            ADD_FAILURE() << "no reply; received '" << client.pending << "'";
            return "<none>";
        }
        const std::string body = client.pending.substr(start + 1, hash - start - 1);
        EXPECT_EQ(frame(body), client.pending.substr(start, hash + 3 - start)) << "reply checksum";
        client.pending.erase(0, hash + 3);
        return body;
    }

    std::string ask(const std::string& body) {
        client.sendPacket(body);
        return reply();
    }

    u32 ramWord(u32 address) {
        u32 word;
        std::memcpy(&word, MipsMemory + address, 4);
        return word;
    }

    Client client;
};

}  // namespace

TEST_F(GdbStubTest, ProgramWaitsBeforeItsFirstInstructionForTheDebugger) {
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(MipsCpu.PC, u64(kStart));
    EXPECT_EQ(MipsCpu.InstrNumber, 0u);
    EXPECT_EQ(ask("?"), "T05thread:1;");
}

TEST_F(GdbStubTest, QueriesAndRegisterPackets) {
    MipsCpu.GPR[T0].UD[0] = 0x1122334455667788ull;
    MipsCpu.FPR[2] = 0x3F800000;
    MipsCpu.HI.UD[0] = 0xABCD;
    struct Case {
        const char* packet;
        std::string expected;
    } cases[] = {
        {"qSupported:multiprocess+;swbreak+", "PacketSize=1000;QStartNoAckMode+;vContSupported+;qXfer:features:read+"},
        {"qAttached", "1"},
        {"qC", "QC1"},
        {"qfThreadInfo", "m1"},
        {"qsThreadInfo", "l"},
        {"vMustReplyEmpty", ""},
        {"vCont?", "vCont;c;C;s;S;t"},
        {"Hg0", "OK"},
        {"jUnknown", ""},
        {"p8", hexLe(0x1122334455667788ull, 8)},
        {"p25", hexLe(kStart, 8)},                 // pc
        {"p22", hexLe(0xABCD, 8)},                 // hi
        {"p28", hexLe(0x3F800000, 8)},             // f2
        {"p50", hexLe(0, 8)},                      // a register the EE lacks
        {"p5a", "E01"},                            // past the register file
        {"pzz", "E01"},
        {"P9=efbeadde00000000", "OK"},
        {"p9", hexLe(0xDEADBEEF, 8)},
        {"P0=0100000000000000", "OK"},             // r0 stays zero
        {"p0", hexLe(0, 8)},
        {"P9=0102", "E01"},                        // short value
        {"P25=0400100000000000", "OK"},
        {"p25", hexLe(kStart + 4, 8)},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(c.packet), c.expected) << c.packet;
    EXPECT_EQ(MipsCpu.GPR[9].UD[0], 0xDEADBEEFull);
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 4));
}

TEST_F(GdbStubTest, WholeRegisterFileRoundTrips) {
    MipsCpu.GPR[31].UD[0] = 0x00100abc;
    const std::string all = ask("g");
    ASSERT_EQ(all.size(), size_t(GDB_DESCRIBED_REGISTERS * 16));
    EXPECT_EQ(all.substr(31 * 16, 16), hexLe(0x00100abc, 8));
    std::string changed = all;
    changed.replace(T1 * 16, 16, hexLe(0x55, 8));
    EXPECT_EQ(ask("G" + changed), "OK");
    EXPECT_EQ(MipsCpu.GPR[T1].UD[0], 0x55u);
    EXPECT_EQ(ask("G" + changed.substr(0, 17)), "E01");  // not whole registers
    EXPECT_EQ(ask("G" + changed + hexLe(0, 8) + "zz"), "E01");
}

TEST_F(GdbStubTest, TargetDescriptionIsServedInPieces) {
    const std::string& xml = GdbTargetDescription();
    std::string first = ask("qXfer:features:read:target.xml:0,40");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, "m" + xml.substr(0, 0x40));
    char request[64];
    std::snprintf(request, sizeof request, "qXfer:features:read:target.xml:%zx,ffff", xml.size() - 10);
    EXPECT_EQ(ask(request), "l" + xml.substr(xml.size() - 10));
    EXPECT_NE(xml.find("org.gnu.gdb.mips.fpu"), std::string::npos);
    EXPECT_EQ(ask("qXfer:features:read:other.xml:0,10"), "E00");
    EXPECT_EQ(ask("qXfer:features:read:target.xml:zz"), "E01");
}

TEST_F(GdbStubTest, MemoryReadsAreBoundedAndUnmappedAddressesAnswerAnError) {
    std::memcpy(MipsMemory + MAIN_RAM_SIZE - 2, "\xAA\xBB", 2);
    SPRMemory[0] = 0x5A;
    SpecialAreaMemory[0x3020] = 0x77;
    struct Case {
        const char* packet;
        std::string expected;
    } cases[] = {
        {"m100000,4", hexLe(kLoop[0], 4)},
        {"m80100000,4", hexLe(kLoop[0], 4)},        // a cached alias of the same RAM
        {"m1fffffe,2", "aabb"},                     // the last bytes of RAM
        {"m1fffffe,4", "aabb"},                     // stops at the edge: a short read
        {"m2000000,4", "E14"},                      // past RAM: unmapped
        {"m12001000,8", "E14"},                     // GS registers: reading would call the plugin
        {"m11000000,4", "E14"},                     // VU memory window
        {"mffffffff,2", "E14"},                     // no wrap to address 0
        {"m70000000,1", "5a"},                      // scratchpad
        {"m80000000,1", "5a"},                      // scratchpad alias as guest loads see it
        {"m10003020,1", "77"},                      // a register image, read quietly
        {"mffffffff80100000,4", hexLe(kLoop[0], 4)},  // sign-extended address
        {"m100000", "E01"},
        {"m100000,", "E01"},
        {"m,4", "E01"},
        {"m100000,4x", "E01"},
        {"m1ffffffff,4", "E01"},                    // not a 32-bit address
        {"m100000,11111111111111111", "E01"},       // seventeen digits
        {"m100000,0", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(c.packet), c.expected) << c.packet;
    EXPECT_EQ(Ps2Bios.GifReadNotice.Pending, 0) << "reading a register image told the device";
    // A huge length is cut to what one reply carries.
    EXPECT_EQ(ask("m100000,100000").size(), size_t(2 * ((GDB_MAX_PACKET - 4) / 2)));
}

TEST_F(GdbStubTest, MemoryWritesAreAllOrNothing) {
    struct Case {
        std::string packet;
        const char* expected;
    } cases[] = {
        {"M300,4:11223344", "OK"},
        {"M1fffffe,4:01020304", "E14"},            // half of it past RAM: nothing written
        {"M10000000,4:01020304", "E14"},           // register images are read-only
        {"M12001000,4:01020304", "E14"},
        {"M300,4:112233", "E01"},                  // fewer digits than the length
        {"M300,2:11223344", "E01"},                // more
        {"M300,2:zz11", "E01"},
        {std::string("X308,3:a}]}\x03", 12), "OK"},  // binary with escapes: 'a', '}', '#'
        {"X308,2:a", "E01"},
        {"X308,1:}", "E01"},                       // escape at the very end
        {"X308,0:", "OK"},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(c.packet), c.expected) << c.packet;
    EXPECT_EQ(ramWord(0x300), 0x44332211u);
    EXPECT_EQ(MipsMemory[0x308], u8('a'));
    EXPECT_EQ(MipsMemory[0x309], u8('}'));
    EXPECT_EQ(MipsMemory[0x30A], u8('#'));
    EXPECT_EQ(MipsMemory[MAIN_RAM_SIZE - 2], 0);
    EXPECT_EQ(SpecialAreaMemory[0], 0);
    EXPECT_EQ(Ps2Bios.TimerWriteNotice.Pending, 0);
}

TEST_F(GdbStubTest, BadChecksumIsRefusedAndTheResendAnswered) {
    client.sendRaw("$?#00");
    turnUntil([this] { return !client.pending.empty(); });
    EXPECT_EQ(client.pending, "-");
    client.pending.clear();
    client.sendRaw("$?#zz");  // not even hex
    turnUntil([this] { return !client.pending.empty(); });
    EXPECT_EQ(client.pending, "-");
    client.pending.clear();
    EXPECT_EQ(ask("?"), "T05thread:1;");
    // '-' from the debugger: the last reply again.
    client.sendRaw("-");
    EXPECT_EQ(reply(), "T05thread:1;");
}

TEST_F(GdbStubTest, OversizedAndMalformedPacketsGetAnErrorAndTheStubCarriesOn) {
    EXPECT_EQ(ask(std::string(GDB_MAX_PACKET + 500, 'm')), "E02");
    EXPECT_EQ(ask("M" + std::string(GDB_MAX_PACKET - 1, '1')), "E01");
    EXPECT_EQ(ask(std::string("\0\xff", 2)), "");
    EXPECT_EQ(ask(""), "");
    EXPECT_EQ(ask("Z0"), "E01");
    EXPECT_EQ(ask("Z0,100000"), "E01");
    EXPECT_EQ(ask("c1zz"), "E01");
    EXPECT_EQ(ask("vCont;x"), "E01");
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    EXPECT_EQ(ask("m100000,4"), hexLe(kLoop[0], 4));
}

TEST_F(GdbStubTest, BreakpointStopsBeforeItsInstructionAndLeavesGuestMemoryAlone) {
    EXPECT_EQ(ask("Z0,100008,4"), "OK");
    EXPECT_EQ(ramWord(kStart + 8), kLoop[2]);
    EXPECT_EQ(ask("c"), "T05thread:1;");
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 8));
    EXPECT_EQ(MipsCpu.GPR[T0].UD[0], 1u);
    // Continuing from the breakpoint runs its instruction, then stops there again a lap later.
    EXPECT_EQ(ask("vCont;c:1"), "T05thread:1;");
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 8));
    EXPECT_EQ(MipsCpu.GPR[T0].UD[0], 2u);
    EXPECT_EQ(ask("z0,100008,4"), "OK");
    EXPECT_EQ(ask("m100008,4"), hexLe(kLoop[2], 4));
}

TEST_F(GdbStubTest, BreakpointTableHasABound) {
    for (int i = 0; i < GDB_MAX_BREAKPOINTS; ++i) {
        ASSERT_EQ(ask("Z0," + hex(0x200000 + i * 4) + ",4"), "OK");
    }
    EXPECT_EQ(ask("Z0,300000,4"), "E28");
    EXPECT_EQ(ask("Z0,200000,4"), "OK");  // already there
}

TEST_F(GdbStubTest, StepExecutesOneInstructionAndABranchWithItsDelaySlot) {
    EXPECT_EQ(ask("s"), "T05thread:1;");
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 4));
    EXPECT_EQ(ask("vCont;s:1"), "T05thread:1;");
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 8));
    EXPECT_EQ(ask("s"), "T05thread:1;");  // the jump and its slot
    EXPECT_EQ(MipsCpu.PC, u64(kStart));
    EXPECT_EQ(ask("s100004"), "T05thread:1;");  // from a given address
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 8));
    EXPECT_EQ(ramWord(kCounter), 1u);
}

TEST_F(GdbStubTest, WatchpointsReportTheAccessThatTouchedThem) {
    struct Case {
        std::vector<u32> program;
        const char* insert;
        const char* expected;
        u32 stopPc;
    } cases[] = {
        // A store to the watched word stops after it.
        {kLoop, "Z2,200,4", "T05watch:200;thread:1;", kStart + 8},
        // A store through a mirror of the same RAM.
        {{EncodeI(0x0F, 0, T1, 0x2000), sw(T0, T1, kCounter), 0}, "Z2,200,4", "T05watch:200;thread:1;",
         kStart + 8},
        // A store in a jump's delay slot.
        {{0, jump(kStart + 0x40), sw(T0, 0, kCounter + 2), 0}, "Z2,201,4", "T05watch:201;thread:1;", kStart + 0x40},
        // A store of the value already there is still a write.
        {{0, sw(0, 0, kCounter), 0}, "Z2,200,4", "T05watch:200;thread:1;", kStart + 8},
        {{0, lw(T1, 0, kCounter), 0}, "Z3,200,4", "T05rwatch:200;thread:1;", kStart + 8},
        // Loads change nothing: these are found by decoding, in a delay slot and through a mirror.
        {{0, jump(kStart + 0x40), lw(T1, 0, kCounter), 0}, "Z3,200,4", "T05rwatch:200;thread:1;", kStart + 0x40},
        // 0x80004000 is main RAM again, just past the scratchpad's read window.
        {{EncodeI(0x0F, 0, T1, 0x8000), lw(T1, T1, 0x4000), 0}, "Z3,4000,4", "T05rwatch:4000;thread:1;", kStart + 8},
        // A load next to the watched bytes does not fire; the store after it does.
        {{lw(T1, 0, kCounter + 4), sw(T0, 0, kCounter + 3), 0}, "Z4,200,4", "T05awatch:200;thread:1;", kStart + 8},
        {{0, lw(T1, 0, kCounter), 0}, "Z4,200,1", "T05awatch:200;thread:1;", kStart + 8},
    };
    for (const Case& c : cases) {
        std::memset(MipsMemory + kStart, 0, 0x100);
        PutInstructions(kStart, c.program);
        MipsCpu.PC = kStart;
        MipsCpu.GPR[T0].UD[0] = 0x99;
        EXPECT_EQ(ask(c.insert), "OK") << c.insert;
        EXPECT_EQ(ask("c"), c.expected) << c.insert;
        EXPECT_EQ(MipsCpu.PC, u64(c.stopPc)) << c.insert;
        std::string remove = c.insert;
        remove[0] = 'z';
        EXPECT_EQ(ask(remove), "OK");
    }
}

TEST_F(GdbStubTest, WatchpointsOutsideMainRamOrTooLongAreRefused) {
    struct Case {
        const char* packet;
        const char* expected;
    } cases[] = {
        {"Z2,12000000,4", "E14"}, {"Z2,70000000,4", "E14"}, {"Z2,1fffffe,4", "E14"},
        {"Z2,200,0", "E14"},      {"Z2,200,101", "E14"},    {"Z2,200,100", "OK"},
        {"Z5,200,4", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(c.packet), c.expected) << c.packet;
    for (int i = 1; i < GDB_MAX_WATCHPOINTS; ++i) ASSERT_EQ(ask("Z2," + hex(0x300 + i * 4) + ",4"), "OK");
    EXPECT_EQ(ask("Z3,400,4"), "E28");
}

TEST_F(GdbStubTest, InterruptStopsARunningProgram) {
    client.sendPacket("c");
    turnUntil([] { return MipsCpu.InstrNumber > 10 * RUN_LOOP_BATCH; });
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    client.pending.clear();
    client.sendRaw("\x03");
    EXPECT_EQ(reply(), "T02thread:1;");
    const u64 stoppedAt = MipsCpu.InstrNumber;
    for (int i = 0; i < 5; ++i) ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.InstrNumber, stoppedAt);
    // An instruction the emulator does not run pauses the program: a trap, not the old interrupt.
    PutInstructions(kStart, {0x13u << 26});
    EXPECT_EQ(ask("c"), "T05thread:1;");
    EXPECT_EQ(MipsCpu.PC, u64(kStart));
}

TEST_F(GdbStubTest, ExitReportsTheStatusAndNothingResumesAfterwards) {
    PutInstructions(kStart, {addiu(REG_A0, 0, 7), addiu(REG_V1, 0, 4), kSyscall, 0});
    EXPECT_EQ(ask("c"), "W07");
    EXPECT_TRUE(GuestExit.Called);
    EXPECT_EQ(ask("?"), "W07");
    EXPECT_EQ(ask("c"), "E03");
    // Once the debugger has gone, nobody can attach to the ended program.
    close(client.fd);
    client.fd = -1;
    turnUntil([] { return !GdbStub.Attached; });
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    Client late;
    ASSERT_TRUE(late.connectTo(GdbStubPort()));
    bool closed = false;
    for (int i = 0; i < kMaxTurns && !closed; ++i) {
        ZorvanMainEmuProc();
        closed = !late.drain();
    }
    EXPECT_NE(late.pending.find("program has ended"), std::string::npos) << late.pending;
}

TEST_F(GdbStubTest, DetachLetsTheProgramRunOnWithoutBreakpoints) {
    EXPECT_EQ(ask("Z0,100008,4"), "OK");
    EXPECT_EQ(ask("D"), "OK");
    turnUntil([] { return !GdbStub.Attached; });
    EXPECT_FALSE(client.drain()) << "connection still open";
    const u64 before = MipsCpu.InstrNumber;
    ZorvanMainEmuProc();
    ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    EXPECT_GE(MipsCpu.InstrNumber, before + 2 * RUN_LOOP_BATCH);
}

TEST_F(GdbStubTest, DebuggerThatVanishesLetsTheProgramRunOn) {
    close(client.fd);
    client.fd = -1;
    turnUntil([] { return !GdbStub.Attached; });
    ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    EXPECT_GT(MipsCpu.InstrNumber, 0u);
}

// Both forms of kill, each in a session of its own.
class GdbStubKill : public GdbStubTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GdbStubKill, KillEndsTheProgram) {
    const char* kill = GetParam();
    client.sendPacket(kill);
    turnUntil([] { return GdbStub.Killed && !GdbStub.Attached; });
    EXPECT_TRUE(GdbStub.ProgramOver) << kill;
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED) << kill;
    EXPECT_FALSE(client.drain()) << kill << ": connection still open";
    ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.InstrNumber, 0u) << kill;
    if (std::string(kill) == "vKill;1") {
        EXPECT_NE(client.pending.find(frame("OK")), std::string::npos) << "vKill is answered";
    }
}

INSTANTIATE_TEST_SUITE_P(GdbStubTest, GdbStubKill, ::testing::Values("k", "vKill;1"));

// gdb's binary form: '#', '$', '}' and '*' go as '}' and the byte xor 0x20.
std::string escapedBinary(u32 word) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const char byte = char(word >> (8 * i));
        if (byte == '#' || byte == '$' || byte == '}' || byte == '*') {
            out += '}';
            out += char(byte ^ 0x20);
        } else {
            out += byte;
        }
    }
    return out;
}

constexpr u32 kFunction = kStart + 0x100;
constexpr int kV0 = 2, kRA = 31;

struct RewriteCase {
    const char* name;
    std::string packet;
    u32 newResult;
};

// Each form of memory write in a session of its own.
class GdbStubRewrite : public GdbStubTest, public ::testing::WithParamInterface<RewriteCase> {};

const RewriteCase kRewriteCases[] = {
    {"M", "M" + hex(kFunction) + ",4:" + hexLe(addiu(kV0, 0, 2), 4), 2},
    // The opcode byte of addiu is '$': the binary form escapes it.
    {"X", "X" + hex(kFunction) + ",4:" + escapedBinary(addiu(kV0, 0, 3)), 3},
};

TEST_P(GdbStubRewrite, CodeTheDebuggerRewritesRunsOnTheRecompilerToo) {
    constexpr int V0 = kV0, RA = kRA;
    const RewriteCase& c = GetParam();
    ASSERT_TRUE(RecompilerInUse());
    // The loop calls a function returning 1 and stores what it returned.
    PutInstructions(kStart, {EncodeJ(0x03, kFunction >> 2), 0, sw(V0, 0, kCounter), jump(kStart), 0});
    PutInstructions(kFunction, {addiu(V0, 0, 1), EncodeR(RA, 0, 0, 0, 0x08), 0});
    // Detached, the program runs translated.
    const u64 translatedBefore = RecompilerStats.BlocksTranslated;
    ASSERT_EQ(ask("D"), "OK");
    turnUntil([] { return !GdbStub.Attached; });
    for (int i = 0; i < 3; ++i) ZorvanMainEmuProc();
    EXPECT_EQ(ramWord(kCounter), 1u);
    EXPECT_GT(RecompilerStats.BlocksTranslated, translatedBefore);
    // A debugger attaches, rewrites the function's first instruction and leaves.
    client.reset();
    ASSERT_TRUE(client.connectTo(GdbStubPort()));
    ASSERT_TRUE(turnUntil([] { return GdbStub.Attached; }));
    EXPECT_EQ(ask("?"), "T02thread:1;");
    EXPECT_EQ(ask(c.packet), "OK");
    EXPECT_EQ(ask("D"), "OK");
    turnUntil([] { return !GdbStub.Attached; });
    for (int i = 0; i < 3; ++i) ZorvanMainEmuProc();
    EXPECT_EQ(ramWord(kCounter), c.newResult) << "the old translation ran";
}

INSTANTIATE_TEST_SUITE_P(GdbStubTest, GdbStubRewrite, ::testing::ValuesIn(kRewriteCases), zorvan_test::CaseName());

TEST_F(GdbStubTest, SecondDebuggerIsRefusedWithAMessage) {
    Client second;
    ASSERT_TRUE(second.connectTo(GdbStubPort()));
    bool closed = false;
    for (int i = 0; i < kMaxTurns && !closed; ++i) {
        ZorvanMainEmuProc();
        closed = !second.drain();
    }
    EXPECT_TRUE(closed);
    EXPECT_NE(second.pending.find("already attached"), std::string::npos) << second.pending;
    EXPECT_TRUE(EmuOutputContains("refused a second debugger"));
    EXPECT_EQ(ask("?"), "T05thread:1;");  // the first one is still served
}

TEST_F(GdbStubTest, NoAckModeDropsTheAcknowledgements) {
    EXPECT_EQ(ask("QStartNoAckMode"), "OK");
    client.pending.clear();
    client.sendPacket("qC");
    turnUntil([this] { return client.pending.find('#') != std::string::npos && client.pending.size() > 4; });
    EXPECT_EQ(client.pending.substr(0, 1), "$");
}

TEST(GdbEndpoint, ParsesHostAndPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        u16 port;
    } cases[] = {
        {"1234", true, "127.0.0.1", 1234},   {"0.0.0.0:99", true, "0.0.0.0", 99},
        {"[::1]:7", true, "::1", 7},         {"localhost:0", true, "localhost", 0},
        {"65536", false, "", 0},             {"12a", false, "", 0},
        {"", false, "", 0},                  {"host:", false, "", 0},
        {":12", false, "", 0},               {"[::1]7", false, "", 0},
        {"-5", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        u16 port = 0;
        EXPECT_EQ(GdbParseEndpoint(c.text, host, port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

TEST(GdbFraming, ReaderHandlesSplitsNoiseAndOverflow) {
    GdbPacketReader reader;
    GdbResetReader(reader);
    std::vector<GdbInput> events;
    const std::string stream = "xx+" + frame("m0,4") + "-\x03$abc$" + frame("g");
    for (char c : stream) {
        GdbInput input = GdbFeedByte(reader, u8(c));
        if (input != GdbInput::None) events.push_back(input);
    }
    const std::vector<GdbInput> expected = {GdbInput::Ack, GdbInput::Packet, GdbInput::Nack, GdbInput::Interrupt,
                                            GdbInput::Packet};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reader.Body), reader.Length), "g");
    EXPECT_EQ(GdbFramePacket("a#b$c}d*"), frame("a}\x03" "b}\x04" "c}]d}\x0a"));
}

namespace {

std::string sentToSink;
void keepSent(const char* bytes, size_t length) { sentToSink.append(bytes, length); }

}  // namespace

// The session without a socket that the fuzz target drives: bytes in through
// GdbStubReceive, every byte out through the sink, the machine run by the
// caller's turns; the same answers as over the connection.
TEST(GdbSessionInMemory, AnswersThroughTheSinkAndRunsToABreakpoint) {
    ResetMachine();
    PutInstructions(kStart, kLoop);
    sentToSink.clear();
    GdbStubAttachSink(keepSent);
    EXPECT_TRUE(GdbStub.Attached);
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    auto send = [](const std::string& bytes) {
        GdbStubReceive(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
    };
    send(frame("?") + frame("Z0,100008,4") + frame("c"));
    EXPECT_EQ(sentToSink, "+" + frame("T05thread:1;") + "+" + frame("OK") + "+");
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING);
    sentToSink.clear();
    GdbRunBatch(100);
    GdbStubTurn();
    EXPECT_EQ(sentToSink, frame("T05thread:1;")) << "the stop reply owed for the continue";
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 8));
    sentToSink.clear();
    send(frame("m100000,4") + "-");
    EXPECT_EQ(sentToSink, "+" + frame(hexLe(kLoop[0], 4)) + frame(hexLe(kLoop[0], 4))) << "a '-' resends";
    GdbStubShutdown();
    EXPECT_FALSE(GdbStub.Attached);
    sentToSink.clear();
    send(frame("?"));
    EXPECT_EQ(sentToSink, "") << "no session, no sink";
}

// The run loop reaches the stub only through the hook the stub sets: a
// session in memory is served by the plain turns as a connection is, and
// once it ends the turns run the program without it.
TEST(GdbSessionInMemory, RunLoopTurnsServeTheSessionUntilItEnds) {
    ResetMachine();
    PutInstructions(kStart, kLoop);
    MipsCpu.PC = kStart;
    sentToSink.clear();
    GdbStubAttachSink(keepSent);
    auto send = [](const std::string& bytes) {
        GdbStubReceive(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
    };
    send(frame("Z0,100008,4") + frame("c"));
    sentToSink.clear();
    for (int i = 0; i < 3 && sentToSink.empty(); ++i) ZorvanMainEmuProc();
    EXPECT_EQ(sentToSink, frame("T05thread:1;")) << "the turns ran the debugger's batch and owed the stop reply";
    EXPECT_EQ(MipsCpu.PC, u64(kStart + 8));
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_PAUSED);
    GdbStubShutdown();
    sentToSink.clear();
    MipsCpu.RunState = RUNSTATE_RUNNING;
    const u64 before = MipsCpu.InstrNumber;
    ZorvanMainEmuProc();
    EXPECT_EQ(MipsCpu.RunState, RUNSTATE_RUNNING) << "no breakpoint is left in the turns";
    EXPECT_GE(MipsCpu.InstrNumber, before + RUN_LOOP_BATCH);
    EXPECT_EQ(sentToSink, "");
}
