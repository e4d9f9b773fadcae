// The settings key file and the settings dialog's rules.
#include <glib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "gs_test_support.h"
#include "plugins/gs/gs_config_rules.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/platform/settings_store.h"

using namespace gs_test;

namespace {

// Copies the path from SettingsStorePath into a std::string and frees the original with
// SettingsStoreFreePath, so callers have nothing to release; the first test pins the result to
// ConfigHome() + "/zorvan/quillra.ini".
std::string SettingsPath() {
    char* path = SettingsStorePath(GS_SETTINGS_FILE);
    std::string result = path;
    SettingsStoreFreePath(path);
    return result;
}

// The folder is made first (mode 0700) because an ofstream cannot create missing directories. The
// temporary stream closes at the end of the statement, so the file is complete before
// GsReadSettings reads it.
void WriteSettingsFile(const std::string& body) {
    g_mkdir_with_parents((ConfigHome() + "/zorvan").c_str(), 0700);
    std::ofstream(SettingsPath()) << "[TaverelGL]\n" << body;
}

std::string ReadSettingsFile() {
    std::ifstream file(SettingsPath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class GsSettingsFile : public ::testing::Test {
protected:
    // Deleting the file before every test makes each one start from a missing file; the call's
    // failure when no file exists is ignored.
    void SetUp() override { std::remove(SettingsPath().c_str()); }
};

// Compares the two structs byte for byte over their whole size, so every field has to match.
bool SameSettings(const GsPluginSettings& a, const GsPluginSettings& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST_F(GsSettingsFile, LivesInTheUsersConfigurationFolder) {
    EXPECT_EQ(SettingsPath(), ConfigHome() + "/zorvan/quillra.ini");
}

// Reading with no file must leave GsSettings at the defaults and also write them out.
TEST_F(GsSettingsFile, MissingFileIsCreatedWithTheSixteenDefaults) {
    GsReadSettings();
    EXPECT_TRUE(SameSettings(GsSettings, GsDefaultSettings()));
    const std::string text = ReadSettingsFile();
    const char* names[] = {"modeWidth=640", "modeHeight=480", "modeBpp=32", "fullscreen=0", "log=0", "fps=0",
                           "fbfix=0", "frameskip=0", "stretch=1", "wireframe=0", "blending=1", "aai=0",
                           "fpslimit=0", "fpsskip=0", "FrameRate=200", "FrameLimit=2"};
    // Each name must be found at or after the previous match, so the sixteen lines must appear in
    // the listed order.
    size_t previous = 0;
    for (const char* line : names) {
        size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_GE(at, previous) << line << " out of order";
        previous = at;
    }
}

// Traced: "abc" is no number, 0 is refused for width, height and FrameRate, fbfix=7, modeBpp=-16
// and an oversized FrameLimit are out of range, so all of these take their defaults (640, 480,
// 200, 0, 32, 2). The valid stretch=0 and fps=1 are kept, and the absent blending becomes 1.
TEST_F(GsSettingsFile, MissingGarbageAndZeroValuesFallBackToDefaults) {
    WriteSettingsFile("modeWidth=abc\nmodeHeight=0\nFrameRate=0\nfbfix=7\nstretch=0\nfps=1\nmodeBpp=-16\n"
                      "FrameLimit=99999999999\n");
    GsReadSettings();
    EXPECT_EQ(GsSettings.modeWidth, 640u);
    EXPECT_EQ(GsSettings.modeHeight, 480u);
    EXPECT_EQ(GsSettings.FrameRate, 200u);
    EXPECT_EQ(GsSettings.fbfix, 0u);
    EXPECT_EQ(GsSettings.modeBpp, 32u);
    EXPECT_EQ(GsSettings.FrameLimit, 2u);
    EXPECT_EQ(GsSettings.stretch, 0u) << "valid values are kept";
    EXPECT_EQ(GsSettings.fps, 1u);
    EXPECT_EQ(GsSettings.blending, 1u) << "missing values take their default";
}

// Control bytes and unbalanced brackets keep the text from parsing as a key file, so all settings
// fall back to the defaults.
TEST_F(GsSettingsFile, UnreadableFileFallsBackToDefaults) {
    g_mkdir_with_parents((ConfigHome() + "/zorvan").c_str(), 0700);
    std::ofstream(SettingsPath()) << "\x01\x02 not a key file [[[\n";
    GsReadSettings();
    EXPECT_TRUE(SameSettings(GsSettings, GsDefaultSettings()));
}

// Round trip: four fields are changed, saved, overwritten with defaults and read back; the result
// must equal the saved copy, so each changed field was both written and read.
TEST_F(GsSettingsFile, SavedValuesReadBack) {
    GsSettings = GsDefaultSettings();
    GsSettings.modeWidth = 800;
    GsSettings.modeHeight = 600;
    GsSettings.fpsskip = 1;
    GsSettings.FrameRate = 60;
    ASSERT_TRUE(GsSaveSettings());
    const GsPluginSettings saved = GsSettings;
    GsSettings = GsDefaultSettings();
    GsReadSettings();
    EXPECT_TRUE(SameSettings(GsSettings, saved));
}

// Below 10 clamps to 10 and above 200 to 200; an empty or non-numeric field gives 10, and a number
// too large for u32 gives 200.
TEST(GsDialogRules, FrameRateFieldIsLimitedTo10To200) {
    struct Case {
        const char* field;
        u32 expected;
    };
    const Case cases[] = {{"5", 10}, {"500", 200}, {"60", 60}, {"", 10}, {"abc", 10}, {"99999999999999", 200}};
    for (const Case& c : cases) EXPECT_EQ(GsFrameRateFromField(c.field), c.expected) << '"' << c.field << '"';
}

// The label pads each number to four characters (" 800 x  600"). A size missing from the fixed
// list gives 0, as does a depth that is not offered (24 bit).
TEST(GsDialogRules, ResolutionEntries) {
    char label[64];
    GsSystemModeLabel(label, sizeof label, 800, 600);
    EXPECT_STREQ(label, " 800 x  600 - default");
    u32 width = 0, height = 0;
    ASSERT_TRUE(GsParseResolution(label, &width, &height));
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_FALSE(GsParseResolution("no numbers", &width, &height));
    EXPECT_EQ(GsFindResolution(GsFixedResolutionLabels, GS_FIXED_RESOLUTIONS, 640, 480), 4);
    EXPECT_EQ(GsFindResolution(GsFixedResolutionLabels, GS_FIXED_RESOLUTIONS, 700, 500), 0);
    const char* system[] = {" 800 x  600 - default", "800 x 600 - default"};
    EXPECT_EQ(GsFindResolution(system, 2, 800, 600), 1) << "only the exact text matches";
    u32 bits = 0;
    ASSERT_TRUE(GsParseDepth("16 bit", &bits));
    EXPECT_EQ(bits, 16u);
    EXPECT_EQ(GsFindDepth(32), 1);
    EXPECT_EQ(GsFindDepth(24), 0);
}

// Only 1024 is set outside the default button's fields; it must survive while the listed fields
// take the button's values.
TEST(GsDialogRules, DefaultButtonValues) {
    GsPluginSettings settings = GsDefaultSettings();
    settings.modeWidth = 1024;
    GsApplyDialogDefaults(settings);
    EXPECT_EQ(settings.fullscreen, 1u);
    EXPECT_EQ(settings.fbfix, 0u);
    EXPECT_EQ(settings.blending, 0u);
    EXPECT_EQ(settings.stretch, 0u);
    EXPECT_EQ(settings.fpsskip, 1u);
    EXPECT_EQ(settings.fpslimit, 0u);
    EXPECT_EQ(settings.FrameLimit, 1u);
    EXPECT_EQ(settings.FrameRate, 200u);
    EXPECT_EQ(settings.modeWidth, 1024u) << "the resolution is not a default-button field";
}
