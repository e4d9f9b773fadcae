/*
 * Builds the four-byte poll reply when a poll starts and hands it out byte by byte; position
 * starts at the end, so reads before any poll give PAD_LINE_IDLE.
 */
#include "plugins/pad/pad_reply.h"

namespace {

constexpr int kReplyLength = 4;

struct PadReply {
    std::uint8_t bytes[kReplyLength];
    int position;
};
PadReply reply = {{}, kReplyLength};

}  // namespace

void PadReplyStart(std::uint16_t pressedButtons) {
    std::uint16_t released = std::uint16_t(~pressedButtons);
    reply = {{PAD_ID_DIGITAL, PAD_REPLY_READY, std::uint8_t(released & 0xFF), std::uint8_t(released >> 8)}, 0};
}

std::uint8_t PadReplyNext() {
    if (reply.position >= kReplyLength) return PAD_LINE_IDLE;
    return reply.bytes[reply.position++];
}
