// The two pad services the kernel answers itself (PadMan1 and XPadMan1), the
// pad read through the input plugin, and the pad areas they write.
#pragma once

#include "base/types.h"
#include "plugins/pad_entries.h"

// What the pad read needs of the input plugin; null entries skip the read.
struct PadInputEntries {
    PADstartPollFn StartPoll;
    PADpollFn Poll;
};
extern PadInputEntries PadInput;

constexpr u32 PAD_PORTS = 2;

// Remote calls to the services, with guest addresses of the send data and the
// receive buffer (the two zero arguments are the unused sizes).
void RPC_8000010f_PadMan1(u32 function, u32 send, u32 unused1, u32 receive, u32 unused2);
void RPC_80000100_XPadMan1(u32 function, u32 send, u32 unused1, u32 receive, u32 unused2);

// Reads one controller from the input plugin into the pad data of the port
// (1-based); nothing when the port was never opened.
void PadReadStatus(int port);

// Layout of the pad areas.
constexpr u32 PADMAN_DATA = 0x08;          // pad data inside the PadMan1 state area
constexpr u32 PADMAN_STATE = 0x04;         // state byte, 6 = stable
constexpr u32 PADMAN_FRAME = 0x28;         // word set to 0x20 at open
constexpr u32 PADMAN_STATE_BYTES = 0x2C;
constexpr u32 XPADMAN_DATA = 0x00;
constexpr u32 XPADMAN_AREA_WORD = 0x58;    // cleared at open, in both areas
constexpr u32 XPADMAN_FRAME = 0x60;
constexpr u32 XPADMAN_STATE = 0x70;
constexpr u32 XPADMAN_STATE_BYTES = 0x74;
constexpr u32 XPADMAN_SECOND_BYTES = 0x5C;
constexpr u32 PAD_SECOND_BYTES = 0x04;      // PadMan1's second area: one word
constexpr u8 PAD_STATE_STABLE = 6;
// Pad data: +0 status, +2/+3 button bytes (active low), +5 the adjusted byte.
constexpr u32 PAD_DATA_BUTTONS = 2;
constexpr u32 PAD_DATA_ADJUST = 5;
constexpr u32 PAD_DATA_BYTES = 6;
constexpr u8 PAD_RELEASED = 0xFF;           // every button up
constexpr u32 PAD_FRAME_VALUE = 0x20;

// Helpers the two services and the pad read share (pad_areas.cpp).
bool PadAreaFits(u32 guestAddress, u32 bytes);
void PadWriteByte(u32 guestAddress, u8 value);
u8 PadReadByte(u32 guestAddress);
void PadWriteWord(u32 guestAddress, u32 value);
u32 PadReadWord(u32 guestAddress);
// Open commands: a port beyond the bookkeeping, or send data or pad areas
// that would run past the end of main RAM, are refused with a log line (the
// service then answers 0 instead of 1).
bool PadOpenAllowed(const char* service, u32 send, u32 sendBytes, u32 port);
bool PadAreasFit(const char* service, u32 state, u32 stateBytes, u32 second, u32 secondBytes);
// Pad data as an open leaves it: status 0, no button pressed.
void PadResetData(u32 data);
// Word n of the send data.
inline u32 PadSendWord(u32 send, u32 n) { return PadReadWord(send + 4 * n); }
