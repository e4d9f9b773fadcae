// The debugger's commands: one handler per packet letter, each parsing its
// arguments within the packet's bounds and answering "E01" to anything
// malformed.
#include <cstring>
#include <string_view>

#include "shell/debugger/gdb_packet.h"
#include "shell/debugger/gdb_stub.h"
#include "shell/debugger/gdb_target.h"

namespace {

const char* const ERROR_MALFORMED = "E01";
const char* const ERROR_MEMORY = "E14";   // EFAULT: unmapped or read-only
const char* const ERROR_FULL = "E28";     // ENOSPC: breakpoint or watchpoint table full
const char* const ERROR_OVER = "E03";     // the program has ended: nothing to resume

using Reply = std::optional<std::string>;

// The arguments of a packet after its letter, consumed left to right.
struct Args {
    // Shrinks from the front as each field is consumed; a failed parse may leave it partly
    // consumed.
    std::string_view Rest;

    bool done() const { return Rest.empty(); }
    bool take(char c) {
        if (Rest.empty() || Rest.front() != c) return false;
        Rest.remove_prefix(1);
        return true;
    }
    // One to sixteen hex digits.
    bool hex(u64& value) {
        value = 0;
        size_t digits = 0;
        while (digits < Rest.size() && GdbHexDigit(u8(Rest[digits])) >= 0) {
            // A seventeenth digit fails the field instead of shifting the high bits out of value.
            if (digits == 16) return false;
            value = (value << 4) | u64(GdbHexDigit(u8(Rest[digits])));
            ++digits;
        }
        Rest.remove_prefix(digits);
        return digits > 0;
    }
    bool hex32(u32& value) {
        u64 wide = 0;
        // Values over 32 bits fail rather than being cut to their low bits.
        if (!hex(wide) || wide > 0xFFFFFFFFull) return false;
        value = u32(wide);
        return true;
    }
    // Exactly count bytes as 2*count hex digits.
    bool hexBytes(u8* out, size_t count) {
        // The bytes must be all that is left of the packet: one character more or less fails.
        if (Rest.size() != count * 2) return false;
        for (size_t i = 0; i < count; ++i) {
            const int high = GdbHexDigit(u8(Rest[2 * i])), low = GdbHexDigit(u8(Rest[2 * i + 1]));
            if (high < 0 || low < 0) return false;
            out[i] = u8(high << 4 | low);
        }
        Rest = {};
        return true;
    }
};

// Memory transfers are bounded by what one reply can carry.
constexpr u32 MAX_TRANSFER = (GDB_MAX_PACKET - 4) / 2;

// The register's bytes arrive low first: {0x34, 0x12, 0, ...} gives 0x1234.
u64 registerBytesToValue(const u8* bytes) {
    u64 value = 0;
    for (u32 i = 0; i < GDB_REGISTER_SIZE; ++i) value |= u64(bytes[i]) << (8 * i);
    return value;
}

// A guest address arrives as 32 bits or as a sign-extended 64-bit value.
bool guestAddress(Args& args, u32& address) {
    u64 wide = 0;
    if (!args.hex(wide)) return false;
    // 0xFFFFFFFF80001000 is taken as 0x80001000, while 0x100000000 fails because its high half is
    // neither zero nor all ones.
    if (wide > 0xFFFFFFFFull && (wide >> 32) != 0xFFFFFFFFull) return false;
    address = u32(wide);
    return true;
}

bool addressAndLength(Args& args, u32& address, u32& length) {
    return guestAddress(args, address) && args.take(',') && args.hex32(length);
}

Reply readAllRegisters(Args&) {
    std::string out;
    for (int i = 0; i < GDB_DESCRIBED_REGISTERS; ++i) GdbAppendHexLe(out, GdbReadRegister(i), GDB_REGISTER_SIZE);
    return out;
}

Reply writeAllRegisters(Args& args) {
    // A shorter G packet writes only its first count registers; a partial register, an empty body
    // or more registers than exist is malformed.
    const size_t count = args.Rest.size() / (2 * GDB_REGISTER_SIZE);
    if (count == 0 || count > size_t(GDB_REGISTER_COUNT) || args.Rest.size() % (2 * GDB_REGISTER_SIZE) != 0) {
        return ERROR_MALFORMED;
    }
    u8 bytes[GDB_REGISTER_COUNT * GDB_REGISTER_SIZE];
    if (!args.hexBytes(bytes, count * GDB_REGISTER_SIZE)) return ERROR_MALFORMED;
    for (size_t i = 0; i < count; ++i) GdbWriteRegister(int(i), registerBytesToValue(bytes + i * GDB_REGISTER_SIZE));
    return "OK";
}

Reply readOneRegister(Args& args) {
    u32 number = 0;
    // Anything after the number makes the packet malformed.
    if (!args.hex32(number) || !args.done() || number >= u32(GDB_REGISTER_COUNT)) return ERROR_MALFORMED;
    std::string out;
    GdbAppendHexLe(out, GdbReadRegister(int(number)), GDB_REGISTER_SIZE);
    return out;
}

Reply writeOneRegister(Args& args) {
    u32 number = 0;
    u8 bytes[GDB_REGISTER_SIZE];
    if (!args.hex32(number) || !args.take('=') || number >= u32(GDB_REGISTER_COUNT) ||
        !args.hexBytes(bytes, GDB_REGISTER_SIZE)) {
        return ERROR_MALFORMED;
    }
    GdbWriteRegister(int(number), registerBytesToValue(bytes));
    return "OK";
}

Reply readMemory(Args& args) {
    u32 address = 0, length = 0;
    if (!addressAndLength(args, address, length) || !args.done()) return ERROR_MALFORMED;
    if (length > MAX_TRANSFER) length = MAX_TRANSFER;  // a short read is allowed; the debugger asks again
    u8 bytes[MAX_TRANSFER];
    const u32 read = GdbReadMemory(address, bytes, length);
    // A partial read answers with the bytes it got; only a read that gets nothing for a non-zero
    // length is a memory error.
    if (read == 0 && length > 0) return ERROR_MEMORY;
    std::string out;
    for (u32 i = 0; i < read; ++i) GdbAppendHexByte(out, bytes[i]);
    return out;
}

Reply writeMemoryHex(Args& args) {
    u32 address = 0, length = 0;
    // Unlike a read, an over-long write is refused, since the data cannot be applied in part.
    if (!addressAndLength(args, address, length) || !args.take(':') || length > MAX_TRANSFER) return ERROR_MALFORMED;
    u8 bytes[MAX_TRANSFER];
    if (!args.hexBytes(bytes, length)) return ERROR_MALFORMED;
    return GdbWriteMemory(address, bytes, length) ? "OK" : ERROR_MEMORY;
}

// Binary data: '}' escapes the next byte (XOR 0x20).
Reply writeMemoryBinary(Args& args) {
    u32 address = 0, length = 0;
    if (!addressAndLength(args, address, length) || !args.take(':') || length > GDB_MAX_PACKET) {
        return ERROR_MALFORMED;
    }
    u8 bytes[GDB_MAX_PACKET];
    u32 count = 0;
    for (size_t i = 0; i < args.Rest.size(); ++i) {
        u8 byte = u8(args.Rest[i]);
        if (byte == '}') {
            // A '}' that ends the packet has no byte to escape.
            if (++i == args.Rest.size()) return ERROR_MALFORMED;
            byte = u8(args.Rest[i]) ^ 0x20;
        }
        // Checked before storing, so more data than length cannot run past the array.
        if (count == length) return ERROR_MALFORMED;
        bytes[count++] = byte;
    }
    if (count != length) return ERROR_MALFORMED;
    return GdbWriteMemory(address, bytes, length) ? "OK" : ERROR_MEMORY;
}

// c [addr], s [addr]; C sig[;addr], S sig[;addr]: the signal is not delivered
// (the console has none), the address moves PC first.
Reply resume(Args& args, GdbResume how, bool withSignal) {
    if (GdbStub.ProgramOver) return ERROR_OVER;
    if (withSignal) {
        u64 signal = 0;
        if (!args.hex(signal)) return ERROR_MALFORMED;
        // The signal number is parsed only to check the syntax and is then dropped.
        if (!args.done() && !args.take(';')) return ERROR_MALFORMED;
    }
    if (!args.done()) {
        u32 address = 0;
        if (!guestAddress(args, address) || !args.done()) return ERROR_MALFORMED;
        GdbWriteRegister(GDB_REG_PC, address);
    }
    // Returns no reply; the packet gets no answer from here.
    GdbResumeMachine(how);
    return std::nullopt;
}

Reply continueCommand(Args& args) { return resume(args, GdbResume::Continue, false); }
Reply continueSignalCommand(Args& args) { return resume(args, GdbResume::Continue, true); }
Reply stepCommand(Args& args) { return resume(args, GdbResume::Step, false); }
Reply stepSignalCommand(Args& args) { return resume(args, GdbResume::Step, true); }

Reply stopReason(Args&) { return GdbStopReply(); }

Reply killCommand(Args&) {
    GdbKillProgram();
    return std::nullopt;
}

Reply detachCommand(Args&) {
    GdbDetach();
    return "OK";
}

// There is one thread, so H (thread selection) and T (thread alive) always succeed.
Reply alwaysOk(Args&) { return "OK"; }

// Z/z type,addr,kind: 0 and 1 are breakpoints (both kept in the table), 2-4
// watchpoints of kind bytes.
Reply breakOrWatch(Args& args, bool insert) {
    u64 type = 0;
    u32 address = 0, kind = 0;
    if (!args.hex(type) || !args.take(',') || !guestAddress(args, address) || !args.take(',') || !args.hex32(kind)) {
        return ERROR_MALFORMED;
    }
    // Conditions and commands after ';' are optional extras we do not evaluate.
    if (!args.done() && !args.take(';')) return ERROR_MALFORMED;
    if (type <= 1) {
        if (!insert) {
            GdbRemoveBreakpoint(address);
            return "OK";
        }
        return GdbInsertBreakpoint(address) ? "OK" : ERROR_FULL;
    }
    // Types 2, 3 and 4 are passed on as GdbWatchKind values by number.
    if (type > 4) return "";  // unsupported type: the empty reply says so
    const GdbWatchKind watchKind = GdbWatchKind(type);
    if (!insert) {
        GdbRemoveWatchpoint(watchKind, address, kind);
        return "OK";
    }
    switch (GdbInsertWatchpoint(watchKind, address, kind)) {
    case GdbWatchResult::Ok: return "OK";
    case GdbWatchResult::Full: return ERROR_FULL;
    case GdbWatchResult::Unsupported: return ERROR_MEMORY;
    }
    // Reached only if the insert answers with a value outside the three listed.
    return ERROR_MALFORMED;
}

Reply insertCommand(Args& args) { return breakOrWatch(args, true); }
Reply removeCommand(Args& args) { return breakOrWatch(args, false); }

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// vCont;action[:thread]...: one thread, so the first action decides.
Reply vContCommand(Args& args) {
    // For "vCont;c" vCommand passes ";c": the ';' is taken, rest is "c", end is npos, and action
    // is empty, so the machine continues; for "C05:1" action is "05", the signal.
    if (!args.take(';') || args.done()) return ERROR_MALFORMED;
    const std::string_view rest = args.Rest;
    const size_t end = rest.find_first_of(";:");
    Args action{rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1)};
    switch (rest.front()) {
    // A plain c or s must carry nothing before its ':' or ';', so the address forms of c and s are
    // not accepted here.
    case 'c': return action.done() ? resume(action, GdbResume::Continue, false) : ERROR_MALFORMED;
    case 's': return action.done() ? resume(action, GdbResume::Step, false) : ERROR_MALFORMED;
    case 'C': return resume(action, GdbResume::Continue, true);
    case 'S': return resume(action, GdbResume::Step, true);
    case 't': return GdbStopReply();
    default: return ERROR_MALFORMED;
    }
}

