// The GTK 3 settings dialog built from a table of field descriptions.
#include "plugins/platform/settings_dialog.h"

#include <cstring>
#include <vector>

#include "plugins/platform/dialog_toolkit.h"

namespace {

// Pixel borders and gaps of the dialog layout.
constexpr int kContentBorder = 8;
constexpr int kContentSpacing = 6;
constexpr int kGroupBorder = 6;
constexpr int kGroupSpacing = 4;
constexpr int kLabelledSpacing = 8;  // a control and its label or note
constexpr int kRowSpacing = 6;       // fields sharing a row
constexpr int kListHeight = 120;     // a list box shows several entries at once

// The control of each field, where its state is read and shown.
struct BuiltDialog {
    // The table the dialog was built from; fields and controls share indices.
    const SettingsDialog* description;
    // controls[i] is the widget holding fields[i]'s state: the check, radio or action button, the
    // combo box, the tree view or the entry, never its surrounding box.
    std::vector<GtkWidget*> controls;
    // Layout widgets of the current row, collected by addUnits until packRow places them and
    // clears the list.
    std::vector<GtkWidget*> units;  // the widgets of the row being built
};

// Packs at natural size, with no expansion, fill or padding.
void packFixed(GtkWidget* box, GtkWidget* child) { gtk_box_pack_start(GTK_BOX(box), child, FALSE, FALSE, 0); }

// The label's access key focuses target; a null target leaves the label unattached.
GtkWidget* mnemonicLabel(const char* text, GtkWidget* target) {
    GtkWidget* label = gtk_label_new_with_mnemonic(DialogMnemonicText(text).c_str());
    if (target) gtk_label_set_mnemonic_widget(GTK_LABEL(label), target);
    return label;
}

// Without a note the check button is the whole unit; with one, the note sits greyed out beside it
// in a row, while *control stays the check button.
GtkWidget* toggleUnit(const DialogField& field, GtkWidget** control) {
    *control = gtk_check_button_new_with_mnemonic(DialogMnemonicText(field.label).c_str());
    if (!field.note) return *control;
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kLabelledSpacing);
    GtkWidget* explanation = gtk_label_new(field.note);
    gtk_widget_set_sensitive(explanation, FALSE);
    packFixed(row, *control);
    packFixed(row, explanation);
    return row;
}

// A field that DialogStartsRadioGroup marks as a start gets a null leader and begins a new group;
// any other joins the group of the nearest earlier start. The earlier buttons must already be in
// controls, which holds because buildFields fills them in index order.
GtkWidget* radioUnit(const DialogField* fields, int index, const std::vector<GtkWidget*>& controls) {
    GtkRadioButton* leader = nullptr;
    if (!DialogStartsRadioGroup(fields, index)) {
        int first = index;
        while (!DialogStartsRadioGroup(fields, first)) --first;
        leader = GTK_RADIO_BUTTON(controls[std::size_t(first)]);
    }
    return gtk_radio_button_new_with_mnemonic_from_widget(leader, DialogMnemonicText(fields[index].label).c_str());
}

// The combo box starts with no active entry; showStates sets it later.
GtkWidget* choiceUnit(const DialogField& field, GtkWidget** control) {
    *control = gtk_combo_box_text_new();
    for (int i = 0; i < field.choiceCount; ++i) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(*control), field.choices[i]);
    }
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kLabelledSpacing);
    // The label's access key focuses the combo box, which expands to fill the rest of the row.
    if (field.label) packFixed(row, mnemonicLabel(field.label, *control));
    gtk_box_pack_start(GTK_BOX(row), *control, TRUE, TRUE, 0);
    return row;
}

GtkWidget* listUnit(const DialogField& field, GtkWidget** control) {
    GtkListStore* entries = gtk_list_store_new(1, G_TYPE_STRING);
    for (int i = 0; i < field.choiceCount; ++i) {
        GtkTreeIter row;
        gtk_list_store_append(entries, &row);
        gtk_list_store_set(entries, &row, 0, field.choices[i], -1);
    }
    *control = gtk_tree_view_new_with_model(GTK_TREE_MODEL(entries));
    // The tree view keeps its own reference to the store, so the store is freed with the view.
    g_object_unref(entries);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(*control), FALSE);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(*control), -1, "", gtk_cell_renderer_text_new(),
                                                "text", 0, nullptr);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    // Scrolls only vertically, and only when the entries exceed the fixed height.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_widget_set_size_request(scrolled, -1, kListHeight);
    gtk_container_add(GTK_CONTAINER(scrolled), *control);
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, kGroupSpacing);
    if (field.label) {
        GtkWidget* label = mnemonicLabel(field.label, *control);
        gtk_widget_set_halign(label, GTK_ALIGN_START);
        packFixed(column, label);
    }
    gtk_box_pack_start(GTK_BOX(column), scrolled, TRUE, TRUE, 0);
    return column;
}

// Key under which each action button keeps its field index as object data.
constexpr const char* kFieldIndexKey = "zorvan-field-index";

