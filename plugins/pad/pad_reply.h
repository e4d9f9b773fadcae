// The digital pad's answer to a poll, read out one byte per PADpoll.
#pragma once

#include <cstdint>

// Digital pad: one 16-bit word of data after the header.
constexpr std::uint8_t PAD_ID_DIGITAL = 0x41;
// Second header byte: the pad acknowledges that data follow.
constexpr std::uint8_t PAD_REPLY_READY = 0x5A;
// What the line reads outside a reply: all bits high.
constexpr std::uint8_t PAD_LINE_IDLE = 0xFF;

// Id, ready byte, then the two button bytes, active low.
void PadReplyStart(std::uint16_t pressedButtons);
// The reply's next byte; PAD_LINE_IDLE once the reply is spent.
std::uint8_t PadReplyNext();