Reply vCommand(Args& args) {
    const std::string_view text = args.Rest;
    if (text == "Cont?") return std::string("vCont;c;C;s;S;t");
    if (startsWith(text, "Cont;")) {
        Args rest{text.substr(4)};
        return vContCommand(rest);
    }
    // A prefix match, so "Kill;" followed by a process id is accepted as well.
    if (startsWith(text, "Kill")) {
        GdbKillProgram();
        return "OK";
    }
    return "";  // vMustReplyEmpty and everything unknown
}

Reply queryCommand(Args& args) { return GdbQuery(args.Rest); }

Reply setCommand(Args& args) {
    // Sets GdbStub.NoAck, which the stub reads; any other Q packet gets the empty reply.
    if (args.Rest == "StartNoAckMode") {
        GdbStub.NoAck = true;
        return "OK";
    }
    return "";
}

using Handler = Reply (*)(Args&);

struct CommandEntry {
    char Letter;
    Handler Run;
};

// Searched in order by the packet's first byte; each letter appears once.
constexpr CommandEntry COMMANDS[] = {
    {'?', stopReason},       {'g', readAllRegisters},  {'G', writeAllRegisters},
    {'p', readOneRegister},  {'P', writeOneRegister},  {'m', readMemory},
    {'M', writeMemoryHex},   {'X', writeMemoryBinary}, {'c', continueCommand},
    {'C', continueSignalCommand}, {'s', stepCommand},  {'S', stepSignalCommand},
    {'k', killCommand},      {'D', detachCommand},     {'H', alwaysOk},
    {'T', alwaysOk},         {'Z', insertCommand},     {'z', removeCommand},
    {'v', vCommand},         {'q', queryCommand},      {'Q', setCommand},
};

}  // namespace

std::optional<std::string> GdbHandlePacket(const u8* body, u32 length) {
    // An empty packet gets the empty reply, like an unknown one.
    if (length == 0) return std::string();
    // The handler sees everything after the command letter.
    Args args{std::string_view(reinterpret_cast<const char*>(body) + 1, length - 1)};
    for (const CommandEntry& entry : COMMANDS) {
        if (entry.Letter == char(body[0])) return entry.Run(args);
    }
    return std::string();  // unknown commands get the empty reply
}
