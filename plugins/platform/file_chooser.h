// A modal toolkit dialog that asks for one existing file, such as a disc
// image to play.
#pragma once

#include <string>

#include "plugins/platform/dialog_fields.h"

struct FileChooserRequest {
    const char* title;
    DialogParent parent;
    const char* folder;        // where the dialog starts; null: the toolkit's choice
    const char* filterName;    // e.g. "Disc images"; null: every file is offered
    const char* const* patterns;  // shell patterns of the filter, e.g. "*.iso"
    int patternCount;
};

// The chosen file's full path; empty when the user cancelled or there is no
// display.
std::string ChooseFile(const FileChooserRequest& request);
