// The debugger session: the listening port, the one connection, packets in
// and replies out from the run-loop turn, and the checked batch that stops
// on breakpoints, watchpoints and single steps.
#include "shell/debugger/gdb_stub.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "kernel/r5900_syscalls.h"
#include "shell/debugger/gdb_packet.h"
#include "shell/run/run_loop.h"

namespace {

// No port, no connection, nothing held.
GdbStubState closedState() {
    // Value-initialization leaves every flag false. The descriptors are set to -1 because 0 is a
    // valid descriptor, and -1 is what closeFd and the ClientFd checks treat as "no socket". A
    // stop reply built before any stop names the trap signal.
    GdbStubState state{};
    state.Resume = GdbResume::None;
    state.StopSignal = GDB_SIGTRAP;
    state.ListenFd = -1;
    state.ClientFd = -1;
    return state;
}

}  // namespace

// GdbStub starts closed, so GdbStubTurn does nothing until GdbStubListen or GdbStubAttachSink sets
// Enabled.
GdbStubState GdbStub = closedState();

namespace {

// There is one reader for the single connection. takeClient resets it, so a half-read packet from
// an earlier debugger is never continued.
GdbPacketReader reader;
std::string lastReply;  // framed, for a resend after '-'
// While a sink is set, sendRaw ignores ClientFd entirely, and GdbStubReceive keeps feeding bytes
// even though ClientFd stays -1.
GdbSendSink sendSink = nullptr;  // replaces the connection for a session in memory
// This comes from getsockname, so a request for port 0 yields the port the system chose. It is 0
// when that lookup failed.
u16 listeningPort = 0;
std::string listeningHost;

// These are written raw, not framed as packets, to a connection that is closed right after.
const char REFUSAL_ATTACHED[] = "zorvan: a debugger is already attached; only one at a time\n";
const char REFUSAL_OVER[] = "zorvan: the program has ended; nothing is left to debug\n";
// How long a reply may wait for the debugger to read (a stuck debugger is dropped).
constexpr int SEND_TIMEOUT_MS = 5000;
// readClient keeps calling recv until it would block, so this size only sets how many calls a
// burst takes.
constexpr int READ_CHUNK = 4096;

// The descriptor is reset to -1, so a second call closes nothing.
void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// The existing flags are kept and O_NONBLOCK is added. It returns false if either fcntl call
// fails.
bool setNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string peerName(const sockaddr_storage& address) {
    char host[NI_MAXHOST] = "?", port[NI_MAXSERV] = "?";
    getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host, port, sizeof port,
                NI_NUMERICHOST | NI_NUMERICSERV);
    return std::string(host) + ":" + port;
}

// This is a plain text comparison. Any other spelling of the host counts as reachable from other
// machines and triggers the warning in GdbStubListen.
bool isLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

// ---- Sending.

