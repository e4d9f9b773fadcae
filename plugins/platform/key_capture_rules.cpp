// The key-capture dialog's rules, apart from its widgets.
#include <cstdio>

#include "plugins/platform/key_capture_dialog.h"
#include "plugins/platform/vk_codes.h"

// Uses VirtualKeyName when it gives a non-empty name; otherwise hex, so an unnamed code 7 shows
// "0x07". snprintf truncates to size.
void KeyCaptionText(std::uint32_t virtualKey, char* text, std::size_t size) {
    const char* name = VirtualKeyName(virtualKey);
    if (name && name[0]) {
        std::snprintf(text, size, "%s", name);
    } else {
        std::snprintf(text, size, "0x%02X", unsigned(virtualKey));
    }
}

const char* KeyCaptureTake(const KeyCaptureDialog& dialog, int row, std::uint32_t virtualKey) {
    if (row < 0 || row >= dialog.count) return "";
    // The refusal check comes before the write, so a refused key leaves keys[row] unchanged and
    // its reason goes to the status line.
    const char* refused = dialog.refusal ? dialog.refusal(virtualKey) : nullptr;
    if (refused) return refused;
    dialog.keys[row] = virtualKey;
    return "";
}
