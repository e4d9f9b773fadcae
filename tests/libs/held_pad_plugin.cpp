// A stand-in input plugin for end-to-end runs of the real emulator: a
// digital pad whose buttons are held as ZORVAN_TEST_HELD_BUTTONS says (the
// 16-bit button word, active high; nothing held when it is unset).
#include <cstdint>
#include <cstdlib>

#include "plugins/pad_entries.h"

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::uint8_t kDigitalPadId = 0x41;
constexpr std::uint8_t kDataFollows = 0x5A;

struct HeldPad {
    std::uint8_t reply[4];
    int next;
};
HeldPad pad;

// The reply after the start of a poll: id, marker, then the buttons, active low.
void prepareReply() {
    const char* text = std::getenv("ZORVAN_TEST_HELD_BUTTONS");
    unsigned long held = text ? std::strtoul(text, nullptr, 0) & 0xFFFF : 0;
    pad.reply[0] = kDigitalPadId;
    pad.reply[1] = kDataFollows;
    pad.reply[2] = std::uint8_t(~held);
    pad.reply[3] = std::uint8_t(~held >> 8);
    pad.next = 0;
}

}  // namespace

TEST_EXPORT std::uint32_t PS2EgetLibType() { return 0x02; }
TEST_EXPORT std::uint32_t PS2EgetLibVersion() { return 0x00010000; }
TEST_EXPORT const char* PS2EgetLibName() { return "Held Pad"; }
TEST_EXPORT std::int32_t PADinit(std::uint32_t) { return 0; }
TEST_EXPORT std::int32_t PADopen(void*) { return 0; }
TEST_EXPORT void PADclose() {}
TEST_EXPORT void PADshutdown() {}
TEST_EXPORT keyEvent* PADkeyEvent() { return nullptr; }
TEST_EXPORT std::uint8_t PADstartPoll(int) {
    prepareReply();
    return 0xFF;
}
TEST_EXPORT std::uint8_t PADpoll(std::uint8_t) { return pad.next < 4 ? pad.reply[pad.next++] : 0xFF; }
TEST_EXPORT std::uint32_t PADquery() { return 1; }
TEST_EXPORT void PADconfigure() {}
TEST_EXPORT std::int32_t PADtest() { return 0; }
TEST_EXPORT void PADabout() {}