bool sendAll(int fd, const char* data, size_t length) {
    // Partial sends advance and loop. MSG_NOSIGNAL turns a closed peer into an error instead of
    // SIGPIPE. EINTR retries at once. A full buffer waits up to SEND_TIMEOUT_MS for room and
    // retries. A timeout, a poll error, a zero-byte send or any other error gives false.
    while (length > 0) {
        const ssize_t sent = send(fd, data, length, MSG_NOSIGNAL);
        if (sent > 0) {
            data += sent;
            length -= size_t(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait{fd, POLLOUT, 0};
            if (poll(&wait, 1, SEND_TIMEOUT_MS) > 0) continue;
        }
        return false;
    }
    return true;
}

// sendRaw drops the client when a send fails, and dropClient is defined further down.
void dropClient(const char* why);

// The sink takes precedence. With neither a sink nor a socket the bytes are discarded. A failed
// send drops the client, so callers may find ClientFd at -1 afterwards.
void sendRaw(const std::string& bytes) {
    if (sendSink) {
        sendSink(bytes.data(), bytes.size());
        return;
    }
    if (GdbStub.ClientFd < 0) return;
    if (!sendAll(GdbStub.ClientFd, bytes.data(), bytes.size())) dropClient("stopped reading");
}

// Only framed replies are kept for a '-' resend. Acks go through sendRaw directly, so they never
// overwrite lastReply.
void sendReply(const std::string& body) {
    lastReply = GdbFramePacket(body);
    sendRaw(lastReply);
}

// ---- The connection.

void pauseMachine(u8 signal) {
    // This also clears the watchpoint hit, so a watchpoint stop must set Watch after calling it,
    // as GdbRunBatch does.
    if (MipsCpu.RunState != RUNSTATE_PAUSED) MipsCpu.RunState = RUNSTATE_PAUSED;
    GdbStub.StopSignal = signal;
    GdbStub.Watch = {};
}

// A debugger that goes away lets the program run on, without its breakpoints.
void dropClient(const char* why) {
    // With no socket this returns at once. A session in memory (ClientFd -1) is therefore never
    // dropped, and a second drop prints nothing. Breakpoints are cleared because no debugger is
    // left to handle their stops.
    if (GdbStub.ClientFd < 0) return;
    closeFd(GdbStub.ClientFd);
    GdbStub.Attached = false;
    GdbStub.Resume = GdbResume::None;
    GdbClearBreakAndWatch();
    // An ended program stays paused: there is nothing left to run.
    if (GdbStub.ProgramOver) {
        PrintfToEmuOutput("GDB: debugger %s", why);
        return;
    }
    MipsCpu.RunState = RUNSTATE_RUNNING;
    PrintfToEmuOutput("GDB: debugger %s; the program runs on", why);
}

// fd is -1 for a session in memory. NoAck is reset because every new debugger starts with
// acknowledgements on.
void takeClient(int fd, const std::string& peer) {
    GdbStub.ClientFd = fd;
    GdbStub.Attached = true;
    GdbStub.NoAck = false;
    GdbStub.Resume = GdbResume::None;
    GdbResetReader(reader);
    lastReply.clear();
    // A debugger attaches to a stopped program: before its first instruction,
    // or wherever a running one is now.
    pauseMachine(GdbStub.HoldAtStart ? GDB_SIGTRAP : GDB_SIGINT);
    // Clearing the hold means a later debugger, after a detach, stops the program wherever it is,
    // with SIGINT.
    GdbStub.HoldAtStart = false;
    PrintfToEmuOutput("GDB: debugger connected from %s", peer.c_str());
}

// The message is sent best-effort: its result is ignored, and the socket is closed either way.
void refuseClient(int fd, const std::string& peer) {
    const char* why = GdbStub.ProgramOver ? REFUSAL_OVER : REFUSAL_ATTACHED;
    sendAll(fd, why, std::strlen(why));
    close(fd);
    if (GdbStub.ProgramOver) {
        PrintfToEmuOutput("GDB: refused a debugger from %s: the program has ended", peer.c_str());
    } else {
        PrintfToEmuOutput("GDB: refused a second debugger from %s: one is attached", peer.c_str());
    }
}

// The listener is non-blocking, so accept fails once the queue is empty and ends the loop. Every
// pending connection is handled in one turn, and all but the first are refused. Any other accept
// error also ends the loop until the next turn.
void acceptConnections() {
    while (GdbStub.ListenFd >= 0) {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        const int fd = accept(GdbStub.ListenFd, reinterpret_cast<sockaddr*>(&peer), &size);
        if (fd < 0) return;
        if (GdbStub.Attached || GdbStub.ProgramOver) {
            refuseClient(fd, peerName(peer));
            continue;
        }
        if (!setNonBlocking(fd)) {
            close(fd);
            continue;
        }
        const int one = 1;
        // Small packets such as "+" go out at once instead of waiting to be coalesced. A failure
        // here is ignored.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        takeClient(fd, peerName(peer));
    }
}

// ---- Packets.

void interrupt() {
    // If the machine is already paused with no stop owed, the debugger already has its stop, so
    // nothing is done. Otherwise the machine pauses with SIGINT, and Resume is marked so that
    // reportStopIfOwed sends the stop on the next turn.
    if (MipsCpu.RunState == RUNSTATE_PAUSED && GdbStub.Resume == GdbResume::None) return;
    pauseMachine(GDB_SIGINT);
    if (GdbStub.Resume == GdbResume::None) GdbStub.Resume = GdbResume::Continue;  // the debugger waits for a stop
}

// Nack resends the last framed reply unchanged. A bad checksum asks for a resend unless acks are
// off. An oversized packet had a good checksum, so it is acknowledged and then answered with E02.
void handleInput(GdbInput input) {
    switch (input) {
    case GdbInput::None:
    case GdbInput::Ack: return;
    case GdbInput::Nack:
        if (!lastReply.empty()) sendRaw(lastReply);
        return;
    case GdbInput::BadChecksum:
        if (!GdbStub.NoAck) sendRaw("-");
        return;
    case GdbInput::Interrupt: interrupt(); return;
    case GdbInput::Oversized:
        if (!GdbStub.NoAck) sendRaw("+");
        sendReply("E02");
        return;
    case GdbInput::Packet: break;
    }
    const bool acking = !GdbStub.NoAck;  // the answer to QStartNoAckMode is still acknowledged
    if (acking) sendRaw("+");
    // The body is read before any further byte is fed, so it is still intact. No value means the
    // answer comes later as a stop reply, or never.
    std::optional<std::string> reply = GdbHandlePacket(reader.Body, reader.Length);
    if (reply) sendReply(*reply);
}

// recv returning 0 means the peer closed, including the read side shut by GdbDetach or
// GdbKillProgram. Feeding a chunk can drop the client, which ends the loop.
void readClient() {
    u8 chunk[READ_CHUNK];
    while (GdbStub.ClientFd >= 0) {
        const ssize_t got = recv(GdbStub.ClientFd, chunk, sizeof chunk, 0);
        if (got == 0) {
            dropClient("disconnected");
            return;
        }
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) dropClient("connection failed");
            return;
        }
        GdbStubReceive(chunk, size_t(got));
    }
}

