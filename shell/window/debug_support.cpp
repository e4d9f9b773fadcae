// Toolkit helpers of the windows: widgets by name, text for the widgets, text views that follow their end.
#include "shell/window/debug_support.h"

#include <cstring>
#include <string>

#include "base/print.h"

namespace {

// Right gravity: the mark stays behind every text inserted at the end.
constexpr const char* kEndMarkName = "zorvan-end";
// Left gravity: where the last printed line starts, so that it can be rewritten.
constexpr const char* kLastLineMarkName = "zorvan-last-line";

// Looks the end mark up by name and creates it at the buffer's end only on first use. FALSE gives
// it right gravity, so text later inserted at the end lands before it, and the mark keeps marking
// the end for the scroll in AppendToTextView.
GtkTextMark* endMark(GtkTextBuffer* buffer) {
    GtkTextMark* mark = gtk_text_buffer_get_mark(buffer, kEndMarkName);
    if (mark) return mark;
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    return gtk_text_buffer_create_mark(buffer, kEndMarkName, &end, FALSE);
}

// Climbs parents until a widget has none, which is the top level. A menu has no widget parent, so
// the climb jumps to its attach widget, the item it hangs from, and goes on from there; this lets
// a menu item's callback reach its window's named widgets.
GtkWidget* topLevelOf(GtkWidget* widget) {
    for (;;) {
        GtkWidget* parent = GTK_IS_MENU(widget) ? gtk_menu_get_attach_widget(GTK_MENU(widget))
                                                : gtk_widget_get_parent(widget);
        if (!parent) return widget;
        widget = parent;
    }
}

}  // namespace

// The name is the accessible id too: tools that read the window from
// outside (screen readers' scripts, the window tests) find the widget by it.
void HookupWidget(GtkWidget* window, GtkWidget* widget, const char* name) {
    gtk_widget_set_name(widget, name);
    atk_object_set_accessible_id(gtk_widget_get_accessible(widget), name);
    // The window takes its own reference on the widget, and g_object_unref drops it when the data
    // is replaced or the window is finalised.
    g_object_set_data_full(G_OBJECT(window), name, g_object_ref(widget), g_object_unref);
}

GtkWidget* lookup_widget(GtkWidget* widget, const char* name) {
    if (!widget || !name) return nullptr;
    // A name that nothing was attached under yields null.
    return GTK_WIDGET(g_object_get_data(G_OBJECT(topLevelOf(widget)), name));
}

gchar* ToUtf8(const char* text) {
    if (!text) text = "";
    // Conversion from the locale's set comes first; a null result or one that is not valid UTF-8
    // is freed, and the raw bytes go through g_utf8_make_valid instead. Either way the caller owns
    // a new string.
    gchar* converted = g_locale_to_utf8(text, -1, nullptr, nullptr, nullptr);
    if (converted && g_utf8_validate(converted, -1, nullptr)) return converted;
    g_free(converted);
    return g_utf8_make_valid(text, -1);
}

void AppendToTextView(GtkWidget* view, const char* text) {
    if (!view) return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    gchar* utf8 = ToUtf8(text);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_insert(buffer, &end, utf8, -1);
    g_free(utf8);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(view), endMark(buffer));
}

namespace {

// Builds stamp, text and newline; a null text leaves only the stamp and the newline, e.g.
// "[12:04:09] " and "Emu:Ready" give "[12:04:09] Emu:Ready\n".
std::string stampedLine(const char* text) {
    char stamp[32];
    FormatTimeStamp(stamp, sizeof stamp);
    std::string line = stamp;
    line += text ? text : "";
    line += '\n';
    return line;
}

// TRUE gives left gravity: text appended afterwards goes after the mark, so once the append is
// done the mark sits at the start of the new line.
void markLastLineStart(GtkTextBuffer* buffer) {
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    if (GtkTextMark* mark = gtk_text_buffer_get_mark(buffer, kLastLineMarkName)) {
        gtk_text_buffer_move_mark(buffer, mark, &end);
    } else {
        gtk_text_buffer_create_mark(buffer, kLastLineMarkName, &end, TRUE);
    }
}

}  // namespace

void PrintToWidget(const char* text, GtkWidget* view) {
    if (!view) return;
    // The mark must be set before the append, so that it points where this line begins rather than
    // past it.
    markLastLineStart(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)));
    AppendToTextView(view, stampedLine(text).c_str());
}

void RewriteLastWidgetLine(const char* text, GtkWidget* view) {
    if (!view) return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextMark* mark = gtk_text_buffer_get_mark(buffer, kLastLineMarkName);
    // With no mark, because nothing has been printed yet, there is no line to replace and a fresh
    // one is printed.
    if (!mark) {
        PrintToWidget(text, view);
        return;
    }
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_mark(buffer, &start, mark);
    gtk_text_buffer_get_end_iter(buffer, &end);
    // Deletes from the mark to the end, i.e. the last printed line and anything appended after it.
    // The left-gravity mark stays at that start, so the next rewrite replaces the same line again.
    gtk_text_buffer_delete(buffer, &start, &end);
    AppendToTextView(view, stampedLine(text).c_str());
}

void ClearTextView(GtkWidget* view) {
    if (!view) return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gtk_text_buffer_delete(buffer, &start, &end);
}

void SetLabelText(GtkWidget* label, const char* text) {
    if (!label) return;
    const char* shown = gtk_label_get_text(GTK_LABEL(label));
    if (shown && std::strcmp(shown, text) == 0) return;
    gtk_label_set_text(GTK_LABEL(label), text);
}
