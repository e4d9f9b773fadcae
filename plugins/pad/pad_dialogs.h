// The plugin's GTK 3 dialogs: the key map (Config > Input) and the about box.
#pragma once

// Modal; OK applies the map and keeps it in the key file.
void PadConfigureDialog();
void PadAboutDialog();