// The machine paused while running for the debugger: a breakpoint, a
// watchpoint, the end of a step, an interrupt, the program's Exit, or an
// instruction the emulator does not run.
void reportStopIfOwed() {
    // Resume is cleared before sending, so each resume gets exactly one stop reply. A guest Exit
    // marks the program over, so the reply becomes W with the exit code and later debuggers are
    // refused.
    if (GdbStub.Resume == GdbResume::None || MipsCpu.RunState != RUNSTATE_PAUSED) return;
    GdbStub.Resume = GdbResume::None;
    if (GuestExit.Called) GdbStub.ProgramOver = true;
    sendReply(GdbStopReply());
}

// These are the stop-reply keywords for the watch kinds. The final return covers values outside
// the enum.
const char* watchName(GdbWatchKind kind) {
    switch (kind) {
    case GdbWatchKind::Write: return "watch";
    case GdbWatchKind::Read: return "rwatch";
    case GdbWatchKind::Access: return "awatch";
    }
    return "watch";
}

// While a debugger is attached its checked batch replaces the run loop's.
bool runBatchForDebugger(int limit) {
    // Returning false lets the run loop use its own batch when no debugger is attached, whether
    // while holding before the first connection or after a detach.
    if (!GdbStub.Attached) return false;
    GdbRunBatch(limit);
    return true;
}

// The run loop serves the session from its turns once the stub is enabled.
void joinRunLoop() { Debugger = {GdbStubTurn, runBatchForDebugger}; }

// Ports are stored in network order, hence ntohs. It returns 0 when getsockname fails or the
// family is neither IPv4 nor IPv6.
u16 boundPort(int fd) {
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0) return 0;
    if (bound.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
    if (bound.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port);
    return 0;
}

}  // namespace

bool GdbParseEndpoint(const char* text, std::string& host, u16& port) {
    std::string endpoint = text ? text : "";
    host = "127.0.0.1";
    std::string portText = endpoint;
    if (!endpoint.empty() && endpoint[0] == '[') {
        const size_t close = endpoint.find("]:");
        if (close == std::string::npos) {
            std::fprintf(stderr, "zorvan: --gdb takes [HOST:]PORT, not '%s'\n", endpoint.c_str());
            return false;
        }
        host = endpoint.substr(1, close - 1);
        portText = endpoint.substr(close + 2);
    } else if (const size_t colon = endpoint.rfind(':'); colon != std::string::npos) {
        host = endpoint.substr(0, colon);
        portText = endpoint.substr(colon + 1);
    }
    char* end = nullptr;
    const unsigned long value = portText.empty() ? 0 : std::strtoul(portText.c_str(), &end, 10);
    // The digit check rejects what strtoul would otherwise accept, such as "+80" or " 80". The
    // range check rejects "70000", and an empty host, as in ":80", is rejected too.
    if (host.empty() || portText.empty() || !end || *end != '\0' || value > 65535 ||
        portText.find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "zorvan: --gdb takes [HOST:]PORT (PORT 0 to 65535), not '%s'\n", endpoint.c_str());
        return false;
    }
    port = u16(value);
    return true;
}

