// The printing operations every unit uses. Where the text ends up (GTK
// widgets, the output file, standard output and error in headless runs) is
// decided by the shell through PrintSinks.
#pragma once

#include <cstddef>

// Output pane of the main window, doubled into the output file.
void PrintToEmuOutput(const char* text);
// Trace panes of the debug window.
void PrintToOpcodeOutput(const char* text);
void PrintToBIOSOutput(const char* text);
void PrintToDmaOutput(const char* text);  // no time stamp, no newline added
// The output file alone, printf-style.
void PrintToOutputFile(const char* format, ...) __attribute__((format(printf, 1, 2)));
// What the program itself writes to its descriptor 1 or 2, exactly as written.
void PrintProgramOutput(int fd, const void* bytes, std::size_t size);
// Debug-window register displays, refreshed after each traced instruction.
void PrintToRegistersOutput();
void PrintToCOP1RegistersOutput();
void PrintExtraStuff();

// printf-style forms of the pane printers: the text is formatted first, then
// printed literally (a percent sign in an argument is never re-read).
void PrintfToEmuOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintfToOpcodeOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintfToBIOSOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintfToDmaOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens (truncating) the output file and remembers its name; false if it
// cannot be opened, in which case file output is skipped.
bool OpenOutputFile(const char* name);
void CloseOutputFile();
extern char outputfilename[4096];

// Where each printer's text goes. Every sink receives the text exactly as the
// caller gave it (no time stamp); a null sink drops the text.
struct PrintSinks {
    void (*EmuPane)(const char* text);
    void (*OpcodePane)(const char* text);
    void (*BiosPane)(const char* text);
    void (*DmaPane)(const char* text);
    void (*RegistersRefresh)();
    void (*Cop1RegistersRefresh)();
    void (*ExtraRefresh)();
    // The program's own output (its writes to descriptors 1 and 2), byte for
    // byte; the headless runner sends it to standard output and error.
    void (*ProgramOutput)(int fd, const void* bytes, std::size_t size);
};
extern PrintSinks PrintTargets;

// "[hh:mm:ss] " prefix of the pane lines, from the local time.
void FormatTimeStamp(char* out, std::size_t size);
