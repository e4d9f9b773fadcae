// The key map dialog and the about box: their texts, the keys they allow and
// what becomes of the answer; the platform layer draws them.
#include "plugins/pad/pad_dialogs.h"

#include <cstdio>
#include <string>

#include "plugins/pad/pad_controllers.h"
#include "plugins/pad/pad_keymap.h"
#include "plugins/pad/pad_plugin_info.h"
#include "plugins/platform/key_capture_dialog.h"
#include "plugins/platform/message_dialog.h"
#include "plugins/platform/settings_store.h"

namespace {

// Two columns of eight: directions and Select/Start left, the rest right.
constexpr int kRowsPerColumn = 8;

// The Reset role pairs with defaultKeys, which the dialog is also given.
const DialogButton kButtons[] = {
    {"&Defaults", DialogButtonRole::Reset},
    {"&Cancel", DialogButtonRole::Cancel},
    {"&OK", DialogButtonRole::Accept},
};

// Fills the dialog's key array, PAD_BUTTON_COUNT entries, from PadKeyMapDefaults, without touching
// the live TesselKeyMap.
void defaultKeys(std::uint32_t* keys) {
    PadKeyMap defaults = PadKeyMapDefaults();
    for (int button = 0; button < PAD_BUTTON_COUNT; ++button) keys[button] = defaults.key[button];
}

std::string controllerLine() {
    const char* name = PadControllerName();
    // PadControllerName returns null when no controller is attached, and that case reads "none
    // attached".
    return std::string("Game controller: ") + (name ? name : "none attached");
}

void reportSaveFailure() {
    char* path = SettingsStorePath(PAD_KEY_FILE);
    // The path is copied into text before it is freed, so the message does not depend on the freed
    // buffer.
    std::string text = std::string("The key map is in use but could not be kept in ") + path + ".";
    SettingsStoreFreePath(path);
    ShowMessageDialog(MessageKind::Warning, nullptr, text.c_str(), DialogParent::None);
}

}  // namespace

// Returning null accepts the key. A reserved key gets its own message, and any other refused key
// gets the generic one.
const char* PadKeyRefusal(std::uint32_t virtualKey) {
    if (PadKeyIsAssignable(virtualKey)) return nullptr;
    if (PadKeyIsReserved(virtualKey)) return "That key is taken by the emulator.";
    return "That key cannot be used.";
}

void PadConfigureDialog() {
    const char* names[PAD_BUTTON_COUNT];
    for (int button = 0; button < PAD_BUTTON_COUNT; ++button) names[button] = PadButtonName(button);
    // The dialog edits a copy, writing into map.key. Only an accepted answer replaces
    // TesselKeyMap, so cancelling leaves the keys in use unchanged.
    PadKeyMap map = TesselKeyMap;
    const std::string footer = controllerLine();
    const KeyCaptureDialog dialog{TESSEL_LIB_NAME,
                                  "Click a button, then press the key that holds it.",
                                  names,
                                  map.key,
                                  PAD_BUTTON_COUNT,
                                  kRowsPerColumn,
                                  footer.c_str(),
                                  kButtons,
                                  int(sizeof kButtons / sizeof kButtons[0]),
                                  PadKeyRefusal,
                                  defaultKeys};
    if (RunKeyCaptureDialog(dialog) != DialogOutcome::Accepted) return;
    TesselKeyMap = map;
    // The new map stays in use even when saving fails, and the user is only warned.
    if (!PadKeyMapSave(TesselKeyMap)) reportSaveFailure();
}

void PadAboutDialog() {
    char text[256];
    // snprintf cuts the text to fit the 256 bytes of text.
    std::snprintf(text, sizeof text,
                  "%s %d.%d\n\nThe console's digital pad, played on the keyboard of the video window or on a game "
                  "controller.",
                  TESSEL_LIB_NAME, TESSEL_VERSION_MAJOR, TESSEL_VERSION_MINOR);
    ShowMessageDialog(MessageKind::Information, nullptr, text, DialogParent::None);
}