// Only the first address getaddrinfo returns is tried. SO_REUSEADDR lets a restarted emulator bind
// a port that still has connections lingering in TIME_WAIT.
bool GdbStubListen(const char* endpoint) {
    std::string host;
    u16 port = 0;
    if (!GdbParseEndpoint(endpoint, host, port)) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        std::fprintf(stderr, "zorvan: cannot resolve the debugger address '%s'\n", host.c_str());
        return false;
    }
    int fd = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    const int one = 1;
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const bool ok = fd >= 0 && bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, 4) == 0 &&
                    setNonBlocking(fd);
    freeaddrinfo(found);
    if (!ok) {
        std::fprintf(stderr, "zorvan: cannot listen for a debugger on %s:%u: %s\n", host.c_str(), unsigned(port),
                     std::strerror(errno));
        if (fd >= 0) close(fd);
        return false;
    }
    listeningPort = boundPort(fd);
    listeningHost = host;
    if (!isLoopback(host)) {
        std::fprintf(stderr, "zorvan: warning: the debugger port listens on %s and is reachable from other machines\n",
                     host.c_str());
    }
    // The session is reset only after the port opened. HoldAtStart makes GdbStubTurn keep the
    // machine paused until a debugger attaches.
    GdbStub = closedState();
    GdbStub.Enabled = true;
    GdbStub.HoldAtStart = true;
    GdbStub.ListenFd = fd;
    GdbClearBreakAndWatch();
    joinRunLoop();
    PrintfToEmuOutput("GDB: waiting for a debugger on %s", GdbStubEndpoint().c_str());
    std::fflush(stdout);
    return true;
}

// Any earlier session is forgotten first. Passing -1 keeps ClientFd closed so that sendRaw uses
// the sink, and HoldAtStart makes takeClient pause with SIGTRAP as at a fresh start.
void GdbStubAttachSink(GdbSendSink sink) {
    GdbStubShutdown();
    GdbStub.Enabled = true;
    GdbStub.HoldAtStart = true;
    sendSink = sink;
    joinRunLoop();
    takeClient(-1, "memory");
}

void GdbStubReceive(const u8* bytes, size_t length) {
    // A dropped connection ends the chunk; a session in memory has none to drop.
    for (size_t i = 0; i < length && (sendSink || GdbStub.ClientFd >= 0); ++i) {
        handleInput(GdbFeedByte(reader, bytes[i]));
    }
}

u16 GdbStubPort() { return listeningPort; }

std::string GdbStubEndpoint() {
    // A colon in the host marks an IPv6 literal, which is bracketed so GdbParseEndpoint can read
    // the result back: "::1" on port 1234 gives "[::1]:1234".
    const bool ipv6 = listeningHost.find(':') != std::string::npos;
    return (ipv6 ? "[" + listeningHost + "]" : listeningHost) + ":" + std::to_string(listeningPort);
}

// Emptying Debugger returns the run loop to its own batch and stops its calls to GdbStubTurn.
void GdbStubShutdown() {
    closeFd(GdbStub.ClientFd);
    closeFd(GdbStub.ListenFd);
    GdbClearBreakAndWatch();
    GdbStub = closedState();
    sendSink = nullptr;
    Debugger = {};
}

// A new debugger is taken before any reading, so its pause comes first. Packets are read next and
// may resume the machine. The owed stop is checked last, so after a resume the machine is still
// running and no reply goes out until a later turn.
void GdbStubTurn() {
    if (!GdbStub.Enabled) return;
    acceptConnections();
    if (GdbStub.HoldAtStart && !GdbStub.Attached) MipsCpu.RunState = RUNSTATE_PAUSED;
    readClient();
    reportStopIfOwed();
}

