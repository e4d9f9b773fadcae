// The debugger stub: `zorvan --gdb [HOST:]PORT PROGRAM.elf` holds the program
// before its first instruction and lets one remote debugger at a time drive
// it over TCP. The listener and the connection are non-blocking and served
// from the run-loop turn, so the window and the plugins keep being served.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"
#include "shell/debugger/gdb_target.h"

enum class GdbResume : u8 { None, Continue, Step };

struct GdbStubState {
    bool Enabled;             // --gdb was given and the port is open
    bool Attached;            // a debugger is connected
    bool HoldAtStart;         // no debugger yet: the program waits before its first instruction
    GdbResume Resume;         // the machine runs for the debugger, which is owed a stop reply
    bool SkipBreakpointOnce;  // resuming on a breakpoint executes its instruction first
    bool ProgramOver;         // the exit status was reported, or the debugger killed the program
    bool Killed;
    bool NoAck;               // the debugger turned acknowledgements off
    u8 StopSignal;            // signal of the last stop (5 trap, 2 interrupt)
    GdbWatchHit Watch;        // the watchpoint of the last stop, if one fired
    int ListenFd;
    int ClientFd;
};
extern GdbStubState GdbStub;

// Signals a stop reply names.
constexpr u8 GDB_SIGINT = 2;
constexpr u8 GDB_SIGTRAP = 5;

// Splits "[HOST:]PORT" (HOST may be a bracketed IPv6 address; PORT 0 picks a
// free port). False, with a message on standard error, for anything else.
bool GdbParseEndpoint(const char* text, std::string& host, u16& port);
// Opens the listening port and arms the hold at start. False, with a message,
// when the endpoint is malformed or the port cannot be opened. Listening
// anywhere but the loopback interface prints a warning.
bool GdbStubListen(const char* endpoint);
// The port actually listened on (useful with port 0), and "HOST:PORT".
u16 GdbStubPort();
std::string GdbStubEndpoint();
// Closes the connection and the port and forgets the session.
void GdbStubShutdown();

// A session without a socket (tests, fuzz targets): a fresh session attached
// as if a debugger had just connected, the sink taking every byte the stub
// sends, GdbStubReceive feeding bytes as if read from the connection.
// GdbStubShutdown ends it.
using GdbSendSink = void (*)(const char* bytes, size_t length);
void GdbStubAttachSink(GdbSendSink sink);
void GdbStubReceive(const u8* bytes, size_t length);

// Run-loop hooks: GdbStubTurn at the start of every turn (connections,
// packets, the stop reply owed); GdbRunBatch replaces the untraced batch
// while a debugger is attached (breakpoints, watchpoints, single steps).
void GdbStubTurn();
void GdbRunBatch(int limit);

// Sleeps until the debugger sends something or the timeout passes; a paused
// machine does not spin a core.
void GdbStubWait(int timeoutMs);

// Session operations for the command handlers.
void GdbResumeMachine(GdbResume how);
void GdbKillProgram();
void GdbDetach();
std::string GdbStopReply();

// Handles one packet body; no value when the command's answer comes later
// (resume: the stop reply) or never (kill).
std::optional<std::string> GdbHandlePacket(const u8* body, u32 length);
// The 'q' queries (text after the letter): features, threads, the target
// description.
std::optional<std::string> GdbQuery(std::string_view text);
// The XML target description (qXfer:features:read of "target.xml").
const std::string& GdbTargetDescription();
