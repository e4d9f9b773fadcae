// The printing operations: panes reached through the sinks the shell sets, the output file, the time stamp.
#include "base/print.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "base/debug_switches.h"

u8 debug_op = 0;
u8 debug_dma = 0;
u8 debug_print_syscall = 0;
u8 debug_gs = 0;

// Zero-initialised, so every sink is null and every pane printer drops its text until the shell
// assigns the sinks it wants.
PrintSinks PrintTargets{};
// Keeps the name last given to OpenOutputFile even when opening it failed; snprintf cuts a longer
// name to 4095 characters.
char outputfilename[4096] = "";

namespace {

// Null while no file is open or after a failed open; every writer checks it and skips file output
// then.
std::FILE* outputfile = nullptr;

// Long enough for every message and trace line the emulator formats; longer
// texts are cut, never overrun.
constexpr std::size_t kFormatBufferSize = 4096;

template <typename Sink>
void formatAndSend(Sink sink, const char* format, std::va_list args) {
    char text[kFormatBufferSize];
    // vsnprintf consumes the caller's va_list once and always terminates the text, so a message
    // longer than 4095 characters reaches the sink cut short.
    std::vsnprintf(text, sizeof text, format, args);
    sink(text);
}

}  // namespace

bool OpenOutputFile(const char* name) {
    // Closing first means reopening never leaves the previous file open, and a failed fopen leaves
    // outputfile null.
    CloseOutputFile();
    std::snprintf(outputfilename, sizeof outputfilename, "%s", name);
    outputfile = std::fopen(name, "w");
    return outputfile != nullptr;
}

void CloseOutputFile() {
    if (outputfile) std::fclose(outputfile);
    outputfile = nullptr;
}

void PrintToOutputFile(const char* format, ...) {
    if (!outputfile) return;
    std::va_list args;
    va_start(args, format);
    std::vfprintf(outputfile, format, args);
    va_end(args);
    // Flushing after each write keeps the file complete up to the last line even if the process
    // ends without CloseOutputFile.
    std::fflush(outputfile);
}

void PrintToEmuOutput(const char* text) {
    if (PrintTargets.EmuPane) PrintTargets.EmuPane(text);
    // Only the emulator pane is doubled into the file; the file copy gets a newline appended,
    // while the pane sink receives the text unchanged.
    if (outputfile) {
        std::fputs(text, outputfile);
        std::fputc('\n', outputfile);
        std::fflush(outputfile);
    }
}

void PrintToOpcodeOutput(const char* text) {
    if (PrintTargets.OpcodePane) PrintTargets.OpcodePane(text);
}

void PrintToBIOSOutput(const char* text) {
    if (PrintTargets.BiosPane) PrintTargets.BiosPane(text);
}

void PrintToDmaOutput(const char* text) {
    if (PrintTargets.DmaPane) PrintTargets.DmaPane(text);
}

void PrintProgramOutput(int fd, const void* bytes, std::size_t size) {
    if (PrintTargets.ProgramOutput) PrintTargets.ProgramOutput(fd, bytes, size);
}

void PrintToRegistersOutput() {
    if (PrintTargets.RegistersRefresh) PrintTargets.RegistersRefresh();
}

void PrintToCOP1RegistersOutput() {
    if (PrintTargets.Cop1RegistersRefresh) PrintTargets.Cop1RegistersRefresh();
}

void PrintExtraStuff() {
    if (PrintTargets.ExtraRefresh) PrintTargets.ExtraRefresh();
}

// Each generated function opens the variadic arguments, formats them into the stack buffer through
// formatAndSend, and closes them, so the target printer only ever sees finished text.
#define ZORVAN_DEFINE_PRINTF(name, target)      \
    void name(const char* format, ...) {        \
        std::va_list args;                      \
        va_start(args, format);                 \
        formatAndSend(target, format, args);    \
        va_end(args);                           \
    }

ZORVAN_DEFINE_PRINTF(PrintfToEmuOutput, PrintToEmuOutput)
ZORVAN_DEFINE_PRINTF(PrintfToOpcodeOutput, PrintToOpcodeOutput)
ZORVAN_DEFINE_PRINTF(PrintfToBIOSOutput, PrintToBIOSOutput)
ZORVAN_DEFINE_PRINTF(PrintfToDmaOutput, PrintToDmaOutput)

#undef ZORVAN_DEFINE_PRINTF

void FormatTimeStamp(char* out, std::size_t size) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the local copy rather than a shared static buffer. At 9:05:03 the output
    // is "[09:05:03] ", 11 characters plus the terminator, so a size of at least 12 avoids
    // truncation.
    localtime_r(&now, &local);
    std::snprintf(out, size, "[%02d:%02d:%02d] ", local.tm_hour, local.tm_min, local.tm_sec);
}
