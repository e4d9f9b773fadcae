#include "plugins/pad/pad_buttons.h"

#include "plugins/platform/vk_codes.h"

namespace {

struct ButtonInfo {
    const char* name;
    std::uint32_t defaultKey;
};

// Direction keys on the arrows, the face buttons on the bottom-left letters,
// the shoulders above them; none of the keys the emulator takes for itself.
const ButtonInfo kButtons[PAD_BUTTON_COUNT] = {
    {"Select", vk::BACK},          {"L3", vk::KEY_A + ('V' - 'A')},     {"R3", vk::KEY_A + ('B' - 'A')},
    {"Start", vk::RETURN},         {"Up", vk::UP},                      {"Right", vk::RIGHT},
    {"Down", vk::DOWN},            {"Left", vk::LEFT},                  {"L2", vk::KEY_0 + 1},
    {"R2", vk::KEY_0 + 3},         {"L1", vk::KEY_A + ('Q' - 'A')},     {"R1", vk::KEY_A + ('E' - 'A')},
    {"Triangle", vk::KEY_A + ('S' - 'A')}, {"Circle", vk::KEY_A + ('C' - 'A')}, {"Cross", vk::KEY_A + ('X' - 'A')},
    {"Square", vk::KEY_A + ('Z' - 'A')},
};

}  // namespace

const char* PadButtonName(int button) {
    if (button < 0 || button >= PAD_BUTTON_COUNT) return "";
    return kButtons[button].name;
}

std::uint32_t PadButtonDefaultKey(int button) {
    if (button < 0 || button >= PAD_BUTTON_COUNT) return 0;
    return kButtons[button].defaultKey;
}
