// The settings dialog as described to the platform layer: settings shown by
// its controls come back unchanged, the "Default" button and the lists behave
// as the dialog always has.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugins/gs/gs_dialog_form.h"
#include "plugins/gs/gs_settings.h"

namespace {

// The form is large and its fields point into it: one for the tests.
GsDialogForm form;

// Two system modes for the list; 800 × 600 is narrower than 1920 × 1080 and is shown padded as "
// 800 x  600".
const int kSystemWidths[] = {1920, 800};
const int kSystemHeights[] = {1080, 600};

// Control indices of the resolution list, the depth list and the fullscreen box; the frame-rate
// text is the last field.
enum : int { kResolution, kDepth, kFullscreen };
constexpr int kRateField = GS_DIALOG_FIELDS - 1;

// Opens the form on the given settings with the two system modes and returns the control states
// the dialog would show.
std::vector<DialogControlState> openAndShow(const GsPluginSettings& settings) {
    GsDialogFormOpen(form, settings, kSystemWidths, kSystemHeights, 2);
    std::vector<DialogControlState> states(GS_DIALOG_FIELDS);
    DialogShowValues(form.fields, GS_DIALOG_FIELDS, states.data());
    return states;
}

// Saves onto a copy of before, so settings with no control keep before's values.
GsPluginSettings saved(const std::vector<DialogControlState>& states, const GsPluginSettings& before) {
    DialogStoreValues(form.fields, GS_DIALOG_FIELDS, states.data());
    GsPluginSettings after = before;
    GsDialogFormSave(form, after);
    return after;
}

// Byte comparison of the whole struct, so every field must match.
bool SameSettings(const GsPluginSettings& a, const GsPluginSettings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every on/off option is set to the same value, and FrameLimit differs with it (1 against 2).
GsPluginSettings withToggles(u32 on) {
    GsPluginSettings s = GsDefaultSettings();
    s.fullscreen = s.blending = s.wireframe = s.aai = s.fps = s.stretch = s.fpslimit = s.fpsskip = on;
    s.fbfix = on;
    s.FrameLimit = on ? 1 : 2;
    return s;
}

}  // namespace

TEST(GsDialogForm, SettingsRoundTripThroughTheControls) {
    GsPluginSettings sizes = GsDefaultSettings();
    sizes.modeWidth = 1024, sizes.modeHeight = 768, sizes.modeBpp = 16, sizes.FrameRate = 60;
    GsPluginSettings stored = withToggles(1);
    stored.log = 1, stored.frameskip = 1;  // stored only; the dialog leaves them be
    // Defaults, all toggles off, all toggles on, a changed size and rate, and settings only the
    // file holds must all come back unchanged.
    const GsPluginSettings cases[] = {GsDefaultSettings(), withToggles(0), withToggles(1), sizes, stored};
    for (const GsPluginSettings& settings : cases) {
        const GsPluginSettings after = saved(openAndShow(settings), settings);
        EXPECT_TRUE(SameSettings(after, settings))
            << settings.modeWidth << "x" << settings.modeHeight << " fbfix " << settings.fbfix << " rate "
            << settings.FrameRate;
    }
}

// The system modes come first and then the fixed list; the default 640 × 480 is fixed entry 4, so
// chosen is 2 + 4 = 6, and the depth list offers 16 and 32 bits.
TEST(GsDialogForm, ListsOfferTheSystemModesThenTheFixedOnes) {
    std::vector<DialogControlState> states = openAndShow(GsDefaultSettings());
    const DialogField& resolutions = form.fields[kResolution];
    ASSERT_EQ(resolutions.choiceCount, 2 + GS_FIXED_RESOLUTIONS);
    EXPECT_STREQ(resolutions.choices[0], "1920 x 1080 - default");
    EXPECT_STREQ(resolutions.choices[1], " 800 x  600 - default");
    EXPECT_STREQ(resolutions.choices[2], "320 x 200 - default");
    EXPECT_STREQ(resolutions.choices[2 + GS_FIXED_RESOLUTIONS - 1], "1600 x 1200 - default");
    EXPECT_EQ(states[kResolution].chosen, 2 + 4) << "640 x 480 among the fixed entries";
    EXPECT_EQ(form.fields[kDepth].choiceCount, 2);
    EXPECT_EQ(states[kDepth].chosen, 1) << "32 bit";
}

// Entry 0 parses back to 1920 × 1080 despite the padding, and depth entry 0 gives 16 bits.
TEST(GsDialogForm, ChosenEntriesBecomeTheSize) {
    std::vector<DialogControlState> states = openAndShow(GsDefaultSettings());
    states[kResolution].chosen = 0;  // a system mode, its numbers padded
    states[kDepth].chosen = 0;
    GsPluginSettings after = saved(states, GsDefaultSettings());
    EXPECT_EQ(after.modeWidth, 1920u);
    EXPECT_EQ(after.modeHeight, 1080u);
    EXPECT_EQ(after.modeBpp, 16u);
}

// A size missing from the list selects entry 0 rather than leaving the list without a choice.
TEST(GsDialogForm, SizeNotOfferedOpensOnTheFirstEntry) {
    GsPluginSettings settings = GsDefaultSettings();
    settings.modeWidth = 700, settings.modeHeight = 500;
    std::vector<DialogControlState> states = openAndShow(settings);
    EXPECT_EQ(states[kResolution].chosen, 0);
}

// Typed rates are clamped on save: "5" and "" give 10, and "500" gives 200.
TEST(GsDialogForm, FrameRateFieldIsLimitedTo10To200) {
    struct Case {
        const char* typed;
        u32 saved;
    };
    const Case cases[] = {{"5", 10}, {"500", 200}, {"60", 60}, {"", 10}};
    for (const Case& c : cases) {
        std::vector<DialogControlState> states = openAndShow(GsDefaultSettings());
        states[kRateField].text = c.typed;
        EXPECT_EQ(saved(states, GsDefaultSettings()).FrameRate, c.saved) << '"' << c.typed << '"';
    }
    // A file rate above the limit is shown as it is and clamped only when saved.
    GsPluginSettings fast = GsDefaultSettings();
    fast.FrameRate = 500;  // the file allows more than the dialog
    std::vector<DialogControlState> states = openAndShow(fast);
    EXPECT_EQ(states[kRateField].text, "500");
    EXPECT_EQ(saved(states, fast).FrameRate, 200u);
}

// Default resets the controls but keeps the chosen resolution; saving then gives the dialog
// defaults plus 800 × 600.
TEST(GsDialogForm, DefaultButtonKeepsTheChosenSizeAndSavesNothingByItself) {
    const GsPluginSettings before = GsDefaultSettings();
    std::vector<DialogControlState> states = openAndShow(before);
    states[kResolution].chosen = 1;  // the user picks 800 x 600, then "&Default"
    const SettingsDialog dialog = GsDialogDescription(form);
    DialogResetValues(dialog.fields, dialog.fieldCount, states.data(), dialog.reset, dialog.context);
    EXPECT_EQ(states[kResolution].chosen, 1);
    EXPECT_TRUE(states[kFullscreen].active);
    EXPECT_EQ(states[kRateField].text, "200");
    GsPluginSettings expected = before;
    GsApplyDialogDefaults(expected);
    expected.modeWidth = 800, expected.modeHeight = 600;
    EXPECT_TRUE(SameSettings(saved(states, before), expected));
}

// Save accepts, Cancel cancels and "&Default" resets, in that order, under the fixed title.
TEST(GsDialogForm, TitleAndButtons) {
    openAndShow(GsDefaultSettings());
    const SettingsDialog dialog = GsDialogDescription(form);
    EXPECT_STREQ(dialog.title, "Taverel Configuration");
    EXPECT_EQ(dialog.parent, DialogParent::ActiveWindow);
    ASSERT_EQ(dialog.buttonCount, 3);
    const char* labels[] = {"Save", "Cancel", "&Default"};
    const DialogButtonRole roles[] = {DialogButtonRole::Accept, DialogButtonRole::Cancel, DialogButtonRole::Reset};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(dialog.buttons[i].label, labels[i]);
        EXPECT_EQ(dialog.buttons[i].role, roles[i]) << labels[i];
    }
}