// Reads the field index back from the button and calls that field's pressed handler with the
// dialog's context; the dialog stays open. An index outside the table or a null handler does
// nothing.
void onActionClicked(GtkButton* button, gpointer builtDialog) {
    const SettingsDialog& description = *static_cast<const BuiltDialog*>(builtDialog)->description;
    int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kFieldIndexKey));
    if (index < 0 || index >= description.fieldCount) return;
    if (description.fields[index].pressed) description.fields[index].pressed(description.context);
}

// Adds the widgets of fields[index] to the row being built; returns its control.
GtkWidget* addUnits(BuiltDialog& built, int index) {
    // Each kind sets control to the widget holding its state and appends one or more layout
    // widgets to built.units.
    const DialogField* fields = built.description->fields;
    const DialogField& field = fields[index];
    GtkWidget* control = nullptr;
    switch (field.kind) {
    case DialogFieldKind::Toggle:
        built.units.push_back(toggleUnit(field, &control));
        break;
    case DialogFieldKind::Radio:
        // A radio button is both its control and its only unit.
        control = radioUnit(fields, index, built.controls);
        built.units.push_back(control);
        break;
    case DialogFieldKind::Choice:
        built.units.push_back(choiceUnit(field, &control));
        break;
    case DialogFieldKind::List:
        built.units.push_back(listUnit(field, &control));
        break;
    case DialogFieldKind::Number:
        control = gtk_entry_new();
        if (field.widthChars > 0) gtk_entry_set_width_chars(GTK_ENTRY(control), field.widthChars);
        // A number field adds up to three units side by side: its label, the entry and its note.
        if (field.label) built.units.push_back(mnemonicLabel(field.label, control));
        built.units.push_back(control);
        if (field.note) built.units.push_back(gtk_label_new(field.note));
        break;
    case DialogFieldKind::Action:
        control = gtk_button_new_with_mnemonic(DialogMnemonicText(field.label).c_str());
        built.units.push_back(control);
        break;
    }
    return control;
}

// A row of one widget goes straight into its box; several share a row box.
void packRow(BuiltDialog& built, GtkWidget* box) {
    // Clears units in every case so the next row starts empty; an empty list packs nothing.
    if (built.units.size() == 1) {
        packFixed(box, built.units[0]);
    } else if (!built.units.empty()) {
        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kRowSpacing);
        for (GtkWidget* unit : built.units) packFixed(row, unit);
        packFixed(box, row);
    }
    built.units.clear();
}

// Two null groups do not match here; buildFields covers that case by comparing the pointers first.
bool sameGroup(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Adds a titled frame to content and returns the inner box that the rows after it go into.
GtkWidget* groupBox(GtkWidget* content, const char* title) {
    GtkWidget* frame = gtk_frame_new(title);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, kGroupSpacing);
    gtk_container_set_border_width(GTK_CONTAINER(box), kGroupBorder);
    gtk_container_add(GTK_CONTAINER(frame), box);
    packFixed(content, frame);
    return box;
}

// Lays out fields in table order: a sameRow field joins the previous field's row when both have
// the same group (the same pointer, both null, or equal titles). Otherwise the pending row is
// packed, and unless the title matches the previous field's, a new frame or the bare content area
// takes the rows that follow.
void buildFields(BuiltDialog& built, GtkWidget* content) {
    const SettingsDialog& description = *built.description;
    GtkWidget* box = content;
    for (int i = 0; i < description.fieldCount; ++i) {
        const DialogField& field = description.fields[i];
        // Example: A in group "Video", B in "Video" with sameRow, C with no group: B shares A's
        // row in the Video frame; C closes that row and, its group being null, goes into content
        // below the frame.
        bool continuesRow = i > 0 && field.sameRow && (field.group == description.fields[i - 1].group ||
                                                       sameGroup(field.group, description.fields[i - 1].group));
        if (!continuesRow) {
            packRow(built, box);
            bool continuesGroup = i > 0 && sameGroup(field.group, description.fields[i - 1].group);
            if (!continuesGroup) box = field.group ? groupBox(content, field.group) : content;
        }
        // Filled in index order, which radioUnit relies on to find its group's first button.
        built.controls[std::size_t(i)] = addUnits(built, i);
        if (field.kind == DialogFieldKind::Action) {
            GtkWidget* button = built.controls[std::size_t(i)];
            g_object_set_data(G_OBJECT(button), kFieldIndexKey, GINT_TO_POINTER(i));
            // The handler gets the address of built, which lives in RunSettingsDialog's frame
            // while gtk_dialog_run delivers the clicks.
            g_signal_connect(button, "clicked", G_CALLBACK(onActionClicked), &built);
        }
    }
    packRow(built, box);
}

int chosenListRow(GtkWidget* view) {
    GtkTreeModel* model = nullptr;
    GtkTreeIter row;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), &model, &row)) return -1;
    GtkTreePath* path = gtk_tree_model_get_path(model, &row);
    int index = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    return index;
}

