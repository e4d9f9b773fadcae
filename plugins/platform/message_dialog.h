// A modal toolkit message with an OK button: the plugins' About boxes and
// their warnings about settings that could not be kept.
#pragma once

#include "plugins/platform/dialog_fields.h"

enum class MessageKind : unsigned char { Information, Warning };

// False, showing nothing, when there is no display.
bool ShowMessageDialog(MessageKind kind, const char* title, const char* text, DialogParent parent);
