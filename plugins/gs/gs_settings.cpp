/*
 * Reads and writes the plugin settings through a table that pairs each key with a member pointer
 * and an accepted range. GsReadSettings starts from the defaults and lets the store fill them in.
 * It then resets any out-of-range value to its default and replaces GsSettings, saving the result
 * when the store reports no file. GsSaveSettings writes GsSettings in table order.
 */
#include "plugins/gs/gs_settings.h"

#include "plugins/platform/settings_store.h"

GsPluginSettings GsSettings = GsDefaultSettings();

namespace {

constexpr int kSettingCount = 16;

// Largest window side accepted from the file: bounds the window and the
// snapshot buffer a garbage value could ask for.
constexpr u32 kMaxModeSide = 8192;

struct SettingRule {
    const char* name;
    u32 GsPluginSettings::*field;
    u32 smallest, largest;  // accepted range; anything else takes the default
};

const SettingRule kRules[kSettingCount] = {
    {"modeWidth", &GsPluginSettings::modeWidth, 1, kMaxModeSide},
    {"modeHeight", &GsPluginSettings::modeHeight, 1, kMaxModeSide},
    {"modeBpp", &GsPluginSettings::modeBpp, 8, 32},
    {"fullscreen", &GsPluginSettings::fullscreen, 0, 1},
    {"log", &GsPluginSettings::log, 0, 1},
    {"fps", &GsPluginSettings::fps, 0, 1},
    {"fbfix", &GsPluginSettings::fbfix, 0, 1},
    {"frameskip", &GsPluginSettings::frameskip, 0, 1},
    {"stretch", &GsPluginSettings::stretch, 0, 1},
    {"wireframe", &GsPluginSettings::wireframe, 0, 1},
    {"blending", &GsPluginSettings::blending, 0, 1},
    {"aai", &GsPluginSettings::aai, 0, 1},
    {"fpslimit", &GsPluginSettings::fpslimit, 0, 1},
    {"fpsskip", &GsPluginSettings::fpsskip, 0, 1},
    // A rate of 0 would divide by zero in the frame period.
    {"FrameRate", &GsPluginSettings::FrameRate, 1, 1000},
    {"FrameLimit", &GsPluginSettings::FrameLimit, 1, 2},
};

}  // namespace

GsPluginSettings GsDefaultSettings() {
    // Values follow the member order: stretch and blending 1, FrameRate 200, FrameLimit 2.
    return GsPluginSettings{640, 480, 32, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 200, 2};
}

void GsReadSettings() {
    GsPluginSettings read = GsDefaultSettings();
    SettingsEntry entries[kSettingCount];
    // Entries point into the local copy, so a partial read never touches GsSettings.
    for (int i = 0; i < kSettingCount; ++i) entries[i] = {kRules[i].name, &(read.*kRules[i].field), false};
    bool fileThere = SettingsStoreRead(GS_SETTINGS_FILE, GS_SETTINGS_GROUP, entries, kSettingCount);
    const GsPluginSettings defaults = GsDefaultSettings();
    for (const SettingRule& rule : kRules) {
        u32 value = read.*rule.field;
        // For example, a stored FrameRate of 0 is below 1 and becomes 200, and a modeBpp of 64
        // becomes 32.
        if (value < rule.smallest || value > rule.largest) read.*rule.field = defaults.*rule.field;
    }
    // Assigned only after every value is checked, so GsSettings never holds an out-of-range value.
    GsSettings = read;
    if (!fileThere) GsSaveSettings();
}

bool GsSaveSettings() {
    SettingsEntry entries[kSettingCount];
    for (int i = 0; i < kSettingCount; ++i) entries[i] = {kRules[i].name, &(GsSettings.*kRules[i].field), true};
    return SettingsStoreWrite(GS_SETTINGS_FILE, GS_SETTINGS_GROUP, entries, kSettingCount);
}
