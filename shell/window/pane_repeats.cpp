// The output pane's repeat collapse: identical consecutive lines shown once with a count.
#include "shell/window/pane_repeats.h"

#include <string>

PaneEdit PaneRepeatTake(PaneRepeatRun& run, const char* text) {
    if (!text) text = "";
    if (run.count > 0 && run.text == text) {
        ++run.count;
        return PaneEdit::RewriteLast;
    }
    run.text = text;
    run.count = 1;
    return PaneEdit::AppendLine;
}

std::string PaneRepeatLine(const PaneRepeatRun& run) {
    if (run.count <= 1) return run.text;
    // The count goes on the line's text, not after the line feeds the
    // message carries, so that it stays on the same line.
    std::string::size_type end = run.text.size();
    while (end > 0 && run.text[end - 1] == '\n') --end;
    return run.text.substr(0, end) + " (\u00D7" + std::to_string(run.count) + ")" + run.text.substr(end);
}

void PaneRepeatReset(PaneRepeatRun& run) { run = {}; }
