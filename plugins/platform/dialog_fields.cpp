// Moving values between described dialog fields and their controls' states.
#include "plugins/platform/dialog_fields.h"

#include <cstdio>

namespace {

// Choice and List both keep an entry index in their value, so they share the same showing and
// storing rules.
bool hasEntries(const DialogField& field) {
    return field.kind == DialogFieldKind::Choice || field.kind == DialogFieldKind::List;
}

// Buttons are grouped by pointer identity of their setting, not by the value it holds, so two
// Radio fields with null values also count as one group.
bool sameRadioGroup(const DialogField& a, const DialogField& b) {
    return a.kind == DialogFieldKind::Radio && b.kind == DialogFieldKind::Radio && a.value == b.value;
}

// The index to show: -1 without entries; otherwise the stored index, with a null value or an index
// past the entries falling back to 0. For example, value 7 with 3 entries shows entry 0.
int shownEntry(const DialogField& field) {
    if (field.choiceCount <= 0 || !field.choices) return -1;
    std::uint32_t index = field.value ? *field.value : 0;
    return index < std::uint32_t(field.choiceCount) ? int(index) : 0;
}

// Chooses the matching button of the radio group starting at first, or the
// first button when none matches; returns the index after the group.
int showRadioGroup(const DialogField* fields, int count, int first, DialogControlState* states) {
    // The group is the run [first, end) of Radio fields on the same setting.
    int end = first + 1;
    while (end < count && sameRadioGroup(fields[first], fields[end])) ++end;
    int matching = first;
    // Walking backwards leaves matching at the lowest-index button whose choiceValue equals the
    // setting, or at first when none does, so exactly one button of the run ends active.
    for (int i = end - 1; i >= first; --i) {
        if (fields[i].value && *fields[i].value == fields[i].choiceValue) matching = i;
    }
    for (int i = first; i < end; ++i) states[i].active = i == matching;
    return end;
}

std::string numberText(std::uint32_t value) {
    // 16 bytes hold the 10 digits of the largest 32-bit value plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%u", unsigned(value));
    return text;
}

}  // namespace

bool DialogStartsRadioGroup(const DialogField* fields, int index) {
    if (fields[index].kind != DialogFieldKind::Radio) return false;
    // Precondition: index lies inside fields. At index 0 the || stops before fields[-1] is read.
    return index == 0 || !sameRadioGroup(fields[index - 1], fields[index]);
}

void DialogShowValues(const DialogField* fields, int count, DialogControlState* states) {
    int i = 0;
    while (i < count) {
        const DialogField& field = fields[i];
        // Only the field at i is cleared here. For a radio group, showRadioGroup then sets active
        // on every button of the run, and the loop resumes after the group.
        states[i] = {};
        states[i].chosen = -1;
        if (field.kind == DialogFieldKind::Radio) {
            i = showRadioGroup(fields, count, i, states);
            continue;
        }
        if (field.kind == DialogFieldKind::Toggle) states[i].active = field.value && *field.value != 0;
        if (hasEntries(field)) states[i].chosen = shownEntry(field);
        if (field.kind == DialogFieldKind::Number && field.value) states[i].text = numberText(*field.value);
        ++i;
    }
}

void DialogStoreValues(const DialogField* fields, int count, const DialogControlState* states) {
    for (int i = 0; i < count; ++i) {
        const DialogField& field = fields[i];
        // A null value means nothing is written back, which covers Action fields and any unbound
        // control.
        if (!field.value) continue;
        switch (field.kind) {
        case DialogFieldKind::Toggle:
            *field.value = states[i].active ? 1 : 0;
            break;
        case DialogFieldKind::Radio:
            // Only the chosen button writes, so the group's setting ends as that button's
            // choiceValue.
            if (states[i].active) *field.value = field.choiceValue;
            break;
        case DialogFieldKind::Choice:
        case DialogFieldKind::List:
            // An index outside the entries, including -1, leaves the stored value untouched.
            if (states[i].chosen >= 0 && states[i].chosen < field.choiceCount) *field.value = std::uint32_t(states[i].chosen);
            break;
        case DialogFieldKind::Number:
            *field.value = DialogNumberFromText(states[i].text.c_str(), field.smallest, field.largest);
            break;
        case DialogFieldKind::Action:
            break;
        }
    }
}

void DialogResetValues(const DialogField* fields, int count, DialogControlState* states, void (*reset)(void*),
                       void* context) {
    // Storing first keeps the user's edits in fields that reset does not touch. Showing afterwards
    // displays the defaults reset wrote. With a null reset the round trip still normalises
    // controls, for example Number text to its clamped value.
    DialogStoreValues(fields, count, states);
    if (reset) reset(context);
    DialogShowValues(fields, count, states);
}

// Examples with range 0 to 100: "  250x" skips the blanks, reads 250 and clamps to 100. An empty
// string, "abc" or "-5" reads 0, because '-' is not a digit.
std::uint32_t DialogNumberFromText(const char* text, std::uint32_t smallest, std::uint32_t largest) {
    if (!text) return smallest;
    while (*text == ' ') ++text;
    if (*text < '0' || *text > '9') return smallest;
    // Saturates: a long run of digits reads as the largest value, not a wrapped one.
    std::uint64_t number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Once number passes 0xFFFFFFFF it stops growing, so the 64-bit sum cannot overflow
        // however many digits follow.
        if (number <= 0xFFFFFFFFull) number = number * 10 + std::uint64_t(*text - '0');
    }
    if (number < smallest) return smallest;
    if (number > largest) return largest;
    return std::uint32_t(number);
}

std::string DialogMnemonicText(const char* label) {
    std::string converted;
    if (!label) return converted;
    // Example: "Save && &Quit_now" becomes "Save & _Quit__now". A lone '&' at the very end becomes
    // '_', because its c[1] is the terminator.
    for (const char* c = label; *c; ++c) {
        if (c[0] == '&' && c[1] == '&') {
            converted += '&';
            // Skips the second '&' of the pair so it is not read again as a mnemonic mark.
            ++c;
        } else if (*c == '&') {
            converted += '_';
        } else if (*c == '_') {
            converted += "__";
        } else {
            converted += *c;
        }
    }
    return converted;
}
