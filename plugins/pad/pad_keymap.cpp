/*
 * Keeps the keyboard key of each pad button. The global map starts at the button defaults, and
 * PadKeyMapLoad rebuilds it from the key file, taking a stored key only when its entry was found
 * and the key is assignable. PadKeyMapSave writes a map back. Load and save share describe, which
 * points one settings entry per button at a map's key slot, so the store reads into or writes from
 * that map directly. PadKeyMapPressed turns held keys into a button mask.
 */
#include "plugins/pad/pad_keymap.h"

#include "plugins/platform/settings_store.h"
#include "plugins/platform/vk_codes.h"

// Filled with the defaults at static start-up, so the map holds keys even before PADinit loads the
// key file.
PadKeyMap TesselKeyMap = PadKeyMapDefaults();

namespace {

constexpr std::uint32_t kVirtualKeyLimit = 256;

// Tab, held, runs the machine unpaced.
const std::uint32_t kReservedKeys[] = {vk::ESCAPE, vk::F1,   vk::F2,     vk::F3,         vk::F6, vk::F7,
                                       vk::F8,     vk::TAB, vk::HOME, vk::INSERT, vk::DELETE_KEY};

// Each entry points into map, so map must outlive any use of the entries; found starts false for
// the store to set.
void describe(PadKeyMap& map, SettingsEntry (&entries)[PAD_BUTTON_COUNT]) {
    for (int button = 0; button < PAD_BUTTON_COUNT; ++button) {
        entries[button] = {PadButtonName(button), &map.key[button], false};
    }
}

}  // namespace

PadKeyMap PadKeyMapDefaults() {
    PadKeyMap map{};
    for (int button = 0; button < PAD_BUTTON_COUNT; ++button) map.key[button] = PadButtonDefaultKey(button);
    return map;
}

bool PadKeyIsReserved(std::uint32_t virtualKey) {
    for (std::uint32_t reserved : kReservedKeys) {
        if (virtualKey == reserved) return true;
    }
    return false;
}

bool PadKeyIsAssignable(std::uint32_t virtualKey) {
    return virtualKey != 0 && virtualKey < kVirtualKeyLimit && !PadKeyIsReserved(virtualKey);
}

PadKeyMap PadKeyMapLoad() {
    PadKeyMap stored = PadKeyMapDefaults();
    SettingsEntry entries[PAD_BUTTON_COUNT];
    describe(stored, entries);
    SettingsStoreRead(PAD_KEY_FILE, PAD_KEY_GROUP, entries, PAD_BUTTON_COUNT);
    PadKeyMap map = PadKeyMapDefaults();
    for (int button = 0; button < PAD_BUTTON_COUNT; ++button) {
        if (entries[button].found && PadKeyIsAssignable(stored.key[button])) map.key[button] = stored.key[button];
    }
    return map;
}

bool PadKeyMapSave(const PadKeyMap& map) {
    PadKeyMap copy = map;
    SettingsEntry entries[PAD_BUTTON_COUNT];
    describe(copy, entries);
    return SettingsStoreWrite(PAD_KEY_FILE, PAD_KEY_GROUP, entries, PAD_BUTTON_COUNT);
}

std::uint16_t PadKeyMapPressed(const PadKeyMap& map, const KeyWindow* window) {
    if (!window) return 0;
    std::uint16_t pressed = 0;
    for (int button = 0; button < PAD_BUTTON_COUNT; ++button) {
        if (KeyWindowIsDown(window, map.key[button])) pressed |= PadButtonBit(button);
    }
    return pressed;
}
