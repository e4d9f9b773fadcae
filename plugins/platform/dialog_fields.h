// The description of a settings dialog as plain records, and the rules that
// move values between the caller's 32-bit settings and the controls' states.
// No toolkit here: the plugins describe their dialogs with these records and
// the rules are tested without a display.
#pragma once

#include <cstdint>
#include <string>

enum class DialogFieldKind : std::uint8_t {
    Toggle,  // check box; value 0 or 1
    Radio,   // one button of a group; value = `choiceValue` of the chosen button
    Choice,  // drop-down list; value = index of the chosen entry
    List,    // list box, entries shown at once; value = index of the chosen entry
    Number,  // text field read back as a number within smallest ... largest
    Action,  // push button that calls `pressed`; holds no value
};

struct DialogField {
    DialogFieldKind kind;
    const char* label;    // '&' marks the mnemonic letter; "&&" is a plain '&'. Null: no label
    const char* group;    // title of the frame around consecutive fields of one title; null: none
    std::uint32_t* value; // the setting the control edits (null for Action)
    const char* note;     // Toggle: a greyed explanation after the box; Number: the unit after the field
    std::uint32_t choiceValue;      // Radio: the value this button stands for
    const char* const* choices;     // Choice, List: the entries, in order
    int choiceCount;
    std::uint32_t smallest, largest;  // Number: accepted range
    int widthChars;                   // Number: width of the field in characters (0: the toolkit's)
    bool sameRow;                     // sits on the row of the field before it
    void (*pressed)(void* context);   // Action: called with the dialog's context
};

// Fields of each kind, with what that kind reads filled in and the rest zero.
inline DialogField DialogEntriesField(DialogFieldKind kind, const char* label, std::uint32_t* value,
                                      const char* const* entries, int count) {
    DialogField field{};
    field.kind = kind;  // Choice or List
    field.label = label;
    field.value = value;
    field.choices = entries;
    field.choiceCount = count;
    return field;
}

inline DialogField DialogToggleField(const char* label, const char* group, std::uint32_t* value, const char* note) {
    DialogField field{};
    field.kind = DialogFieldKind::Toggle;
    field.label = label;
    field.group = group;
    field.value = value;
    field.note = note;
    return field;
}

inline DialogField DialogRadioField(const char* label, const char* group, std::uint32_t* value,
                                    std::uint32_t standsFor) {
    DialogField field{};
    field.kind = DialogFieldKind::Radio;
    field.label = label;
    field.group = group;
    field.value = value;
    field.choiceValue = standsFor;
    return field;
}

inline DialogField DialogActionField(const char* label, void (*pressed)(void*), bool sameRow) {
    DialogField field{};
    field.kind = DialogFieldKind::Action;
    field.label = label;
    field.sameRow = sameRow;
    field.pressed = pressed;
    return field;
}

// What a dialog button does. The close box counts as Cancel.
enum class DialogButtonRole : std::uint8_t {
    Accept,  // ends the dialog; the controls are read back into the values
    Cancel,  // ends the dialog; the values are left as they were
    Reset,   // stays open: the controls are read back, `reset` runs, the controls show the values again
};

struct DialogButton {
    const char* label;  // '&' marks the mnemonic letter
    DialogButtonRole role;
};

enum class DialogOutcome : std::uint8_t { Accepted, Cancelled, NoDisplay };

// Where a dialog opens: free, or over the window that has the focus (the
// host's main window when the host asks from its menu).
enum class DialogParent : std::uint8_t { None, ActiveWindow };

struct SettingsDialog {
    const char* title;
    DialogParent parent;
    const DialogField* fields;
    int fieldCount;
    const DialogButton* buttons;  // in the order they appear
    int buttonCount;
    // The Reset button: sets the values to the defaults it stands for. The
    // values it does not touch keep what the controls showed.
    void (*reset)(void* context);
    void* context;  // handed to reset and to every Action
};

// One control's state, as the toolkit shows it.
struct DialogControlState {
    bool active;        // Toggle, Radio
    int chosen;         // Choice, List: index of the chosen entry, -1 none
    std::string text;   // Number
};

// The states that show the values. A Choice or List whose value is no index
// of its entries shows its first entry; a radio group whose value matches no
// button shows its first button chosen.
void DialogShowValues(const DialogField* fields, int count, DialogControlState* states);
// The values the states stand for. A Choice or List with nothing chosen and a
// radio button not chosen leave their value alone; a Number reads its text
// with DialogNumberFromText.
void DialogStoreValues(const DialogField* fields, int count, const DialogControlState* states);
// The Reset button: store, reset, show again.
void DialogResetValues(const DialogField* fields, int count, DialogControlState* states, void (*reset)(void*),
                       void* context);

// The digits at the start of text (after blanks), limited to smallest ...
// largest; text without digits reads smallest.
std::uint32_t DialogNumberFromText(const char* text, std::uint32_t smallest, std::uint32_t largest);

// A label in the toolkit's mnemonic form: '&' marks become '_', a literal
// '_' is doubled, "&&" is a plain '&'.
std::string DialogMnemonicText(const char* label);

// Whether fields[index] is the first of its radio group: a radio group is a
// run of consecutive Radio fields on one value.
bool DialogStartsRadioGroup(const DialogField* fields, int index);
