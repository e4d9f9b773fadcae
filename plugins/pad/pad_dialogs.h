// The plugin's dialogs: the key map (Config > Input) and the about box, shown
// through the platform layer.
#pragma once

#include <cstdint>

// Modal; OK applies the map and keeps it in the key file.
void PadConfigureDialog();
void PadAboutDialog();
// Why the key map dialog refuses a key; null when a button may hold it.
const char* PadKeyRefusal(std::uint32_t virtualKey);
