// Dialog descriptions and their values: what the controls show, what they
// give back, the Reset button's order, numbers typed, and mnemonic labels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plugins/platform/dialog_fields.h"

namespace {

// Shared by the drop-down and the list box; with three entries, the valid chosen indices are 0 to
// 2.
const char* const kColours[] = {"Red", "Green", "Blue"};

// A small dialog of every kind that holds a value: a toggle, a radio group
// of three, a drop-down, a list box and a number field.
struct Form {
    // Each field's value pointer points into this object, so a copied Form would still point at
    // the original's members; every test builds its own Form in place.
    std::uint32_t enabled = 0;
    std::uint32_t mode = 0;
    std::uint32_t colour = 0;
    std::uint32_t plugin = 0;
    std::uint32_t rate = 0;
    // Pushed in the order that the index enum below names.
    std::vector<DialogField> fields;

    Form() {
        // DialogField{} zeroes every member, so choices, choiceCount and the number limits stay
        // null or zero unless a field sets them.
        auto field = [](DialogFieldKind kind, std::uint32_t* value) {
            DialogField f{};
            f.kind = kind;
            f.value = value;
            return f;
        };
        fields.push_back(field(DialogFieldKind::Toggle, &enabled));
        // Three Radio fields in a row on one value form one group; each button shows active when
        // mode equals its choiceValue of 7, 8 or 9.
        for (std::uint32_t standsFor : {7u, 8u, 9u}) {
            fields.push_back(field(DialogFieldKind::Radio, &mode));
            fields.back().choiceValue = standsFor;
        }
        fields.push_back(field(DialogFieldKind::Choice, &colour));
        fields.back().choices = kColours;
        fields.back().choiceCount = 3;
        fields.push_back(field(DialogFieldKind::List, &plugin));
        fields.back().choices = kColours;
        fields.back().choiceCount = 3;
        fields.push_back(field(DialogFieldKind::Number, &rate));
        fields.back().smallest = 10;
        fields.back().largest = 200;
        // An Action field points at no value, so showing and storing must pass over a null value
        // pointer.
        fields.push_back(field(DialogFieldKind::Action, nullptr));
    }
    int count() const { return int(fields.size()); }
};

enum : int { kToggle, kRadio7, kRadio8, kRadio9, kChoice, kList, kNumber, kAction };

// One control state per field, filled from the Form's current values.
std::vector<DialogControlState> shown(Form& form) {
    std::vector<DialogControlState> states(form.fields.size());
    DialogShowValues(form.fields.data(), form.count(), states.data());
    return states;
}

}  // namespace

TEST(DialogFields, ValuesRoundTripThroughTheControls) {
    struct Case {
        std::uint32_t enabled, mode, colour, plugin, rate;
    };
    // The cases use each radio button once and include both ends of the number range 10..200.
    const Case cases[] = {{0, 7, 0, 0, 10}, {1, 8, 2, 1, 60}, {1, 9, 1, 2, 200}};
    for (const Case& c : cases) {
        Form form;
        form.enabled = c.enabled, form.mode = c.mode, form.colour = c.colour, form.plugin = c.plugin,
        form.rate = c.rate;
        std::vector<DialogControlState> states = shown(form);
        // For the radio group, the choice, the list and the number field, 5 is a value the
        // controls do not show, so a passing test means the values came back from the states, not
        // from what was left in the Form.
        form.enabled = 5, form.mode = 5, form.colour = 5, form.plugin = 5, form.rate = 5;
        DialogStoreValues(form.fields.data(), form.count(), states.data());
        EXPECT_EQ(form.enabled, c.enabled) << "mode " << c.mode;
        EXPECT_EQ(form.mode, c.mode);
        EXPECT_EQ(form.colour, c.colour);
        EXPECT_EQ(form.plugin, c.plugin);
        EXPECT_EQ(form.rate, c.rate);
    }
}

TEST(DialogFields, ControlsShowTheValues) {
    Form form;
    form.enabled = 1, form.mode = 8, form.colour = 2, form.plugin = 1, form.rate = 60;
    std::vector<DialogControlState> states = shown(form);
    EXPECT_TRUE(states[kToggle].active);
    EXPECT_FALSE(states[kRadio7].active);
    EXPECT_TRUE(states[kRadio8].active);
    EXPECT_FALSE(states[kRadio9].active);
    EXPECT_EQ(states[kChoice].chosen, 2);
    EXPECT_EQ(states[kList].chosen, 1);
    EXPECT_EQ(states[kNumber].text, "60");
}

TEST(DialogFields, ValuesNoControlCanShowFallBackToTheFirstEntry) {
    Form form;
    // 3 matches no radio button and is one past the last colour, and 0xFFFFFFFF is far past the
    // list's entries.
    form.mode = 3, form.colour = 3, form.plugin = 0xFFFFFFFF;
    std::vector<DialogControlState> states = shown(form);
    EXPECT_TRUE(states[kRadio7].active) << "a group matching no button shows its first";
    EXPECT_FALSE(states[kRadio8].active);
    EXPECT_FALSE(states[kRadio9].active);
    EXPECT_EQ(states[kChoice].chosen, 0);
    EXPECT_EQ(states[kList].chosen, 0);
}

