// Framing of the debugger's remote serial protocol: the byte-by-byte packet
// reader with its bounded body buffer, and the reply framer.
#include "shell/debugger/gdb_packet.h"

namespace {

// Outside a packet this byte is the debugger's request to stop the program.
constexpr u8 INTERRUPT_BYTE = 0x03;
constexpr u8 ESCAPE_BYTE = '}';
constexpr u8 ESCAPE_XOR = 0x20;

const char HEX_DIGITS[] = "0123456789abcdef";

// Bytes the reader would take for framing if they appeared bare in a reply.
bool needsEscape(char c) { return c == '$' || c == '#' || c == '}' || c == '*'; }

void startBody(GdbPacketReader& reader) {
    GdbResetReader(reader);
    reader.Phase = GdbPacketReader::State::Body;
}

GdbInput feedIdle(GdbPacketReader& reader, u8 byte) {
    switch (byte) {
    case '$': startBody(reader); return GdbInput::None;
    case INTERRUPT_BYTE: return GdbInput::Interrupt;
    case '+': return GdbInput::Ack;
    case '-': return GdbInput::Nack;
    default: return GdbInput::None;  // line noise between packets
    }
}

GdbInput feedBody(GdbPacketReader& reader, u8 byte) {
    // The partial packet is dropped without a reply.
    if (byte == '$') {  // a packet cut short: the new one wins
        startBody(reader);
        return GdbInput::None;
    }
    if (byte == '#') {
        reader.Phase = GdbPacketReader::State::Check1;
        return GdbInput::None;
    }
    // The sum covers every body byte, those past the buffer too; escapes are stored as they came,
    // and writeMemoryBinary undoes them.
    reader.Sum = u8(reader.Sum + byte);
    if (reader.Length < GDB_MAX_PACKET) {
        reader.Body[reader.Length++] = byte;
    } else {
        // An oversized packet is reported only once its checksum matches.
        reader.Overflow = true;  // keep summing, store nothing more
    }
    return GdbInput::None;
}

void feedCheckDigit(GdbPacketReader& reader, u8 byte) {
    const int digit = GdbHexDigit(byte);
    // A bad digit is counted as zero so the second digit still shifts the same way; the packet
    // then fails as BadChecksum.
    if (digit < 0) reader.CheckValid = false;
    reader.Check = u8((reader.Check << 4) | (digit < 0 ? 0 : digit));
}

GdbInput finishPacket(GdbPacketReader& reader) {
    reader.Phase = GdbPacketReader::State::Idle;
    // A checksum failure takes precedence over an overflow.
    if (!reader.CheckValid || reader.Check != reader.Sum) return GdbInput::BadChecksum;
    return reader.Overflow ? GdbInput::Oversized : GdbInput::Packet;
}

}  // namespace

// Runs at every '$', so each packet starts with an empty body, zero sum and valid check.
void GdbResetReader(GdbPacketReader& reader) {
    reader.Phase = GdbPacketReader::State::Idle;
    reader.Length = 0;
    reader.Overflow = false;
    reader.Sum = 0;
    reader.Check = 0;
    reader.CheckValid = true;
}

GdbInput GdbFeedByte(GdbPacketReader& reader, u8 byte) {
    switch (reader.Phase) {
    case GdbPacketReader::State::Idle: return feedIdle(reader, byte);
    case GdbPacketReader::State::Body: return feedBody(reader, byte);
    case GdbPacketReader::State::Check1:
        feedCheckDigit(reader, byte);
        reader.Phase = GdbPacketReader::State::Check2;
        return GdbInput::None;
    case GdbPacketReader::State::Check2:
        feedCheckDigit(reader, byte);
        return finishPacket(reader);
    }
    return GdbInput::None;
}

// Escaped bytes add both '}' and the XORed byte to the sum: "a#" frames as "$a}", byte 0x03,
// "#e1", since 0x61 + 0x7d + 0x03 = 0xe1.
std::string GdbFramePacket(const std::string& body) {
    std::string out = "$";
    u8 sum = 0;
    for (char c : body) {
        if (needsEscape(c)) {
            out += char(ESCAPE_BYTE);
            sum = u8(sum + ESCAPE_BYTE);
            c = char(u8(c) ^ ESCAPE_XOR);
        }
        out += c;
        sum = u8(sum + u8(c));
    }
    out += '#';
    GdbAppendHexByte(out, sum);
    return out;
}

// Either case is accepted; anything else gives -1.
int GdbHexDigit(u8 c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void GdbAppendHexByte(std::string& out, u8 byte) {
    out += HEX_DIGITS[byte >> 4];
    out += HEX_DIGITS[byte & 0xF];
}

// width bytes, low first: 0x1234 with width 4 gives "34120000".
void GdbAppendHexLe(std::string& out, u64 value, u32 width) {
    for (u32 i = 0; i < width; ++i) GdbAppendHexByte(out, u8(value >> (8 * i)));
}
