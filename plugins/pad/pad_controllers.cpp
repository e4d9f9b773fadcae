#include "plugins/pad/pad_controllers.h"

#include <SDL2/SDL.h>

#include "plugins/pad/pad_buttons.h"

namespace {

// Half deflection of a stick or a trigger counts as pressed.
constexpr Sint16 kAxisThreshold = 16384;

struct ButtonPair {
    SDL_GameControllerButton controller;
    PadButton pad;
};

// Buttons by position: SDL names the bottom face button A, the pad Cross.
const ButtonPair kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PAD_CROSS},
    {SDL_CONTROLLER_BUTTON_B, PAD_CIRCLE},
    {SDL_CONTROLLER_BUTTON_X, PAD_SQUARE},
    {SDL_CONTROLLER_BUTTON_Y, PAD_TRIANGLE},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_SELECT},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_L3},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_R3},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_L1},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_R1},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_RIGHT},
};

struct ControllerState {
    bool started;
    SDL_GameController* current;
};
ControllerState controllers;

void dropDetachedController() {
    if (controllers.current && !SDL_GameControllerGetAttached(controllers.current)) {
        SDL_GameControllerClose(controllers.current);
        controllers.current = nullptr;
    }
}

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
    SDL_GameControllerUpdate();
    dropDetachedController();
    openFirstController();
}

std::uint16_t stickAndTriggerButtons(SDL_GameController* pad) {
    std::uint16_t pressed = 0;
    Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    if (x <= -kAxisThreshold) pressed |= PadButtonBit(PAD_LEFT);
    if (x >= kAxisThreshold) pressed |= PadButtonBit(PAD_RIGHT);
    if (y <= -kAxisThreshold) pressed |= PadButtonBit(PAD_UP);
    if (y >= kAxisThreshold) pressed |= PadButtonBit(PAD_DOWN);
    if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >= kAxisThreshold) {
        pressed |= PadButtonBit(PAD_L2);
    }
    if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >= kAxisThreshold) {
        pressed |= PadButtonBit(PAD_R2);
    }
    return pressed;
}

}  // namespace

bool PadControllersStart() {
    if (controllers.started) return true;
    // The pad keeps working while the focus is on the emulator's own windows.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    controllers.started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return controllers.started;
}

void PadControllersStop() {
    if (!controllers.started) return;
    if (controllers.current) SDL_GameControllerClose(controllers.current);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllers = {};
}

std::uint16_t PadControllersPressed() {
    if (!controllers.started) return 0;
    followHotPlug();
    SDL_GameController* pad = controllers.current;
    if (!pad) return 0;
    std::uint16_t pressed = stickAndTriggerButtons(pad);
    for (const ButtonPair& pair : kButtons) {
        if (SDL_GameControllerGetButton(pad, pair.controller)) pressed |= PadButtonBit(pair.pad);
    }
    return pressed;
}

const char* PadControllerName() {
    if (!controllers.started) return nullptr;
    followHotPlug();
    return controllers.current ? SDL_GameControllerName(controllers.current) : nullptr;
}
