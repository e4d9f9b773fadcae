// Controller inputs as the pad's buttons, and the key map dialog's refusals.
#include <gtest/gtest.h>

#include <cstdint>

#include "plugins/pad/pad_buttons.h"
#include "plugins/pad/pad_controllers.h"
#include "plugins/pad/pad_dialogs.h"
#include "plugins/platform/game_controller.h"
#include "plugins/platform/vk_codes.h"

// Pairs each controller input with the one pad button it holds; the face buttons go by position,
// so the bottom one is Cross, and stick and d-pad directions share Up, Down, Left and Right.
TEST(PadControllerMap, EachInputHoldsItsButton) {
    struct Case {
        ControllerInput input;
        PadButton button;
    };
    const Case cases[] = {
        {CONTROLLER_FACE_DOWN, PAD_CROSS},       {CONTROLLER_FACE_RIGHT, PAD_CIRCLE},
        {CONTROLLER_FACE_LEFT, PAD_SQUARE},      {CONTROLLER_FACE_UP, PAD_TRIANGLE},
        {CONTROLLER_BACK, PAD_SELECT},           {CONTROLLER_START, PAD_START},
        {CONTROLLER_LEFT_STICK_PRESS, PAD_L3},   {CONTROLLER_RIGHT_STICK_PRESS, PAD_R3},
        {CONTROLLER_LEFT_SHOULDER, PAD_L1},      {CONTROLLER_RIGHT_SHOULDER, PAD_R1},
        {CONTROLLER_LEFT_TRIGGER, PAD_L2},       {CONTROLLER_RIGHT_TRIGGER, PAD_R2},
        {CONTROLLER_DPAD_UP, PAD_UP},            {CONTROLLER_DPAD_DOWN, PAD_DOWN},
        {CONTROLLER_DPAD_LEFT, PAD_LEFT},        {CONTROLLER_DPAD_RIGHT, PAD_RIGHT},
        {CONTROLLER_STICK_UP, PAD_UP},           {CONTROLLER_STICK_DOWN, PAD_DOWN},
        {CONTROLLER_STICK_LEFT, PAD_LEFT},       {CONTROLLER_STICK_RIGHT, PAD_RIGHT},
    };
    // Only the count is checked: an input added to ControllerInput without a case stops the build,
    // though a repeated input would still pass.
    static_assert(sizeof cases / sizeof cases[0] == CONTROLLER_INPUT_COUNT, "every input has a case");
    for (const Case& c : cases) {
        // Each input's bit alone must give exactly one button bit, so no input presses two
        // buttons.
        EXPECT_EQ(PadButtonsFromController(ControllerInputBit(c.input)), PadButtonBit(c.button))
            << PadButtonName(c.button);
    }
}

TEST(PadControllerMap, InputsCombineAndNothingHeldIsNoButton) {
    // Stick left and d-pad left both land on the one Left bit, so held inputs combine by OR rather
    // than adding.
    EXPECT_EQ(PadButtonsFromController(0), 0);
    const std::uint32_t held = ControllerInputBit(CONTROLLER_FACE_DOWN) | ControllerInputBit(CONTROLLER_STICK_LEFT) |
                               ControllerInputBit(CONTROLLER_DPAD_LEFT) | ControllerInputBit(CONTROLLER_RIGHT_TRIGGER);
    EXPECT_EQ(PadButtonsFromController(held),
              PadButtonBit(PAD_CROSS) | PadButtonBit(PAD_LEFT) | PadButtonBit(PAD_R2));
    EXPECT_EQ(PadButtonsFromController(0xFFFFFFFFu), 0xFFFF) << "every button, and bits beyond the inputs ignored";
}

TEST(PadKeyMapDialog, RefusesReservedAndUnusableKeys) {
    struct Case {
        std::uint32_t key;
        const char* refusal;  // null: a button may hold it
    };
    // Each reserved key in the key map's list gets the emulator message; 0 and 256, outside the
    // codes a button may hold, get the other; F4 and OEM_102, unreserved, pass.
    const Case cases[] = {
        {vk::KEY_A, nullptr},     {vk::SPACE, nullptr},     {vk::F1 + 3, nullptr},  // F4
        {vk::OEM_102, nullptr},   {vk::ESCAPE, "That key is taken by the emulator."},
        {vk::F1, "That key is taken by the emulator."},     {vk::F2, "That key is taken by the emulator."},
        {vk::F3, "That key is taken by the emulator."},
        {vk::F6, "That key is taken by the emulator."},     {vk::F7, "That key is taken by the emulator."},
        {vk::F8, "That key is taken by the emulator."},     {vk::TAB, "That key is taken by the emulator."},
        {vk::HOME, "That key is taken by the emulator."},
        {vk::INSERT, "That key is taken by the emulator."}, {vk::DELETE_KEY, "That key is taken by the emulator."},
        {0, "That key cannot be used."}, {256, "That key cannot be used."},
    };
    for (const Case& c : cases) {
        const char* refusal = PadKeyRefusal(c.key);
        // A null expected value is checked by pointer, since that case means no refusal at all.
        if (c.refusal) {
            EXPECT_STREQ(refusal, c.refusal) << c.key;
        } else {
            EXPECT_EQ(refusal, nullptr) << c.key;
        }
    }
}
