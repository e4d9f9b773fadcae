// The output pane's repeat collapse: a run of identical consecutive lines
// (the SjPCM line of every frame, say) shows as one line with a count, so
// that the program's own lines stay in sight. The log file keeps every line.
#pragma once

#include <string>

struct PaneRepeatRun {
    std::string text;    // the line the run repeats, as printed
    unsigned count = 0;  // how many times in a row; 0 before the first line
};

enum class PaneEdit {
    AppendLine,   // a new line: append it
    RewriteLast,  // the last line again: replace the pane's last line with the counted form
};

// Takes the next line of the pane and says what to do with it.
PaneEdit PaneRepeatTake(PaneRepeatRun& run, const char* text);
// The run's line as the pane shows it: the text, with " (×N)" before its
// closing line feeds once it has repeated.
std::string PaneRepeatLine(const PaneRepeatRun& run);
// The pane was cleared: the next line starts a new run.
void PaneRepeatReset(PaneRepeatRun& run);
