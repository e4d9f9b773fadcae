// Framing of the debugger's remote serial protocol: packets in "$data#ck"
// form, checksums, acknowledgements, the interrupt byte, and reply encoding.
#pragma once

#include <string>

#include "base/types.h"

// Longest packet body accepted or sent (announced to the debugger as
// PacketSize). The register file (90 registers of 8 bytes, hex) needs 1440.
constexpr u32 GDB_MAX_PACKET = 4096;

// What one byte from the debugger completed.
enum class GdbInput : u8 {
    None,       // nothing yet
    Packet,     // a packet with a good checksum: body in GdbPacketReader::Body
    Oversized,  // a good checksum but a body longer than GDB_MAX_PACKET
    BadChecksum,
    Interrupt,  // the 0x03 byte outside a packet: stop the running program
    Ack,        // '+'
    Nack,       // '-': resend the last reply
};

struct GdbPacketReader {
    enum class State : u8 { Idle, Body, Check1, Check2 } Phase = State::Idle;
    u32 Length = 0;      // bytes in Body
    bool Overflow = false;
    u8 Sum = 0;          // running checksum of the body
    u8 Check = 0;        // checksum digits read so far
    bool CheckValid = true;
    u8 Body[GDB_MAX_PACKET];  // last, so that an overrun would leave the record
};

void GdbResetReader(GdbPacketReader& reader);
// Feeds one byte; returns what it completed.
GdbInput GdbFeedByte(GdbPacketReader& reader, u8 byte);

// "$body#ck", escaping the bytes the framing reserves ('$', '#', '}', '*').
std::string GdbFramePacket(const std::string& body);

// Hex helpers shared by the command handlers.
int GdbHexDigit(u8 c);
void GdbAppendHexByte(std::string& out, u8 byte);
// Little-endian bytes of a value of the given width, as hex.
void GdbAppendHexLe(std::string& out, u64 value, u32 width);
