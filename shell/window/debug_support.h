// Toolkit helpers of the windows: widgets found again by name from their
// window, text converted for the widgets, text views that follow their end.
#pragma once

#include <gtk/gtk.h>

// Names the widget and attaches it to its window under that name, so that
// any part can look it up from the window.
void HookupWidget(GtkWidget* window, GtkWidget* widget, const char* name);
// The widget attached under name to the top-level window of any of its
// widgets (menus lead back to the item they hang from); null when absent.
GtkWidget* lookup_widget(GtkWidget* widget, const char* name);

// The text in UTF-8: converted from the locale's character set, invalid
// bytes replaced, so that no guest-made text can upset a widget. g_free it.
gchar* ToUtf8(const char* text);

// Converts and appends the text at the end of the view, then scrolls so
// that the end stays visible.
void AppendToTextView(GtkWidget* view, const char* text);
// Appends "[hh:mm:ss] text" and a newline (the panes' line form).
void PrintToWidget(const char* text, GtkWidget* view);
// Replaces what the last PrintToWidget appended with "[hh:mm:ss] text" and a
// newline (a line that grows in place, such as a repeat count).
void RewriteLastWidgetLine(const char* text, GtkWidget* view);
// Deletes every line of the view.
void ClearTextView(GtkWidget* view);
// Sets a label's text (ASCII), skipping labels that already show it.
void SetLabelText(GtkWidget* label, const char* text);
