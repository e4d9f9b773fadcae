// The plugin's dialogs: settings (GSconfigure) and About, shown through the
// platform layer.
#pragma once

void GsConfigure();
void GsAbout();
