/*
 * Holds the global GsPlugin record; an fbfix of 0 means speed mode.
 */
#include "plugins/gs/gs_plugin.h"

#include "plugins/gs/gs_settings.h"

GsPluginState GsPlugin = {nullptr, nullptr, false, false, false, false, 1.0f, 1.0f, 0};

bool GsSpeedMode() { return GsSettings.fbfix == 0; }
