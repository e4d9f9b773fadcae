// Whether a desktop is there to show a window or a dialog on: the one check
// every plugin asks before it opens a dialog, a chooser or a message box.
#pragma once

// False under SDL's offscreen and dummy video drivers (headless runs and the
// tests choose them) and where no X or Wayland display is named: there a
// dialog would only fail or, worse, wait for a click that never comes.
bool DesktopPresent();