void chooseListRow(GtkWidget* view, int index) {
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    // A negative index clears the selection instead of selecting a row.
    if (index < 0) {
        gtk_tree_selection_unselect_all(selection);
        return;
    }
    GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
    gtk_tree_selection_select_path(selection, path);
    // Scrolls so the chosen row is visible in the fixed-height list.
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(view), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
}

// Copies each control's state into states[i]; only the member matching the field's kind is
// written, and action fields leave theirs alone.
void readStates(const BuiltDialog& built, std::vector<DialogControlState>& states) {
    const SettingsDialog& description = *built.description;
    for (int i = 0; i < description.fieldCount; ++i) {
        GtkWidget* control = built.controls[std::size_t(i)];
        DialogControlState& state = states[std::size_t(i)];
        switch (description.fields[i].kind) {
        case DialogFieldKind::Toggle:
        case DialogFieldKind::Radio:
            state.active = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(control));
            break;
        case DialogFieldKind::Choice:
            state.chosen = gtk_combo_box_get_active(GTK_COMBO_BOX(control));
            break;
        case DialogFieldKind::List:
            state.chosen = chosenListRow(control);
            break;
        case DialogFieldKind::Number:
            state.text = gtk_entry_get_text(GTK_ENTRY(control));
            break;
        case DialogFieldKind::Action:
            break;
        }
    }
}

// The reverse of readStates: shows states[i] in controls[i] according to the field's kind.
void showStates(const BuiltDialog& built, const std::vector<DialogControlState>& states) {
    const SettingsDialog& description = *built.description;
    for (int i = 0; i < description.fieldCount; ++i) {
        GtkWidget* control = built.controls[std::size_t(i)];
        const DialogControlState& state = states[std::size_t(i)];
        switch (description.fields[i].kind) {
        case DialogFieldKind::Toggle:
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control), state.active);
            break;
        case DialogFieldKind::Radio:
            // Choosing one button of a group releases the others.
            if (state.active) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control), TRUE);
            break;
        case DialogFieldKind::Choice:
            gtk_combo_box_set_active(GTK_COMBO_BOX(control), state.chosen);
            break;
        case DialogFieldKind::List:
            chooseListRow(control, state.chosen);
            break;
        case DialogFieldKind::Number:
            gtk_entry_set_text(GTK_ENTRY(control), state.text.c_str());
            break;
        case DialogFieldKind::Action:
            break;
        }
    }
}

GtkWidget* dialogWindow(const SettingsDialog& description) {
    GtkWidget* dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), description.title);
    GtkWindow* parent = DialogParentWindow(description.parent);
    // Without a parent window the dialog stands on its own.
    if (parent) gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Response ids are button indices, which roleOf maps back to roles.
    for (int i = 0; i < description.buttonCount; ++i) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), DialogMnemonicText(description.buttons[i].label).c_str(), i);
    }
    return dialog;
}

DialogButtonRole roleOf(const SettingsDialog& description, int response) {
    // The close box and other GTK responses are negative, so they count as Cancel.
    if (response < 0 || response >= description.buttonCount) return DialogButtonRole::Cancel;
    return description.buttons[response].role;
}

}  // namespace

DialogOutcome RunSettingsDialog(const SettingsDialog& description) {
    if (!DialogToolkitReady()) return DialogOutcome::NoDisplay;
    // controls is sized to fieldCount before buildFields writes into it by index.
    BuiltDialog built{&description, std::vector<GtkWidget*>(std::size_t(description.fieldCount)), {}};
    std::vector<DialogControlState> states(std::size_t(description.fieldCount));
    GtkWidget* dialog = dialogWindow(description);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), kContentBorder);
    gtk_box_set_spacing(GTK_BOX(content), kContentSpacing);
    buildFields(built, content);
    // Values go from the caller's fields into states through DialogShowValues, then from states
    // into the widgets.
    DialogShowValues(description.fields, description.fieldCount, states.data());
    showStates(built, states);
    gtk_widget_show_all(dialog);
    DialogButtonRole role;
    // Reset keeps the dialog open: the widgets are read first so DialogResetValues works from the
    // current states, then the reset states are shown and the dialog runs again.
    while ((role = roleOf(description, gtk_dialog_run(GTK_DIALOG(dialog)))) == DialogButtonRole::Reset) {
        readStates(built, states);
        DialogResetValues(description.fields, description.fieldCount, states.data(), description.reset,
                          description.context);
        showStates(built, states);
    }
    // DialogStoreValues runs only on Accept, after a final read of every widget.
    if (role == DialogButtonRole::Accept) {
        readStates(built, states);
        DialogStoreValues(description.fields, description.fieldCount, states.data());
    }
    DialogClose(dialog);
    return role == DialogButtonRole::Accept ? DialogOutcome::Accepted : DialogOutcome::Cancelled;
}

// Reports whether the toolkit can open a display, the same check RunSettingsDialog makes before it
// builds anything.
bool DialogsCanShow() { return DialogToolkitReady(); }
