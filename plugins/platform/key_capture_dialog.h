// A modal dialog that assigns keyboard keys: one button per name shows its
// key; clicking it and pressing a key assigns that key when the caller allows
// it. Keys travel as Windows virtual-key codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/platform/dialog_fields.h"

struct KeyCaptureDialog {
    const char* title;
    const char* intro;         // the line above the keys
    const char* const* names;  // one row per name; also the widget name of its key button
    std::uint32_t* keys;       // one virtual-key code per name, edited in place
    int count;
    int rowsPerColumn;         // rows beyond this start a further column
    const char* footer;        // a line below the keys; null: none
    const DialogButton* buttons;  // Accept, Cancel and Reset roles as in a settings dialog
    int buttonCount;
    // Why a key may not be assigned, shown under the keys; null when it may.
    const char* (*refusal)(std::uint32_t virtualKey);
    // The Reset button: fills every key with its default.
    void (*reset)(std::uint32_t* keys);
};

// The text the dialog prints while no key is awaited.
constexpr const char* KEY_CAPTURE_WAITING = "Press a key...";

// Shows the dialog until Accept, Cancel or the close box. The keys are
// edited in place either way: the caller works on a copy and keeps it only
// when the dialog is Accepted.
DialogOutcome RunKeyCaptureDialog(const KeyCaptureDialog& dialog);

// The caption of a key button: the key's name, or its code as "0x%02X".
void KeyCaptionText(std::uint32_t virtualKey, char* text, std::size_t size);
// A key pressed while row waits: assigns it unless refused. Returns the line
// to show under the keys ("" after an assignment). A row outside the dialog
// assigns nothing.
const char* KeyCaptureTake(const KeyCaptureDialog& dialog, int row, std::uint32_t virtualKey);
