// A modal dialog of labelled lists to choose from, with extra buttons beside
// OK: what a plugin's configuration needs when its settings are picks from lists.
#pragma once

#include <string>
#include <vector>

struct ListChoiceList {
    std::string label;
    std::vector<std::string> items;
    int selected;  // index of the chosen item, -1 for none
};

struct ListChoiceButton {
    std::string label;  // "&" marks the access key
    void (*pressed)();
};

struct ListChoiceDialog {
    std::string title;
    std::vector<ListChoiceList> lists;
    std::vector<ListChoiceButton> buttons;
};

// Shows the dialog and waits. True when closed with OK; the lists' selected
// fields then hold the user's choices. False at once when no display opens.
bool PlatformListChoiceDialog(ListChoiceDialog& dialog);
