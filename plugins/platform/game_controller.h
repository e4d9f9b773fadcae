// Game controllers read as state: the first attached controller is the one
// read. Controllers may come and go at any time; each read notices it. The
// event queue is left to the GS plugin's pump.
#pragma once

#include <cstdint>

// The inputs of a game controller, by position: the face buttons by where
// they sit, since makers print different letters and shapes on them. Sticks
// and triggers count as held past half their travel.
enum ControllerInput : int {
    CONTROLLER_FACE_DOWN, CONTROLLER_FACE_RIGHT, CONTROLLER_FACE_LEFT, CONTROLLER_FACE_UP,
    CONTROLLER_BACK, CONTROLLER_START, CONTROLLER_LEFT_STICK_PRESS, CONTROLLER_RIGHT_STICK_PRESS,
    CONTROLLER_LEFT_SHOULDER, CONTROLLER_RIGHT_SHOULDER, CONTROLLER_LEFT_TRIGGER, CONTROLLER_RIGHT_TRIGGER,
    CONTROLLER_DPAD_UP, CONTROLLER_DPAD_DOWN, CONTROLLER_DPAD_LEFT, CONTROLLER_DPAD_RIGHT,
    CONTROLLER_STICK_UP, CONTROLLER_STICK_DOWN, CONTROLLER_STICK_LEFT, CONTROLLER_STICK_RIGHT,
    CONTROLLER_INPUT_COUNT
};

constexpr std::uint32_t ControllerInputBit(int input) { return std::uint32_t(1u) << input; }

// Starts controller support (false when it is unavailable: the keyboard
// still works). Later calls only report that it runs.
bool ControllerReaderStart();
void ControllerReaderStop();
// The inputs held on the current controller, as a mask of ControllerInputBit;
// none without a controller.
std::uint32_t ControllerReaderHeld();
// The current controller's name, or null when none is attached.
const char* ControllerReaderName();