// Whether any watchpoint is set is sampled once per batch. Packets that add watchpoints are
// handled in GdbStubTurn, never during a batch.
void GdbRunBatch(int limit) {
    const bool watching = GdbAnyWatchpoint();
    for (int i = 0; i < limit; ++i) {
        // This lets a resume leave an address holding a breakpoint. Only the first instruction of
        // the batch after GdbResumeMachine skips the check.
        if (GdbStub.SkipBreakpointOnce) {
            GdbStub.SkipBreakpointOnce = false;
        } else if (GdbBreakpointAt(u32(MipsCpu.PC))) {
            pauseMachine(GDB_SIGTRAP);
            return;
        }
        // Accesses must be planned before the step, while PC and the registers still describe the
        // instruction about to run.
        if (watching) GdbWatchBeforeStep();
        MipsUpdateCpu();
        if (watching) {
            const GdbWatchHit hit = GdbWatchAfterStep();
            if (hit.Hit) {
                pauseMachine(GDB_SIGTRAP);
                GdbStub.Watch = hit;
                // The changed bytes become the new baseline, so the same change does not fire
                // again on the next step.
                GdbWatchResnapshot();
                return;
            }
        }
        if (GdbStub.Resume == GdbResume::Step) {
            pauseMachine(GDB_SIGTRAP);
            return;
        }
        // The guest paused itself, for example through Exit or an instruction the emulator does
        // not run. reportStopIfOwed reports it with the trap signal set at resume.
        if (MipsCpu.RunState != RUNSTATE_RUNNING) return;
    }
}

// The previous hit is forgotten. The resnapshot takes in bytes the debugger wrote while paused, so
// they do not count as a guest write.
void GdbResumeMachine(GdbResume how) {
    GdbStub.Resume = how;
    GdbStub.SkipBreakpointOnce = true;
    // A pause the program makes itself (an instruction the emulator does not
    // run, a kernel call that stops it) reports as a trap.
    GdbStub.StopSignal = GDB_SIGTRAP;
    GdbStub.Watch = {};
    GdbWatchResnapshot();
    MipsCpu.RunState = RUNSTATE_RUNNING;
}

// The machine is paused, not ended. ProgramOver refuses later debuggers and stops dropClient from
// resuming the machine. Shutting the read side lets the reply go out before the next recv sees the
// end.
void GdbKillProgram() {
    PrintToEmuOutput("GDB: the debugger ended the program");
    pauseMachine(GDB_SIGTRAP);
    GdbStub.Resume = GdbResume::None;
    GdbStub.ProgramOver = true;
    GdbStub.Killed = true;
    GdbClearBreakAndWatch();
    // vKill is answered: the connection ends after the reply, as on detach.
    if (GdbStub.ClientFd >= 0) shutdown(GdbStub.ClientFd, SHUT_RD);
}

void GdbDetach() {
    // Only the read side closes here: the OK still goes out, then the next
    // read sees the end of the connection and drops it.
    GdbClearBreakAndWatch();
    GdbStub.Resume = GdbResume::None;
    // An ended program stays paused.
    if (!GdbStub.ProgramOver) MipsCpu.RunState = RUNSTATE_RUNNING;
    if (GdbStub.ClientFd >= 0) shutdown(GdbStub.ClientFd, SHUT_RD);
}

// W is sent only when the guest called Exit, so a kill alone yields a T reply. Exit code 0x105
// gives "W05". A write watch at 0x1000 after a trap gives "T05watch:1000;thread:1;", and an
// interrupt gives "T02thread:1;".
std::string GdbStopReply() {
    char text[96];
    if (GdbStub.ProgramOver && GuestExit.Called) {
        std::snprintf(text, sizeof text, "W%02x", unsigned(GuestExit.Code & 0xFF));
        return text;
    }
    if (GdbStub.Watch.Hit) {
        std::snprintf(text, sizeof text, "T%02x%s:%x;thread:1;", unsigned(GdbStub.StopSignal),
                      watchName(GdbStub.Watch.Kind), unsigned(GdbStub.Watch.Address));
        return text;
    }
    std::snprintf(text, sizeof text, "T%02xthread:1;", unsigned(GdbStub.StopSignal));
    return text;
}

// poll skips entries whose descriptor is negative. It returns on a pending connection, client data
// or the timeout. The result is ignored because the next turn does the reading.
void GdbStubWait(int timeoutMs) {
    pollfd fds[2] = {{GdbStub.ListenFd, POLLIN, 0}, {GdbStub.ClientFd, POLLIN, 0}};
    poll(fds, 2, timeoutMs);
}