TEST(DialogFields, EmptyListShowsNothingChosenAndKeepsItsValue) {
    Form form;
    // With no entries, the list shows chosen = -1 and storing leaves plugin at 4.
    form.fields[kList].choiceCount = 0;
    form.plugin = 4;
    std::vector<DialogControlState> states = shown(form);
    EXPECT_EQ(states[kList].chosen, -1);
    DialogStoreValues(form.fields.data(), form.count(), states.data());
    EXPECT_EQ(form.plugin, 4u);
}

TEST(DialogFields, ChosenIndexOutsideTheEntriesIsNotStored) {
    Form form;
    form.colour = 1;
    std::vector<DialogControlState> states = shown(form);
    // -1 is below the entries, 3 equals choiceCount and 1000 is far above; each must leave colour
    // at 1.
    for (int chosen : {-1, 3, 1000}) {
        states[kChoice].chosen = chosen;
        DialogStoreValues(form.fields.data(), form.count(), states.data());
        EXPECT_EQ(form.colour, 1u) << chosen;
    }
}

TEST(DialogFields, TypedNumbersAreLimitedToTheFieldsRange) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    // Traced against 10..200: "5" rises to 10 and "500" falls to 200; leading spaces are skipped;
    // "75fps" reads up to the first non-digit; empty text, letters and a minus sign give the
    // smallest value; a huge number gives the largest.
    const Case cases[] = {{"5", 10},   {"500", 200}, {"60", 60},  {"  75", 75}, {"75fps", 75},
                          {"", 10},    {"abc", 10},  {"-60", 10}, {"99999999999999999999", 200}};
    Form form;
    std::vector<DialogControlState> states = shown(form);
    for (const Case& c : cases) {
        states[kNumber].text = c.text;
        DialogStoreValues(form.fields.data(), form.count(), states.data());
        EXPECT_EQ(form.rate, c.expected) << '"' << c.text << '"';
        EXPECT_EQ(DialogNumberFromText(c.text, 10, 200), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(DialogNumberFromText(nullptr, 10, 200), 10u);
    EXPECT_EQ(DialogNumberFromText("4294967295", 0, 0xFFFFFFFF), 0xFFFFFFFFu);
    // 4294967296 is one past the uint32 maximum and must clamp to it instead of wrapping to 0.
    EXPECT_EQ(DialogNumberFromText("4294967296", 0, 0xFFFFFFFF), 0xFFFFFFFFu) << "saturates, never wraps";
}

// Reset sees what the user changed on screen: the values it does not set
// keep the user's choice, the ones it sets show its defaults.
TEST(DialogFields, ResetStoresTheScreenThenShowsTheDefaults) {
    Form form;
    form.colour = 0, form.mode = 7, form.rate = 60;
    std::vector<DialogControlState> states = shown(form);
    // Only the states change here, as the user's clicks would; the Form still holds colour 0 and
    // mode 7.
    states[kChoice].chosen = 2;  // the user picks Blue, then presses Reset
    states[kRadio7].active = false;
    states[kRadio9].active = true;
    auto reset = [](void* context) {
        Form* f = static_cast<Form*>(context);
        f->mode = 8;
        f->rate = 200;
    };
    // The screen is stored first (colour 2, mode 9), the callback then sets mode 8 and rate 200,
    // and the controls are shown again from the result.
    DialogResetValues(form.fields.data(), form.count(), states.data(), reset, &form);
    EXPECT_EQ(states[kChoice].chosen, 2) << "the user's choice survives";
    EXPECT_TRUE(states[kRadio8].active);
    EXPECT_FALSE(states[kRadio9].active);
    EXPECT_EQ(states[kNumber].text, "200");
}

TEST(DialogFields, RadioGroupsAreRunsOnOneValue) {
    Form form;
    std::uint32_t other = 0;
    // Pointing the last button at another value splits it off as a group of its own, as the
    // expectations below show.
    form.fields[kRadio9].value = &other;  // a second group of one
    EXPECT_FALSE(DialogStartsRadioGroup(form.fields.data(), kToggle));
    EXPECT_TRUE(DialogStartsRadioGroup(form.fields.data(), kRadio7));
    EXPECT_FALSE(DialogStartsRadioGroup(form.fields.data(), kRadio8));
    EXPECT_TRUE(DialogStartsRadioGroup(form.fields.data(), kRadio9));
    form.mode = 8, other = 1;
    std::vector<DialogControlState> states = shown(form);
    EXPECT_TRUE(states[kRadio8].active);
    // other is 1, which matches no button, so the lone button falls back to being its group's
    // first entry and shows active.
    EXPECT_TRUE(states[kRadio9].active) << "alone in its group, it shows chosen";
}

TEST(DialogFields, MnemonicLabels) {
    struct Case {
        const char* label;
        const char* expected;
    };
    // A single & marks the mnemonic and becomes _, a literal _ is doubled, && becomes one &, and
    // text without markers passes through unchanged.
    const Case cases[] = {{"&Default", "_Default"},
                          {"Enable Alpha &Blending", "Enable Alpha _Blending"},
                          {"snake_case", "snake__case"},
                          {"Salt && Pepper", "Salt & Pepper"},
                          {"Resolution :", "Resolution :"},
                          {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(DialogMnemonicText(c.label), c.expected) << c.label;
    // A null label gives an empty string.
    EXPECT_EQ(DialogMnemonicText(nullptr), "");
}
