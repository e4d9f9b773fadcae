// Game controllers through SDL2's game-controller layer.
#include "plugins/platform/game_controller.h"

#include <SDL2/SDL.h>

namespace {

// Half deflection of a stick or a trigger counts as held.
constexpr Sint16 kAxisThreshold = 16384;

// One row of kButtons: an SDL button and the position-named input it sets.
struct ButtonInput {
    SDL_GameControllerButton button;
    ControllerInput input;
};

// SDL names the face buttons by position too: A is the bottom one.
const ButtonInput kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, CONTROLLER_FACE_DOWN},
    {SDL_CONTROLLER_BUTTON_B, CONTROLLER_FACE_RIGHT},
    {SDL_CONTROLLER_BUTTON_X, CONTROLLER_FACE_LEFT},
    {SDL_CONTROLLER_BUTTON_Y, CONTROLLER_FACE_UP},
    {SDL_CONTROLLER_BUTTON_BACK, CONTROLLER_BACK},
    {SDL_CONTROLLER_BUTTON_START, CONTROLLER_START},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, CONTROLLER_LEFT_STICK_PRESS},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, CONTROLLER_RIGHT_STICK_PRESS},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, CONTROLLER_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, CONTROLLER_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, CONTROLLER_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, CONTROLLER_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, CONTROLLER_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, CONTROLLER_DPAD_RIGHT},
};

// State shared by every reader call: started records that the subsystem came up, and current is
// the one open controller or null.
struct ControllerState {
    bool started;
    SDL_GameController* current;
};
// File-scope and zero-initialised, so the reader begins stopped with no controller open.
ControllerState controllers;

// A controller that was pulled out stays open until it is noticed here. Closing it frees the slot
// so openFirstController can pick another one in the same call.
void dropDetachedController() {
    if (controllers.current && !SDL_GameControllerGetAttached(controllers.current)) {
        SDL_GameControllerClose(controllers.current);
        controllers.current = nullptr;
    }
}

// Keeps the current controller while it is attached. Otherwise it opens the lowest-indexed device
// SDL recognises as a game controller, moving on if an open fails. Joysticks without a controller
// mapping are skipped.
void openFirstController() {
    if (controllers.current) return;
    int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (!SDL_IsGameController(index)) continue;
        controllers.current = SDL_GameControllerOpen(index);
        if (controllers.current) return;
    }
}

// SDL notices new and removed devices while it updates the joysticks.
void followHotPlug() {
    // The update comes first so the attached status is fresh, and the drop comes before the open
    // so a replacement is found at once.
    SDL_GameControllerUpdate();
    dropDetachedController();
    openFirstController();
}

// Stick axes run from -32768 to 32767, with negative meaning left or up. For example, x = -20000
// sets STICK_LEFT and x = 10000 sets nothing. Triggers only rise from 0, so only the upper side is
// checked.
std::uint32_t axisInputs(SDL_GameController* pad) {
    std::uint32_t held = 0;
    Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    if (x <= -kAxisThreshold) held |= ControllerInputBit(CONTROLLER_STICK_LEFT);
    if (x >= kAxisThreshold) held |= ControllerInputBit(CONTROLLER_STICK_RIGHT);
    if (y <= -kAxisThreshold) held |= ControllerInputBit(CONTROLLER_STICK_UP);
    if (y >= kAxisThreshold) held |= ControllerInputBit(CONTROLLER_STICK_DOWN);
    if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >= kAxisThreshold) {
        held |= ControllerInputBit(CONTROLLER_LEFT_TRIGGER);
    }
    if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >= kAxisThreshold) {
        held |= ControllerInputBit(CONTROLLER_RIGHT_TRIGGER);
    }
    return held;
}

}  // namespace

bool ControllerReaderStart() {
    // Later calls return true without starting again. A failed start leaves started false, so a
    // later call tries again.
    if (controllers.started) return true;
    // The pad keeps working while the focus is on the emulator's own windows.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    controllers.started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return controllers.started;
}

void ControllerReaderStop() {
    if (!controllers.started) return;
    // The open controller is closed before the subsystem quits. Clearing controllers afterwards
    // lets ControllerReaderStart run again.
    if (controllers.current) SDL_GameControllerClose(controllers.current);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllers = {};
}

std::uint32_t ControllerReaderHeld() {
    if (!controllers.started) return 0;
    // Each read polls hot-plug and the device directly, with no event queue. For example, the
    // bottom face button plus the left stick held left give
    // ControllerInputBit(CONTROLLER_FACE_DOWN) | ControllerInputBit(CONTROLLER_STICK_LEFT).
    followHotPlug();
    SDL_GameController* pad = controllers.current;
    if (!pad) return 0;
    std::uint32_t held = axisInputs(pad);
    for (const ButtonInput& pair : kButtons) {
        if (SDL_GameControllerGetButton(pad, pair.button)) held |= ControllerInputBit(pair.input);
    }
    return held;
}

const char* ControllerReaderName() {
    if (!controllers.started) return nullptr;
    followHotPlug();
    // The name string belongs to SDL and is not freed here.
    return controllers.current ? SDL_GameControllerName(controllers.current) : nullptr;
}
