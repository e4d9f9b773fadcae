// The plugin's GTK 3 dialogs: settings (GSconfigure) and About.
#pragma once

void GsConfigure();
void GsAbout();
