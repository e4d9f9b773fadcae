// Controller inputs mapped to the pad's buttons.
#include "plugins/pad/pad_controllers.h"

#include "plugins/pad/pad_buttons.h"
#include "plugins/platform/game_controller.h"

namespace {

struct InputButton {
    ControllerInput input;
    PadButton pad;
};

// By position: the bottom face button is Cross, as on the console's pad; the
// left stick doubles the direction buttons and the triggers are L2 and R2.
const InputButton kInputs[] = {
    {CONTROLLER_FACE_DOWN, PAD_CROSS},
    {CONTROLLER_FACE_RIGHT, PAD_CIRCLE},
    {CONTROLLER_FACE_LEFT, PAD_SQUARE},
    {CONTROLLER_FACE_UP, PAD_TRIANGLE},
    {CONTROLLER_BACK, PAD_SELECT},
    {CONTROLLER_START, PAD_START},
    {CONTROLLER_LEFT_STICK_PRESS, PAD_L3},
    {CONTROLLER_RIGHT_STICK_PRESS, PAD_R3},
    {CONTROLLER_LEFT_SHOULDER, PAD_L1},
    {CONTROLLER_RIGHT_SHOULDER, PAD_R1},
    {CONTROLLER_LEFT_TRIGGER, PAD_L2},
    {CONTROLLER_RIGHT_TRIGGER, PAD_R2},
    {CONTROLLER_DPAD_UP, PAD_UP},
    {CONTROLLER_DPAD_DOWN, PAD_DOWN},
    {CONTROLLER_DPAD_LEFT, PAD_LEFT},
    {CONTROLLER_DPAD_RIGHT, PAD_RIGHT},
    {CONTROLLER_STICK_UP, PAD_UP},
    {CONTROLLER_STICK_DOWN, PAD_DOWN},
    {CONTROLLER_STICK_LEFT, PAD_LEFT},
    {CONTROLLER_STICK_RIGHT, PAD_RIGHT},
};

}  // namespace

bool PadControllersStart() { return ControllerReaderStart(); }

void PadControllersStop() { ControllerReaderStop(); }

std::uint16_t PadControllersPressed() { return PadButtonsFromController(ControllerReaderHeld()); }

const char* PadControllerName() { return ControllerReaderName(); }

std::uint16_t PadButtonsFromController(std::uint32_t heldInputs) {
    std::uint16_t pressed = 0;
    for (const InputButton& pair : kInputs) {
        if (heldInputs & ControllerInputBit(pair.input)) pressed |= PadButtonBit(pair.pad);
    }
    return pressed;
}
